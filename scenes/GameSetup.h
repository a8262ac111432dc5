#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Result.h"

namespace engine {
class Engine;
class SdlWindow;
}  // namespace engine

// How a run of the game is put together.
struct GameSetupOptions {
  // Null for a headless run: sound is recorded instead of played, and nothing is drawn unless
  // `offscreenWidth` is set.
  engine::SdlWindow* window = nullptr;
  // Headless drawing into an offscreen picture of this size (0: no drawing at all).
  int offscreenWidth = 0;
  int offscreenHeight = 0;
  // Decode video frames (off in the simulator: nothing shows them).
  bool decodeVideo = true;
  // Keep a record of what was played (tests); off for long headless runs.
  bool recordSound = false;
  // Set in the engine when not empty: the shipped assets (engine::Folders::Data) and the user's
  // data folder (engine::Folders::PersistentData).
  std::filesystem::path assetsFolder;
  std::filesystem::path dataFolder;
  // The user's preferences are read but never written (headless runs and the simulator: a
  // computer match must not change what the player chose).
  bool readOnlyPreferences = false;
  // Drawing, UI layout and the rest of what only a watcher sees (engine::Engine::SetPresentation);
  // off in the simulator.
  bool presentation = true;
};

// Registers the game's data-asset classes, state behaviours, templates and resource loaders in
// `engine`. Safe to call more than once.
void RegisterGameTypes(engine::Engine& engine);

// Loads the data assets the game cannot start without (GameConstants, GameData) in `engine`.
// Fails with one line naming the file and what is wrong with it.
[[nodiscard]] engine::Result<> CheckEssentialData(engine::Engine& engine);

// Sets the folders given in `options` in `engine`, registers the game's types in it
// (RegisterGameTypes), adds the services the game scenes need and points them at the assets
// folder (engine::Folders::Data).
void InstallGameServices(engine::Engine& engine, const GameSetupOptions& options);

// The shipped assets beside the program: an installed prefix's, else the build tree's
// (engine::Folders::ProgramData()), whatever KNUCKLEBOUT_ASSETS_DIR says.
std::filesystem::path ShippedAssetsFolder();
