#include <SDL2/SDL_events.h>
#include <SDL2/SDL_timer.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/BalanceLab.h"
#include "app/BuildCommit.h"
#include "app/CommandLine.h"
#include "app/DataFolder.h"
#include "app/HeadlessRecording.h"
#include "app/HeadlessRun.h"
#include "app/OnlineWindow.h"
#include "app/Page.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayRun.h"
#include "app/Simulator.h"
#include "engine/audio/Audio.h"
#include "engine/backend/sdl/SdlInputEvents.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/sdl/WindowClock.h"
#include "engine/core/Engine.h"
#include "engine/core/FileLogSink.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/Folders.h"
#include "match/GameMode.h"
#include "online/Relay.h"
#include "online/RoomCode.h"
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
  engine::Log::Info(std::string("knucklebout " KB_VERSION " (commit ") + BuildCommit() + "), " +
                    mode + ", seed " + std::to_string(seed) + ", data folder " +
                    dataFolder.string());
}

// Screenshots are numbered in the data folder: the first free screenshot-N.png.
std::filesystem::path NextScreenshot(const std::filesystem::path& folder) {
  for (int n = 1;; ++n) {
    auto file = folder / ("screenshot-" + std::to_string(n) + ".png");
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return file;
  }
}

// A notice for the player: the scene's own banner (logged as plain text at information level),
// or the toolkit's toast in a scene without one.
void Notify(engine::Engine& engine, const std::string& text) {
  if (!NoticeBanner::Show(engine, text))
    DIvade::CDebug::ToastMsg(DIvade::Toast::LENGTH_SHORT, text);
}

void ToastRecording(engine::Engine& engine, const engine::Result<>& toggled,
                    const ReplayRecorder& recorder) {
  if (!toggled) {
    engine::Log::Error("replay: " + toggled.error());
    Notify(engine, "Recording failed: " + toggled.error());
    return;
  }
  const std::string name = recorder.file().filename().string();
  if (recorder.recording()) {
    engine::Log::Info("recording the match into " + recorder.file().string());
    Notify(engine, "Recording: " + name);
  } else {
    engine::Log::Info("wrote the replay " + recorder.file().string());
    Notify(engine, "Replay saved: " + name);
    Page::Offer(recorder.file());
  }
}

// The balance lab: a sweep or a balance search, from the command line's options.
int RunLab(const CommandLine& options, const GameSetupOptions& setup) {
  engine::Log::SetMinimumStandardErrorLevel(engine::LogLevel::Error);
  BalanceLab::Options lab;
  const bool balance = !options.balance.empty();
  for (const std::string& text :
       balance ? std::vector<std::string>{options.balance} : options.sweeps) {
    const engine::Result<BalanceLab::Sweep> sweep = BalanceLab::ParseSweep(text, !balance);
    if (!sweep) {
      std::fprintf(stderr, "knucklebout: %s; try --help\n", sweep.error().c_str());
      return 2;
    }
    lab.sweeps.push_back(*sweep);
  }
  lab.matches = options.matches > 0 ? options.matches : 200;
  lab.jobs = options.jobs;
  lab.seed = options.seed.value_or(0);
  lab.out = options.out;
  lab.progress = isatty(STDERR_FILENO) == 1;
  lab.chartTool = engine::Folders::ProgramData() / "winrate_chart.py";
  lab.base.settings = options.settings;
  lab.base.players.human = HumanLikePlayer::Parse(options.human);
  lab.base.players.difficulty =
      Difficulty::Parse(options.difficulty).value_or(Difficulty::Level::Normal);
  lab.base.assetsFolder = setup.assetsFolder;
  lab.base.dataFolder = setup.dataFolder;
  return balance ? BalanceLab::RunBalance(lab) : BalanceLab::RunSweep(lab);
}

