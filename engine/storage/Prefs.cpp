/*
 * Static calls reach a single preference store kept in the running engine's local data. Of() opens
 * it and the getters, setters and Save() all arrive there; the setters and deletes go through
 * ForWriting() first, so the StorageSystem that saves later exists before the change is made.
 * SaveIfOpen() and Close() look the store up without opening it.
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

// Called on every change: writes are rare, and the engine may be a new one since the last.
PrefsStore& ForWriting() {
  // Asked for here and not when the store opens, since an earlier read may have opened it without
  // the system.
  if (Engine* engine = Engine::TryCurrent()) StorageSystem::Of(*engine);
  return Prefs::Store();
}

}  // namespace

PrefsStore& Prefs::Of(Engine& engine) {
  std::unique_ptr<PrefsStore>& open = engine.Local<OpenStore>().store;
  if (!open) open = std::make_unique<PrefsStore>(Folders::PersistentData(&engine) / kFileName);
  return *open;
}

PrefsStore& Prefs::Store() {
  return Of(Engine::Current());
}

int32_t Prefs::GetInt(std::string_view key, int32_t fallback) {
  return Store().GetInt(key, fallback);
}
void Prefs::SetInt(std::string_view key, int32_t value) {
  ForWriting().SetInt(key, value);
}
std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
  return Store().GetString(key, fallback);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
  ForWriting().SetString(key, value);
}
bool Prefs::HasKey(std::string_view key) {
  return Store().HasKey(key);
}
void Prefs::DeleteKey(std::string_view key) {
  ForWriting().DeleteKey(key);
}
void Prefs::DeleteAll() {
  ForWriting().DeleteAll();
}
bool Prefs::Save() {
  return Store().Save();
}

void Prefs::SaveIfOpen() {
  const Engine* engine = Engine::TryCurrent();
  const OpenStore* open = engine ? engine->FindLocal<OpenStore>() : nullptr;
  if (open && open->store) open->store->Save();
}

// Saving comes first because reset() destroys the values held in memory. References from Of() or
// Store() dangle afterwards.
void Prefs::Close() {
  SaveIfOpen();
  if (Engine* engine = Engine::TryCurrent()) engine->Local<OpenStore>().store.reset();
}

}  // namespace engine
