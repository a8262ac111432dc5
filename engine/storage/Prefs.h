#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/PrefsStore.h"

namespace engine {

class Engine;

// The game's preference store, "prefs.json" in Folders::PersistentData(engine), opened on first
// use, one per engine. Changing a value makes sure the engine has a StorageSystem, which saves
// the store before every scene load and when the engine ends; Save() writes at once.
class Prefs {
 public:
  static constexpr const char* kFileName = "prefs.json";

  // The engine's store, opened on first use from that engine's persistent-data folder. Writes
  // through it are saved by Save() or by the engine's StorageSystem (the program adds one at
  // start-up); the setters below also make sure the engine has one.
  static PrefsStore& Of(Engine& engine);

  static int32_t GetInt(Engine& engine, std::string_view key, int32_t fallback = 0);
  static void SetInt(Engine& engine, std::string_view key, int32_t value);
  static std::string GetString(Engine& engine, std::string_view key,
                               std::string_view fallback = {});
  static void SetString(Engine& engine, std::string_view key, std::string_view value);
  static bool HasKey(Engine& engine, std::string_view key);
  static void DeleteKey(Engine& engine, std::string_view key);
  static void DeleteAll(Engine& engine);
  static bool Save(Engine& engine);

  // Saves the open store, if any (nothing is opened just to save it).
  static void SaveIfOpen(const Engine& engine);
  // Saves and forgets the open store; the next use opens it again from the current folders.
  static void Close(Engine& engine);
};

}  // namespace engine