// The simulator's computer-against-computer matches.
int RunSimulator(const CommandLine& options, const GameSetupOptions& setup) {
  // Sound and log lines of thousands of matches are of no use; errors still show.
  engine::Log::SetMinimumStandardErrorLevel(engine::LogLevel::Error);
  Simulator::Options run;
  run.matches = options.matches;
  run.seed = options.seed.value_or(0);
  run.settings = options.settings;
  run.json = options.json;
  run.hashEvery = options.hashEvery;
  run.replaySeed = options.replaySeed;
  run.players.human = HumanLikePlayer::Parse(options.human);
  run.players.difficulty =
      Difficulty::Parse(options.difficulty).value_or(Difficulty::Level::Normal);
  run.assetsFolder = setup.assetsFolder;
  run.dataFolder = setup.dataFolder;
  return Simulator::Run(run);
}

// The data assets the game cannot start without, checked in an engine of their own.
engine::Result<> CheckGameData(const GameSetupOptions& setup) {
  engine::Engine check;
  if (!setup.assetsFolder.empty()) engine::Folders::SetData(check, setup.assetsFolder);
  RegisterGameTypes(check);
  return CheckEssentialData(check);
}

// Plays the recording's frames each at the time it was recorded after the one before; the
// time the window is paused does not count.
void PlayAtRecordedSpeed(ReplayRun& run, engine::SdlWindow& window) {
  engine::Engine& engine = run.engine();
  ReplayPlayer& player = run.player();
  bool reported = false;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  double due = 0;  // seconds after `start` when the next frame is shown
  Uint64 start = SDL_GetPerformanceCounter();
  while (!engine.quitRequested() && !player.done()) {
    if (window.paused()) {
      while (!window.WaitWhilePaused(engine, 100) && !engine.quitRequested()) {
      }
      // The time away does not count.
      start = SDL_GetPerformanceCounter() - static_cast<Uint64>(due * frequency);
      continue;
    }
    due += player.nextDelta();
    const double now = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
    if (due > now) SDL_Delay(static_cast<Uint32>((due - now) * 1000));
    if (auto divergence = player.Step(); divergence && !reported) {
      // A viewer's lost focus stops time as it did not in the recording: said once, played on.
      engine::Log::Warning("replay: the state differs from the recording at second " +
                           std::to_string(divergence->second) + " (" +
                           ReplayFile::PartName(divergence->part) + ")");
      reported = true;
    }
    run.AfterFrame();
  }
}

// Window events feed the input service, mouse and touches mapped through the letterbox; a
// lost focus pauses the sound with the game. The feed is on the heap (see RunMenuWindow).
std::unique_ptr<engine::SdlInputEvents> FeedInput(engine::Engine& engine,
                                                  engine::SdlWindow& window) {
  auto* input = engine.GetSystem<engine::Input>();
  auto feed = std::make_unique<engine::SdlInputEvents>(*input, engine.screen());
  engine::SdlInputEvents& sdlInput = *feed;
  sdlInput.SetWindowToScreen([w = &window](engine::Vec2 p) { return w->WindowToReference(p); });
  sdlInput.OpenGamepads();
  window.SetEventHandler([&sdlInput](const SDL_Event& event) { sdlInput.Feed(event); });
  auto* audio = engine.GetSystem<engine::Audio>();
  window.focusChanged.Add(audio, [audio](bool focused) { audio->SetPaused(!focused); });
  return feed;
}

// F12 writes the frame as it is about to be shown into the data folder, which must outlive the
// window's frames.
void AddScreenshotKey(engine::Engine& engine, engine::SdlWindow& window,
                      const std::filesystem::path& dataFolder) {
  auto* input = engine.GetSystem<engine::Input>();
  if (auto* render = engine.GetSystem<engine::RenderSystem>())
    window.beforePresent.Add(render, [render, input, &dataFolder, &engine] {
      if (!input->GetKeyDown(engine::Key::F12)) return;
      const auto file = NextScreenshot(dataFolder);
      if (!render->SavePng(file)) {
        // The reason is in the log; the player learns that nothing was saved.
        Notify(engine, "Screenshot not saved: " + file.filename().string());
        return;
      }
      engine::Log::Info("wrote the screenshot " + file.string());
      // Seen on the next frames, so the picture itself stays clean; the scene's own notice,
      // large and clear of its buttons, where it has one.
      Notify(engine, "Screenshot saved: " + file.filename().string());
    });
}

