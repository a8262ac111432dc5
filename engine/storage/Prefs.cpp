/*
 * Keeps one open preference store per engine and passes each read, change and save on to it. Reads
 * go straight to the store from Of(); changes go through ForWriting(), which asks for the engine's
 * StorageSystem first. SaveIfOpen() and Close() work on the same per-engine slot.
 */
#include "engine/storage/Prefs.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/storage/Folders.h"
#include "engine/storage/StorageSystem.h"

namespace engine {

namespace {

// The engine's open store, if any.
struct OpenStore {
  std::unique_ptr<PrefsStore> store;
};

// Called on every change: writes are rare, so making sure of the saving service costs nothing.
PrefsStore& ForWriting(Engine& engine) {
  StorageSystem::Of(engine);
  return Prefs::Of(engine);
}

}  // namespace

PrefsStore& Prefs::Of(Engine& engine) {
  std::unique_ptr<PrefsStore>& open = engine.PerEngine<OpenStore>().store;
  // The folder is looked up only here, so a later change of the persistent-data folder has no
  // effect on an open store until Close() drops it.
  if (!open) open = std::make_unique<PrefsStore>(Folders::PersistentData(engine) / kFileName);
  return *open;
}

int32_t Prefs::GetInt(Engine& engine, std::string_view key, int32_t fallback) {
  return Of(engine).GetInt(key, fallback);
}
void Prefs::SetInt(Engine& engine, std::string_view key, int32_t value) {
  ForWriting(engine).SetInt(key, value);
}
std::string Prefs::GetString(Engine& engine, std::string_view key, std::string_view fallback) {
  return Of(engine).GetString(key, fallback);
}
void Prefs::SetString(Engine& engine, std::string_view key, std::string_view value) {
  ForWriting(engine).SetString(key, value);
}
bool Prefs::HasKey(Engine& engine, std::string_view key) {
  return Of(engine).HasKey(key);
}
void Prefs::DeleteKey(Engine& engine, std::string_view key) {
  ForWriting(engine).DeleteKey(key);
}
void Prefs::DeleteAll(Engine& engine) {
  ForWriting(engine).DeleteAll();
}
bool Prefs::Save(Engine& engine) {
  return Of(engine).Save();
}

void Prefs::SaveIfOpen(const Engine& engine) {
  // FindPerEngine takes the const engine, and the slot may be absent or, after Close(), present
  // but empty, so both are checked.
  const OpenStore* open = engine.FindPerEngine<OpenStore>();
  if (open && open->store) open->store->Save();
}

void Prefs::Close(Engine& engine) {
  // Saving comes before the reset, which destroys the store with its in-memory values. References
  // obtained from Of() end here.
  SaveIfOpen(engine);
  engine.PerEngine<OpenStore>().store.reset();
}

}  // namespace engine
