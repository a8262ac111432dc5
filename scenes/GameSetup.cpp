/*
 * Prepares an engine to run the game: it points the engine at its folders, registers the game's
 * data types and loaders, and adds the input, sound, physics, video and drawing systems.
 * InstallGameServices does this from one options struct, calling RegisterGameTypes once the
 * folders are set. Whether a window is given decides between real and headless sound, which
 * platform configuration is used and where drawing goes. CheckEssentialData then loads the two
 * registered data assets and turns a failure into one line of text for the user.
 */
#include "scenes/GameSetup.h"

#include <memory>

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/LogCapture.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/storage/DataAssetRegistry.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Resources.h"
#include "engine/storage/StorageSystem.h"
#include "engine/video/Video.h"
#include "engine/video/VideoClip.h"
#include "match/GameConstants.h"
#include "match/GameData.h"
#include "match/SwapState.h"
#include "scenes/GameTemplates.h"

std::filesystem::path ShippedAssetsFolder() {
  return engine::Folders::ProgramData() / "assets";
}

void RegisterGameTypes(engine::Engine& engine) {
  engine::DataAssetRegistry::Register<GameConstants>(engine, "GameConstants");
  engine::DataAssetRegistry::Register<GameData>(engine, "GameData");
  engine::SpriteLibrary::RegisterResourceLoaders(engine);
  RegisterGameTemplates(engine);
  engine::StateBehaviourRegistry::Register<SwapState>(engine, "SwapState");
  // Video clips are opened from their file, not from bytes: the loader finds the file by name.
  // The loader lives in the engine's resources, so the engine outlives it.
  engine::Resources::RegisterLoader<engine::VideoClip>(
      engine, {{"video"},
               {".mp4", ".mkv", ".webm", ".avi"},
               [&engine](std::span<const uint8_t>,
                         const std::string& name) -> std::shared_ptr<engine::Asset> {
                 // The first extension with an existing file wins: with both intro.mkv and
                 // intro.webm in the resources root, the name "intro" opens intro.mkv.
                 for (const char* extension : {".mp4", ".mkv", ".webm", ".avi"}) {
                   auto file = engine::Resources::Root(engine) / (name + extension);
                   if (std::filesystem::exists(file))
                     return engine::VideoClip::FromFile(file, name);
                 }
                 // A name with no file under these extensions yields null instead of a clip.
                 return nullptr;
               },
               nullptr});
}

// Stops at the first problem, so a failure names one asset even if both are bad; an empty result
// means success.
engine::Result<> CheckEssentialData(engine::Engine& engine) {
  // The loaders' warnings say what is wrong; they are gathered to give the user one line.
  engine::LogCapture capture(/*muteStandardError=*/true);
  // Only the first captured warning goes into the line. With no warning at all, the file is
  // reported as absent.
  auto problem = [&capture, &engine](const char* name) {
    std::string line = "cannot load the data asset " +
                       (engine::Resources::Root(engine) / (std::string(name) + ".json")).string();
    const auto warnings = capture.Lines();
    if (warnings.empty()) return line + ": no such file";
    return line + ": " + warnings.front().message;
  };
  if (!GameConstants::Of(engine)) return engine::Failure(problem("GameConstants"));
  // Drops what loading GameConstants logged; otherwise its warnings could come first and be blamed
  // on GameData.
  capture.Clear();
  auto data = GameData::Of(engine);
  if (!data) return engine::Failure(problem("GameData"));
  // Every match is played in one of them: without any, none can start.
  if (data->gameArenas.empty())
    return engine::Failure("cannot load the data asset " +
                           (engine::Resources::Root(engine) / "GameData.json").string() +
                           ": gameArenas is empty, and a match needs at least one arena");
  return {};
}

void InstallGameServices(engine::Engine& engine, const GameSetupOptions& options) {
  // An empty path keeps the folder the engine already has. Overrides must come before the assets
  // path is read below, since sounds, videos, animations and sprites are all located from it.
  if (!options.assetsFolder.empty()) engine::Folders::SetData(engine, options.assetsFolder);
  if (!options.dataFolder.empty()) engine::Folders::SetPersistentData(engine, options.dataFolder);
  RegisterGameTypes(engine);
  engine.SetPresentation(options.presentation);
  const std::filesystem::path assets = engine::Folders::Data(engine);
  engine::StorageSystem::Of(engine);
  if (options.readOnlyPreferences) engine::Prefs::Of(engine).SetReadOnly(true);
  engine.AddSystem<engine::Input>();

  std::unique_ptr<engine::AudioBackend> backend;
  if (options.window) {
    backend = std::make_unique<engine::SdlAudioBackend>();
  } else {
    auto headless = std::make_unique<engine::HeadlessAudioBackend>();
    // Recording is set while this pointer still owns the backend, because the move on the next
    // line leaves it null. With a window, recordSound has no effect.
    headless->SetRecording(options.recordSound);
    backend = std::move(headless);
  }
  auto& audio = engine.AddSystem<engine::Audio>(std::move(backend));
  audio.SetAssetsFolder(assets / "sounds");

  engine.AddSystem<engine::Physics2D>(engine::Vec2{0, 0});  // a field seen from above
  engine.AddSystem<engine::Physics3D>();
  // The phone services' desktop stand-ins; the window reads the user's config for them.
  engine.AddSystem<engine::PlatformServices>(options.window ? engine::PlatformConfig::Load()
                                                            : engine::PlatformConfig{});

  auto& video = engine.AddSystem<engine::Video>(engine);
  video.SetAssetsFolder(assets / "videos");
  video.SetDecodingEnabled(options.decodeVideo);

  // The window takes precedence over the offscreen size. Without a window both dimensions must be
  // positive: 1080 by 0 adds no render system, and the engine runs without drawing.
  if (options.window) {
    engine.AddSystem<engine::RenderSystem>(*options.window);
  } else if (options.offscreenWidth > 0 && options.offscreenHeight > 0) {
    engine.AddSystem<engine::RenderSystem>(options.offscreenWidth, options.offscreenHeight);
  }

  engine::AnimationLibrary::Of(engine).SetRoot(assets / "anim");
  engine::SpriteLibrary::Of(engine).SetFolder(assets / "sprites");
}
