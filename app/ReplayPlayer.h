#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ReplayFile.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Result.h"

namespace engine {
class Engine;
class ManualClock;
}  // namespace engine

// Plays a recording back in an engine on a manual clock: each frame gets its recorded time,
// input and focus changes, and the state is checked at every checkpoint. Add it to the engine
// (it applies focus changes that happened while a frame began in its BeginFrame).
class ReplayPlayer final : public engine::EngineSystem {
 public:
  // The first checkpoint whose hash differs.
  struct Divergence {
    int second = 0;  // 1 for the first checkpoint
    int64_t frame = 0;
    int part = 0;  // index into the checkpoint's parts, see ReplayFile::PartName
  };

  // Reads and checks a file; the error names the file and the problem. A recorder's part file
  // ("*.part") reads as unfinished (ReplayFile::Parse).
  static ReplayFile::ParseResult Load(const std::filesystem::path& file);
  // The one line that says an unfinished file is played only up to its last whole second.
  static std::string UnfinishedNotice(const std::filesystem::path& file,
                                      const ReplayFile::Contents& contents);

  // Puts the recorded tuning into the running engine (game types installed), then `settings`
  // (NAME=VALUE) over it; fails with the first problem.
  [[nodiscard]] static engine::Result<> ApplyTuning(
      const ReplayFile::Header& header,
      const std::vector<std::pair<std::string, std::string>>& settings);
  // Refuses the recorded choices the game cannot start from (a scene the build list does not
  // hold, an arena the catalogue does not hold). Call in the running engine (game types installed).
  [[nodiscard]] static engine::Result<> CheckChoices(const ReplayFile::Header& header);
  // Opens the scenes as a recording with `header` begins: the computer's difficulty stored,
  // the menu, and the game scene entered with the recorded choices when it starts there. When
  // `recording`, the menu's choices are read into `header` instead of written from it.
  static void EnterScenes(engine::Engine& engine, ReplayFile::Header& header,
                          bool recording = false);

  // `engine`'s clock must be a ManualClock.
  ReplayPlayer(engine::Engine& engine, ReplayFile::Contents contents);

  bool done() const { return next_ >= contents_.frames.size(); }
  size_t framesPlayed() const { return next_; }
  const ReplayFile::Contents& contents() const { return contents_; }
  // The recorded time of the frame Step plays next (0 when done).
  float nextDelta() const { return done() ? 0.0f : contents_.frames[next_].delta; }
  // Plays one recorded frame and checks the checkpoint that falls on it, if any.
  std::optional<Divergence> Step();
  // Plays every remaining frame; stops at the first divergence.
  std::optional<Divergence> PlayToEnd();

  void BeginFrame(engine::Engine& engine) override;

 private:
  void ApplyFocus(bool focused);

  engine::Engine& engine_;
  engine::ManualClock& clock_;
  ReplayFile::Contents contents_;
  size_t next_ = 0;
  size_t nextCheckpoint_ = 0;
  std::vector<bool> inFrameFocus_;
  float savedTimeScale_ = 1;
  bool focused_ = true;
};
