#include <SDL2/SDL_events.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/BalanceLab.h"
#include "app/CommandLine.h"
#include "app/DataFolder.h"
#include "app/HeadlessRun.h"
#include "app/Simulator.h"
#include "engine/audio/Audio.h"
#include "engine/backend/sdl/SdlInputEvents.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/sdl/WindowClock.h"
#include "engine/core/Engine.h"
#include "engine/core/FileLogSink.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/Folders.h"
#include "scenes/BuildList.h"
#include "scenes/GameSetup.h"
#include "scenes/NoticeBanner.h"
#include "toolkit/services/CDebug.h"
#include "toolkit/services/Toast.h"

namespace {

// Registered for as long as it lives, so the file sees every line up to the engine's teardown.
class LogFile {
 public:
  explicit LogFile(const std::filesystem::path& path) : sink_(path) {
    if (sink_.IsOpen()) {
      engine::Log::AddSink(&sink_);
    } else {
      engine::Log::Warning("cannot write the log file " + path.string());
    }
  }
  ~LogFile() { engine::Log::RemoveSink(&sink_); }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  engine::FileLogSink& sink() { return sink_; }

 private:
  engine::FileLogSink sink_;
};

uint64_t TimeSeed() {
  return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

void LogStart(const char* mode, uint64_t seed, const std::filesystem::path& dataFolder) {
  engine::Log::Info(std::string("knucklebout " KB_VERSION ", ") + mode + ", seed " +
                    std::to_string(seed) + ", data folder " + dataFolder.string());
}

// Screenshots are numbered in the data folder: the first free screenshot-N.png.
std::filesystem::path NextScreenshot(const std::filesystem::path& folder) {
  for (int n = 1;; ++n) {
    auto file = folder / ("screenshot-" + std::to_string(n) + ".png");
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return file;
  }
}

int RunWindow(const CommandLine& options, GameSetupOptions setup, LogFile& logFile) {
  const std::filesystem::path& dataFolder = setup.dataFolder;
  const uint64_t seed = options.seed.value_or(TimeSeed());
  // The window's clock leaves out the time it waits while paused.
  engine::Engine engine(std::make_unique<engine::WindowClock>(), seed);
  engine::SdlWindow* window = nullptr;
  try {
    // The window clears the field and presents the frame; drawing goes in between. Its size
    // is fitted to the display.
    window = &engine.AddSystem<engine::SdlWindow>();
  } catch (const std::exception& e) {
    // One line on the terminal, not a log line with a level: this is the user's answer.
    std::fprintf(stderr, "knucklebout: %s\n", e.what());
    logFile.sink().Write(engine::LogLevel::Error, e.what());
    return 1;
  }
  LogStart("window", seed, dataFolder);
  setup.window = window;
  InstallGameServices(engine, setup);

  // Window events feed the input service, mouse and touches mapped through the letterbox; a
  // lost focus pauses the sound with the game.
  auto* input = engine.GetSystem<engine::Input>();
  engine::SdlInputEvents sdlInput(*input, engine.screen());
  sdlInput.SetWindowToScreen([window](engine::Vec2 p) { return window->WindowToReference(p); });
  sdlInput.OpenGamepads();
  window->SetEventHandler([&sdlInput](const SDL_Event& event) { sdlInput.Feed(event); });
  auto* audio = engine.GetSystem<engine::Audio>();
  window->focusChanged.Add(audio, [audio](bool focused) { audio->SetPaused(!focused); });

  // F12 writes the frame as it is about to be shown.
  if (auto* render = engine.GetSystem<engine::RenderSystem>())
    window->beforePresent.Add(render, [render, input, &dataFolder, &engine] {
      if (!input->GetKeyDown(engine::Key::F12)) return;
      const auto file = NextScreenshot(dataFolder);
      if (!render->SavePng(file)) {
        // The reason is in the log; the player learns that nothing was saved.
        if (!NoticeBanner::Show(engine, "Screenshot not saved: " + file.filename().string()))
          DIvade::CDebug::ToastMsg(DIvade::Toast::LENGTH_SHORT, "Screenshot not saved: <b>",
                                   file.filename().string(), "</b>");
        return;
      }
      engine::Log::Info("wrote the screenshot " + file.string());
      // Seen on the next frames, so the picture itself stays clean; the scene's own notice,
      // large and clear of its buttons, where it has one.
      if (!NoticeBanner::Show(engine, "Screenshot saved: " + file.filename().string()))
        DIvade::CDebug::ToastMsg(DIvade::Toast::LENGTH_SHORT, "Screenshot saved: <b>",
                                 file.filename().string(), "</b>");
    });
  engine.sceneLoaded.Add(
      &engine, [](int index) { engine::Log::Info("scene " + std::to_string(index) + " loaded"); });

  RegisterScenes(engine);
  engine.LoadSceneNow(0);
  if (options.scene > 0) engine.LoadSceneNow(options.scene);
  window->RunUntilQuit(engine);
  // The preferences are saved as the engine ends, below (the storage service sees to it).
  engine::Log::Info("quit after " + std::to_string(engine.time().frameCount) + " frames");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit then fails with EFBIG, which every save reports, instead
  // of killing the game.
  std::signal(SIGXFSZ, SIG_IGN);
  const CommandLine options = CommandLine::Parse(argc, argv);
  if (options.exitCode) {
    std::fputs(options.message.c_str(), *options.exitCode == 0 ? stdout : stderr);
    return *options.exitCode;
  }

  try {
    const std::filesystem::path dataFolder = DataFolder::Resolve(options.dataDir);
    // Every run logs there, and the window saves there: a folder that cannot be used is the
    // user's mistake to hear about now, not a warning lost in a log that cannot be written.
    if (const std::string problem = DataFolder::Prepare(dataFolder); !problem.empty()) {
      std::fprintf(stderr, "knucklebout: %s; try --help\n", problem.c_str());
      return 2;
    }
    LogFile logFile(dataFolder / "knucklebout.log");
    // Shipped assets come from the checkout (or KNUCKLEBOUT_ASSETS_DIR); what the game saves
    // goes to the user data folder. Each engine is told so as it is set up.
    GameSetupOptions setup;
    if (!std::getenv("KNUCKLEBOUT_ASSETS_DIR")) setup.assetsFolder = ShippedAssetsFolder();
    setup.dataFolder = dataFolder;
    if (options.headless && (!options.sweeps.empty() || !options.balance.empty())) {
      engine::Log::SetMinimumStandardErrorLevel(engine::LogLevel::Error);
      BalanceLab::Options lab;
      const bool balance = !options.balance.empty();
      for (const std::string& text :
           balance ? std::vector<std::string>{options.balance} : options.sweeps) {
        BalanceLab::Sweep sweep;
        if (const std::string error = BalanceLab::ParseSweep(text, !balance, sweep);
            !error.empty()) {
          std::fprintf(stderr, "knucklebout: %s; try --help\n", error.c_str());
          return 2;
        }
        lab.sweeps.push_back(sweep);
      }
      lab.matches = options.matches > 0 ? options.matches : 200;
      lab.jobs = options.jobs;
      lab.seed = options.seed.value_or(0);
      lab.out = options.out;
      lab.progress = isatty(STDERR_FILENO) == 1;
      lab.chartTool = KB_TOOLS_DIR "/winrate_chart.py";
      lab.base.settings = options.settings;
      lab.base.assetsFolder = setup.assetsFolder;
      lab.base.dataFolder = setup.dataFolder;
      return balance ? BalanceLab::RunBalance(lab) : BalanceLab::RunSweep(lab);
    }
    if (options.headless && options.matches > 0) {
      // Sound and log lines of thousands of matches are of no use; errors still show.
      engine::Log::SetMinimumStandardErrorLevel(engine::LogLevel::Error);
      Simulator::Options run;
      run.matches = options.matches;
      run.seed = options.seed.value_or(0);
      run.settings = options.settings;
      run.json = options.json;
      run.replaySeed = options.replaySeed;
      run.players.human = HumanLikePlayer::Parse(options.human);
      run.players.difficulty =
          Difficulty::Parse(options.difficulty).value_or(Difficulty::Level::Normal);
      run.assetsFolder = setup.assetsFolder;
      run.dataFolder = setup.dataFolder;
      return Simulator::Run(run);
    }
    {
      // The data assets the game cannot start without, checked in an engine of their own.
      engine::Engine check;
      if (!setup.assetsFolder.empty()) engine::Folders::SetData(setup.assetsFolder);
      RegisterGameTypes();
      if (const std::string missing = CheckEssentialData(); !missing.empty()) {
        std::fprintf(stderr, "knucklebout: %s\n", missing.c_str());
        logFile.sink().Write(engine::LogLevel::Error, missing);
        return 1;
      }
    }
    if (options.headless) {
      LogStart("headless", options.seed.value_or(0), dataFolder);
      return RunHeadless(options, RegisterScenes, setup);
    }
    return RunWindow(options, setup, logFile);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "knucklebout: %s\n", e.what());
    return 1;
  }
}