// Every frame is recorded from the start (a few bytes each), so F9 can save the whole match at
// any moment; added last, so it sees each frame's input after the window pumped it. Its
// failures and what it saved are told on the scene's notice.
ReplayRecorder& AddRecorder(engine::Engine& engine, engine::SdlWindow& window, uint64_t seed,
                            int startScene) {
  auto& recorder =
      engine.AddSystem<ReplayRecorder>(engine, ReplayRecorder::HeaderFor(engine, seed));
  recorder.header().startScene = startScene;
  window.focusChanged.Add(&recorder, [&recorder](bool focused) { recorder.FocusChanged(focused); });
  recorder.onToggled = [&engine, &recorder](const engine::Result<>& toggled) {
    ToastRecording(engine, toggled, recorder);
  };
  recorder.onPartFailed = [&engine](const std::string& error) {
    engine::Log::Warning("replay: " + error + "; the recording goes on in memory");
    Notify(engine, "Still recording, but a crash now loses it (the disk is full?)");
  };
  recorder.onHistoryFull = [&engine, &recorder](bool wasRecording,
                                                const engine::Result<>& stopped) {
    engine::Log::Warning(
        "replay: the game has run too long to keep its frames for a recording; "
        "F9 records again once it is started again");
    if (wasRecording) ToastRecording(engine, stopped, recorder);
  };
  return recorder;
}

void LogSceneLoads(engine::Engine& engine) {
  engine.sceneLoaded.Add(&engine, [](int index) {
    engine::Log::Info("scene " + std::to_string(index) + " loaded");
#ifdef __GLIBC__
    // What the scene before held (a result video's decoder, its pictures) goes back to the
    // system, not only to the heap: glibc keeps freed pages below the top of the heap otherwise.
    malloc_trim(0);
#endif
  });
}

// F9, or the page's recording button in the browser (the toggle given), starts a recording
// into the data folder's next free file or stops the one under way.
std::function<void()> AddRecordingKey(engine::SdlWindow& window, ReplayRecorder& recorder,
                                      engine::Input& input,
                                      const std::filesystem::path& dataFolder) {
  auto toggleRecording = [&recorder, &dataFolder] {
    recorder.ToggleAtFrameEnd(recorder.recording() ? recorder.file()
                                                   : ReplayRecorder::NextFreeFile(dataFolder));
  };
  window.beforePresent.Add(&recorder, [toggleRecording, in = &input] {
    if (in->GetKeyDown(engine::Key::F9)) toggleRecording();
  });
  return toggleRecording;
}

// The recording --record asks for; false, said on the terminal, when it cannot start.
bool StartRecording(ReplayRecorder& recorder, const std::string& file) {
  if (const engine::Result<> started = recorder.Start(file); !started) {
    std::fprintf(stderr, "knucklebout: %s\n", started.error().c_str());
    return false;
  }
  engine::Log::Info("recording the match into " + file);
  return true;
}

// Ends the recording under way as the window closes; false, said on the terminal, when it
// could not be written.
bool StopRecording(ReplayRecorder& recorder) {
  if (const engine::Result<> stopped = recorder.Stop(); !stopped) {
    std::fprintf(stderr, "knucklebout: %s\n", stopped.error().c_str());
    return false;
  }
  engine::Log::Info("wrote the replay " + recorder.file().string());
  return true;
}

