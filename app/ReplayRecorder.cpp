#include "app/ReplayRecorder.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>

#include "app/MatchStateHash.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonFieldWriter.h"
#include "engine/input/Input.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/PrefsStore.h"
#include "match/Difficulty.h"
#include "match/GameConstants.h"

namespace {

std::filesystem::path PartOf(const std::filesystem::path& file) {
  std::filesystem::path part = file;
  part += ".part";
  return part;
}

}  // namespace

ReplayRecorder::ReplayRecorder(engine::Engine& engine, ReplayFile::Header header)
    : engine_(engine),
      header_(std::move(header)),
      tapped_(std::make_shared<std::vector<engine::InputEvent>>()) {
  // The tap shares the buffer rather than pointing at this recorder: the engine's teardown
  // destroys its services in an order this recorder cannot rely on.
  engine.GetSystem<engine::Input>()->SetEventTap(
      [tapped = tapped_](const engine::InputEvent& event) {
        if (!tapped->empty() && engine::Input::FoldsInto(tapped->back(), event))
          tapped->back().position = event.position;
        else
          tapped->push_back(event);
      });
}

ReplayRecorder::~ReplayRecorder() {
  if (part_) std::fclose(part_);  // the part file stays, as after a crash
}

ReplayFile::Header ReplayRecorder::HeaderFor(engine::Engine& engine, uint64_t seed) {
  ReplayFile::Header header;
  header.gameVersion = KB_VERSION;
  header.seed = seed;
  if (auto constants = GameConstants::Instance()) {
    engine::JsonFieldWriter writer;
    constants->Fields(writer);
    header.constants = writer.result().dump();
  }
  // Saved first, so the file holds what the game reads.
  engine::Prefs::Save(engine);
  const auto prefs = engine::AtomicFile::Read(engine::Prefs::Of(engine).file(), 1u << 20);
  if (prefs) header.prefs.assign(prefs->begin(), prefs->end());
  header.difficulty = Difficulty::Caption(Difficulty::Stored(engine));
  return header;
}

std::filesystem::path ReplayRecorder::NextFreeFile(const std::filesystem::path& folder) {
  for (int n = 1;; ++n) {
    auto file = folder / ("replay-" + std::to_string(n) + ".kbr");
    std::error_code error;
    if (!std::filesystem::exists(file, error) && !std::filesystem::exists(PartOf(file), error))
      return file;
  }
}

void ReplayRecorder::FocusChanged(bool focused) {
  // A frame that has begun but whose input is not taken yet: the window is pumping its events.
  const bool inFrame = engine_.time().frameCount > takenFrame_;
  pending_.focus.push_back({focused, inFrame});
}

void ReplayRecorder::BeginFrame(engine::Engine& engine) {
  takenFrame_ = engine.time().frameCount;
  if (historyFull_) {
    tapped_->clear();
    pending_ = {};
    return;
  }
  pending_.delta = engine.time().unscaledDeltaTime;
  pending_.events.swap(*tapped_);
  open_.push_back(std::move(pending_));
  pending_ = {};
}

void ReplayRecorder::CheckBound() {
  if (historyFull_) return;
  if (engine_.time().frameCount < maxFrames_ && chunks_.size() < maxBytes_) return;
  const bool wasRecording = part_ != nullptr;
  const engine::Result<> stopped = wasRecording ? Stop() : engine::Result<>();
  historyFull_ = true;
  std::vector<ReplayFile::Frame>().swap(open_);
  std::vector<uint8_t>().swap(chunks_);
  toggle_ = false;
  if (onHistoryFull) onHistoryFull(wasRecording, stopped);
}

void ReplayRecorder::CloseSecond(engine::Engine& engine) {
  if (historyFull_) return;
  const auto second = static_cast<int64_t>(std::floor(engine.time().unscaledTime));
  if (second <= lastSecond_) return;
  lastSecond_ = second;
  const auto chunk = ReplayFile::EncodeFrames(open_, MatchStateHash::Take(engine));
  open_.clear();
  chunks_.insert(chunks_.end(), chunk.begin(), chunk.end());
  if (part_ && partError_.empty() && !AppendToPart(chunk) && onPartFailed) onPartFailed(partError_);
}

void ReplayRecorder::EndFrame(engine::Engine& engine) {
  CloseSecond(engine);
  CheckBound();
  if (!toggle_) return;
  toggle_ = false;
  const engine::Result<> toggled = part_ ? Stop() : Start(toggleFile_);
  if (onToggled) onToggled(toggled);
}

bool ReplayRecorder::AppendToPart(const std::vector<uint8_t>& bytes) {
  if (!part_ || !partError_.empty()) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), part_) != bytes.size() ||
      std::fflush(part_) != 0 || ::fsync(::fileno(part_)) != 0) {
    const int error = errno;
    partError_ = "cannot write " + PartOf(file_).string() + ": " + std::strerror(error);
    return false;
  }
  return true;
}

engine::Result<> ReplayRecorder::Start(const std::filesystem::path& file) {
  if (part_) return engine::Failure("already recording to " + file_.string());
  if (historyFull_)
    return engine::Failure("the game has run too long to record from its start (more than " +
                           std::to_string(maxFrames_) + " frames); start it again to record");
  file_ = file;
  partError_.clear();
  std::error_code error;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  // Exclusive: a part file beside the name is what a crash kept, and is never written over.
  part_ = std::fopen(PartOf(file).c_str(), "wbx");
  if (!part_) {
    const int code = errno;
    if (code == EEXIST)
      return engine::Failure(
          PartOf(file).string() +
          " is what an unfinished recording kept; play it with --replay or move it away");
    return engine::Failure("cannot write " + PartOf(file).string() + ": " + std::strerror(code));
  }
  std::vector<uint8_t> start = ReplayFile::EncodeStart(header_);
  start.insert(start.end(), chunks_.begin(), chunks_.end());
  if (!AppendToPart(start)) {
    // Nothing is being recorded, and an empty or cut-off part file would only mislead.
    std::fclose(part_);
    part_ = nullptr;
    std::filesystem::remove(PartOf(file), error);
    return engine::Failure(partError_);
  }
  return {};
}

engine::Result<> ReplayRecorder::Stop() {
  if (!part_) return engine::Failure("not recording");
  std::vector<uint8_t> whole = ReplayFile::EncodeStart(header_);
  whole.insert(whole.end(), chunks_.begin(), chunks_.end());
  // The frames since the last whole second, checked against the state as it is now. Only the
  // file gets this chunk: the history goes on to its next second.
  if (!open_.empty()) {
    const auto last = ReplayFile::EncodeFrames(open_, MatchStateHash::Take(engine_));
    whole.insert(whole.end(), last.begin(), last.end());
  }
  const auto end = ReplayFile::EncodeEnd(engine_.time().frameCount);
  whole.insert(whole.end(), end.begin(), end.end());
  std::fclose(part_);
  part_ = nullptr;
  const engine::Result<> written = engine::AtomicFile::Write(file_, whole);
  // On failure the part file stays: it holds what the disk took.
  if (!written) return written;
  std::error_code ignored;
  std::filesystem::remove(PartOf(file_), ignored);
  return {};
}
