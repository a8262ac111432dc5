#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/DataFolder.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/FileLogSink.h"
#include "engine/core/Log.h"
#include "scenes/BuildList.h"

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

int RunHeadless(const CommandLine& options, const std::filesystem::path& dataFolder) {
  const uint64_t seed = options.seed.value_or(0);
  LogStart("headless", seed, dataFolder);
  engine::Engine engine(std::make_unique<engine::ManualClock>(), seed);
  RegisterScenes(engine);
  engine.LoadSceneNow(0);
  engine.RunFrames(options.frames);
  engine::Log::Info("ran " + std::to_string(options.frames) + " frames");
  return 0;
}

int RunWindow(const CommandLine& options, const std::filesystem::path& dataFolder,
              LogFile& logFile) {
  const uint64_t seed = options.seed.value_or(TimeSeed());
  engine::Engine engine(std::make_unique<engine::RealClock>(), seed);
  try {
    engine.AddSystem<engine::SdlWindow>();
  } catch (const std::exception& e) {
    // One line on the terminal, not a log line with a level: this is the user's answer.
    std::fprintf(stderr, "knucklebout: %s\n", e.what());
    logFile.sink().Write(engine::LogLevel::Error, e.what());
    return 1;
  }
  LogStart("window", seed, dataFolder);
  RegisterScenes(engine);
  engine.LoadSceneNow(0);
  while (!engine.quitRequested()) engine.RunFrame();
  engine::Log::Info("quit after " + std::to_string(engine.time().frameCount) + " frames");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine options = CommandLine::Parse(argc, argv);
  if (options.exitCode) {
    std::fputs(options.message.c_str(), *options.exitCode == 0 ? stdout : stderr);
    return *options.exitCode;
  }

  try {
    const std::filesystem::path dataFolder = DataFolder::Resolve(options.dataDir);
    LogFile logFile(dataFolder / "knucklebout.log");
    return options.headless ? RunHeadless(options, dataFolder)
                            : RunWindow(options, dataFolder, logFile);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "knucklebout: %s\n", e.what());
    return 1;
  }
}