// Plays a recording in the window at the speed it was recorded; Esc (or closing the window)
// leaves, also after the end, which stays on screen.
int RunReplayWindow(const CommandLine& options, GameSetupOptions setup, LogFile& logFile) {
  auto loaded = ReplayPlayer::Load(options.replay);
  if (!loaded.ok()) {
    std::fprintf(stderr, "knucklebout: %s\n", loaded.error.c_str());
    return 2;
  }
  if (loaded.unfinished)
    std::fprintf(stderr, "knucklebout: %s\n",
                 ReplayPlayer::UnfinishedNotice(options.replay, loaded.contents).c_str());
  engine::SdlWindow* window = nullptr;
  auto openWindow = [&window](engine::Engine& engine) {
    window = &engine.AddSystem<engine::SdlWindow>();
    return window;
  };
  std::unique_ptr<ReplayRun> run;
  try {
    run = std::make_unique<ReplayRun>(std::move(loaded.contents), options, setup, openWindow);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "knucklebout: %s\n", e.what());
    logFile.sink().Write(engine::LogLevel::Error, e.what());
    return 1;
  }
  if (!run->started()) {
    std::fprintf(stderr, "knucklebout: %s\n", run->started().error().c_str());
    return 2;
  }
  engine::Engine& engine = run->engine();
  LogStart("replay", run->player().contents().header.seed, run->dataFolder());
  // The recorded input drives the game; of the viewer's keys only Esc counts.
  window->SetEventHandler([&engine](const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) engine.RequestQuit();
  });
  PlayAtRecordedSpeed(*run, *window);
  engine::Log::Info("replay: " + Simulator::ToText(run->Result()));
  // The end stays on screen until the viewer leaves.
  SDL_Event event;
  while (!engine.quitRequested()) {
    if (!SDL_WaitEventTimeout(&event, 100)) continue;
    if (event.type == SDL_QUIT ||
        (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE))
      engine.RequestQuit();
  }
  return 0;
}

// The menu in the window (kept from the last engine, when there was one) until it is closed or
// an online match takes its place; `first` is the program's first menu, which the command
// line's scene, recording and room are for; `notice` shows on its banner as it opens.
int RunMenuWindow(const CommandLine& options, GameSetupOptions setup, LogFile& logFile,
                  OnlineWindow& online, bool first, const std::string& notice, bool& toMatch) {
  const std::filesystem::path& dataFolder = setup.dataFolder;
  const uint64_t seed = options.seed.value_or(TimeSeed());
  // The engine and the event feed are on the heap, not on this function's stack: in the
  // browser the frame loop runs on after this call's stack is given back (see
  // SdlWindow::RunUntilQuit). The window's clock leaves out the time it waits while paused.
  const auto ownEngine =
      std::make_unique<engine::Engine>(std::make_unique<engine::WindowClock>(), seed);
  engine::Engine& engine = *ownEngine;
  engine::SdlWindow* window = nullptr;
  try {
    // The window clears the field and presents the frame; drawing goes in between. Its size
    // is fitted to the display.
    window = &online.OpenWindow(engine);
  } catch (const std::exception& e) {
    // One line on the terminal, not a log line with a level: this is the user's answer.
    std::fprintf(stderr, "knucklebout: %s\n", e.what());
    logFile.sink().Write(engine::LogLevel::Error, e.what());
    return 1;
  }
  LogStart("window", seed, dataFolder);
  setup.window = window;
  InstallGameServices(engine, setup);

  auto* input = engine.GetSystem<engine::Input>();
  const std::unique_ptr<engine::SdlInputEvents> ownInput = FeedInput(engine, *window);

  AddScreenshotKey(engine, *window, dataFolder);
  LogSceneLoads(engine);

  ReplayRecorder& recorder =
      AddRecorder(engine, *window, seed, first ? options.scene : GameMode::kMainMenuScene);
  const std::function<void()> toggleRecording =
      AddRecordingKey(*window, recorder, *input, dataFolder);
  Page::Install(engine, *window, toggleRecording);
  online.InstallLobby(engine, *window, first);

  ReplayPlayer::EnterScenes(engine, recorder.header(), true);
  if (!notice.empty()) NoticeBanner::Show(engine, notice, 6.0f);
  if (first && !options.record.empty() && !StartRecording(recorder, options.record)) return 1;
  window->RunUntilQuit(engine);
  toMatch = online.TakeMatch(engine, *window);
  if (recorder.recording() && !StopRecording(recorder)) return 1;
  // The preferences are saved as the engine ends, below (the storage service sees to it).
  engine::Log::Info((toMatch ? "the menu gives way to an online match after " : "quit after ") +
                    std::to_string(engine.time().frameCount) + " frames");
  return 0;
}

