#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/ReplayFile.h"
#include "app/Simulator.h"
#include "engine/core/Result.h"
#include "scenes/GameSetup.h"

namespace engine {
class Engine;
class SdlWindow;
}  // namespace engine
class ReplayPlayer;

// One playback of a recording: a fresh engine on the manual clock with the recorded seed, the
// recorded preferences in a temporary data folder of its own (the user's are never touched), the
// recorded tuning with the command line's --set over it, and the scenes entered as the recording
// began.
class ReplayRun {
 public:
  // Opens the window for a playback in it, in the new engine before its services.
  using OpenWindow = std::function<engine::SdlWindow*(engine::Engine&)>;

  // started() says whether the playback could begin, or what went wrong (a bad setting, a
  // folder that cannot be made); only `openWindow` may throw. The setup's data folder is
  // replaced.
  ReplayRun(ReplayFile::Contents contents, const CommandLine& options, GameSetupOptions setup,
            const OpenWindow& openWindow = {});
  ~ReplayRun();
  ReplayRun(const ReplayRun&) = delete;
  ReplayRun& operator=(const ReplayRun&) = delete;

  // Only a run that started has an engine and a player.
  const engine::Result<>& started() const { return started_; }
  // The temporary data folder the playback runs in.
  const std::filesystem::path& dataFolder() const { return dataFolder_; }
  engine::Engine& engine() { return *engine_; }
  ReplayPlayer& player() { return *player_; }

  // Call after each frame: counts the finger's hits, as the simulator does.
  void AfterFrame();
  // The match as it stands, in the simulator's terms.
  Simulator::MatchResult Result() const;

  // The whole headless playback the command line asks for: the match line (or the divergence)
  // on standard output, exit 0 when every hash matched, 1 at a divergence, 2 for a file that
  // cannot be played (one line on standard error).
  static int RunHeadless(const CommandLine& options, GameSetupOptions setup);

 private:
  std::filesystem::path dataFolder_;
  std::unique_ptr<engine::Engine> engine_;
  ReplayPlayer* player_ = nullptr;
  ReplayFile::Header header_;
  engine::Result<> started_;
  int hits_ = 0;
  float lastHealth_ = 1;
};
