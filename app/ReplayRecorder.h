#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Result.h"

namespace engine {
class Engine;
}

// Records every frame of an engine from its first: the frame's time, the input queued for it
// and the window's focus changes, with a state checkpoint at the end of each frame that crosses
// a whole second of unscaled time. The history is kept in memory (a byte an idle frame, 14 with
// a moving pointer) so that a recording started later still holds the whole match from the
// start. It is bounded (kMaxHistoryFrames, kMaxHistoryBytes): past that, a recording under way
// is finished there and no new one can start until the program starts again.
//
// While a file is being written, each second's chunk is appended to "<file>.part" and flushed to
// the disk, so a crash keeps all but the last second; Stop writes the whole file atomically and
// removes the part file.
//
// Add it after the window and the input service: it takes a frame's input in its BeginFrame,
// after the window has pumped the frame's events, and hashes the state in its EndFrame.
class ReplayRecorder final : public engine::EngineSystem {
 public:
  // About seven hours at 60 frames a second; the bytes bound holds a busy history (many
  // touches every frame) to what a player reads back within ReplayFile::kMaxDecoded.
  static constexpr int64_t kMaxHistoryFrames = 1'500'000;
  static constexpr size_t kMaxHistoryBytes = size_t{32} << 20;

  // The first "replay-N.kbr" in `folder` that is free: neither it nor its ".part" (what a crash
  // kept) exists.
  static std::filesystem::path NextFreeFile(const std::filesystem::path& folder);

  // Taps `engine`'s input service, which must exist.
  ReplayRecorder(engine::Engine& engine, ReplayFile::Header header);
  ~ReplayRecorder() override;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // The header of a match about to start in `engine` (game types installed): its seed, every
  // GameConstants value and the preferences as they are now saved. The caller sets the choices.
  static ReplayFile::Header HeaderFor(engine::Engine& engine, uint64_t seed);

  // The window's focus changed (SdlWindow::focusChanged).
  void FocusChanged(bool focused);

  // Begins writing `file` (everything so far, then each second as it closes). After a failure
  // nothing is being recorded and no part file is left.
  [[nodiscard]] engine::Result<> Start(const std::filesystem::path& file);
  // Finishes the file with a checkpoint of the state now, written whole from memory (so a part
  // file that could not be kept up does not matter once this succeeds).
  [[nodiscard]] engine::Result<> Stop();
  // Starts (to `file`) or stops the recording at the end of this frame, once the frame's state
  // is final; `onToggled` is then told how that went.
  void ToggleAtFrameEnd(const std::filesystem::path& file) {
    toggle_ = true;
    toggleFile_ = file;
  }
  std::function<void(const engine::Result<>& toggled)> onToggled;
  // Told once per recording when its part file cannot be written (a full disk): the recording
  // goes on in memory, and only a crash would now lose it.
  std::function<void(const std::string& error)> onPartFailed;
  // Told when the history reaches its bound; a recording under way has just been finished (how
  // that went in `stopped`, a success when none was).
  std::function<void(bool wasRecording, const engine::Result<>& stopped)> onHistoryFull;
  bool historyFull() const { return historyFull_; }
  // Lowers the bounds (tests reach them in a few frames).
  void SetHistoryBound(int64_t frames, size_t bytes) {
    maxFrames_ = frames;
    maxBytes_ = bytes;
  }
  bool recording() const { return part_ != nullptr; }
  const std::filesystem::path& file() const { return file_; }

  // Written into each file as it starts; the choices may be filled in until then.
  ReplayFile::Header& header() { return header_; }

  void BeginFrame(engine::Engine& engine) override;
  void EndFrame(engine::Engine& engine) override;

 private:
  // Hashes the state and closes the chunk when this frame crossed a whole second.
  void CloseSecond(engine::Engine& engine);
  // Appends to the part file and syncs it; false (and the error kept) when that fails.
  bool AppendToPart(const std::vector<uint8_t>& bytes);
  // Finishes a recording under way and drops the history, once it is past its bound.
  void CheckBound();

  engine::Engine& engine_;
  ReplayFile::Header header_;
  ReplayFile::Frame pending_;  // focus changes for the frame that begins next
  std::shared_ptr<std::vector<engine::InputEvent>> tapped_;  // its input, from the tap
  int64_t takenFrame_ = 0;                                   // the last frame whose input was taken
  std::vector<ReplayFile::Frame> open_;                      // frames since the last checkpoint
  std::vector<uint8_t> chunks_;                              // every closed chunk so far, encoded
  int64_t lastSecond_ = 0;
  std::filesystem::path file_;
  std::FILE* part_ = nullptr;
  std::string partError_;
  bool historyFull_ = false;
  int64_t maxFrames_ = kMaxHistoryFrames;
  size_t maxBytes_ = kMaxHistoryBytes;
  bool toggle_ = false;
  std::filesystem::path toggleFile_;
};