// Menus and online matches in one window, until it is closed.
int RunWindow(const CommandLine& options, GameSetupOptions setup, LogFile& logFile) {
  OnlineWindow online(options, setup);
  std::string notice;
  for (bool first = true;; first = false) {
    bool toMatch = false;
    const int code = RunMenuWindow(options, setup, logFile, online, first, notice, toMatch);
    if (!toMatch) return code;
    // The menu's engine is gone: the match's is made now, in the same window.
    const OnlineWindow::Played played = online.Play();
    if (played.quit) return 0;
    notice = played.reason;
  }
}

// What the command line asks for, once the data folder is ready and logged to.
int RunMode(const CommandLine& options, const std::filesystem::path& dataFolder, LogFile& logFile) {
  if (options.relay) return Relay::RunForever(options.listen, options.trustedProxies);
  // Shipped assets are found by each engine (KNUCKLEBOUT_ASSETS_DIR, else beside the program);
  // what the game saves goes to the user data folder, which each engine is told as it is set up.
  GameSetupOptions setup;
  setup.dataFolder = dataFolder;
  if (options.headless && (!options.sweeps.empty() || !options.balance.empty()))
    return RunLab(options, setup);
  if (options.headless && options.matches > 0) return RunSimulator(options, setup);
  if (const engine::Result<> data = CheckGameData(setup); !data) {
    std::fprintf(stderr, "knucklebout: %s\n", data.error().c_str());
    logFile.sink().Write(engine::LogLevel::Error, data.error());
    return 1;
  }
  if (options.headless && !options.record.empty()) {
    engine::Log::SetMinimumStandardErrorLevel(engine::LogLevel::Error);
    return HeadlessRecording::Run(options, setup);
  }
  if (options.headless && !options.replay.empty()) {
    engine::Log::SetMinimumStandardErrorLevel(engine::LogLevel::Error);
    return ReplayRun::RunHeadless(options, setup);
  }
  if (!options.replay.empty()) return RunReplayWindow(options, setup, logFile);
  if (!options.join.empty() && !RoomCode::Normalize(options.join)) {
    std::fprintf(stderr, "knucklebout: %s is not a room code; try --help\n", options.join.c_str());
    return 2;
  }
  if (options.headless) {
    LogStart("headless", options.seed.value_or(0), dataFolder);
    return RunHeadless(options, RegisterScenes, setup);
  }
  return RunWindow(options, setup, logFile);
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
  if (const engine::Result<> size = CheckScreenshotSize(options); !size) {
    std::fprintf(stderr, "knucklebout: %s; try --help\n", size.error().c_str());
    return 2;
  }

  try {
    const std::filesystem::path dataFolder = DataFolder::Resolve(options.dataDir);
    // Every run logs there, and the window saves there: a folder that cannot be used is the
    // user's mistake to hear about now, not a warning lost in a log that cannot be written.
    if (const engine::Result<> prepared = DataFolder::Prepare(dataFolder); !prepared) {
      std::fprintf(stderr, "knucklebout: %s; try --help\n", prepared.error().c_str());
      return 2;
    }
    LogFile logFile(dataFolder / "knucklebout.log");
    return RunMode(options, dataFolder, logFile);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "knucklebout: %s\n", e.what());
    return 1;
  }
}
