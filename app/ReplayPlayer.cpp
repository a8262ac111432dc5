/*
 * Loads a recorded match, sets a running engine up as the recording began, and feeds the recorded
 * frames through it while comparing state hashes. Load yields the contents; ApplyTuning and
 * CheckChoices can then refuse the header before EnterScenes opens scenes from it. Step hands one
 * frame's time, focus changes and input to the engine and runs it, and BeginFrame, called back by
 * the engine, applies the focus changes that belong inside that frame. Two cursors move through
 * the contents separately, one over frames and one over checkpoints.
 */
#include "app/ReplayPlayer.h"

#include <nlohmann/json.hpp>

#include "app/MatchStateHash.h"
#include "app/Simulator.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/input/Input.h"
#include "engine/storage/AtomicFile.h"
#include "match/Difficulty.h"
#include "match/GameConstants.h"
#include "match/GameData.h"
#include "match/GameMode.h"
#include "scenes/BuildList.h"

namespace {
// A minute of play is some tens of kilobytes; a file beyond this is not a replay (bytes).
constexpr uint64_t kMaxFile = 256ull << 20;
}  // namespace

ReplayFile::ParseResult ReplayPlayer::Load(const std::filesystem::path& file) {
  ReplayFile::ParseResult result;
  auto read = engine::AtomicFile::Read(file, kMaxFile);
  if (!read) {
    result.error = read.error();
    return result;
  }
  // A recorder's part file is what a crash kept: it plays up to its last whole second.
  const bool part = file.extension() == ".part";
  result = ReplayFile::Parse(*read, KB_VERSION, ReplayFile::kMaxDecoded, part);
  // Parse sees only bytes, so the path is put in front of its error here.
  if (!result.ok()) result.error = file.string() + ": " + result.error;
  return result;
}

std::string ReplayPlayer::UnfinishedNotice(const std::filesystem::path& file,
                                           const ReplayFile::Contents& contents) {
  // A frames chunk ends in one checkpoint and an unfinished file keeps whole chunks only, so the
  // checkpoint count serves as the number of seconds.
  const size_t seconds = contents.checkpoints.size();
  return file.string() + ": an unfinished recording (what a crash kept); playing its " +
         std::to_string(seconds) + (seconds == 1 ? " whole second" : " whole seconds");
}

engine::Result<> ReplayPlayer::ApplyTuning(
    const ReplayFile::Header& header,
    const std::vector<std::pair<std::string, std::string>>& settings) {
  auto constants = GameConstants::Instance();
  if (!constants) return engine::Failure("the tuning asset GameConstants cannot be loaded");
  const auto recorded = nlohmann::json::parse(header.constants, nullptr, false);
  if (recorded.is_discarded() || !recorded.is_object())
    return engine::Failure("the recorded tuning is not a JSON object");
  engine::JsonFieldReader reader(recorded);
  // The recorded values go straight into the shared constants and are range-checked there
  // afterwards. A failure from here on does not put the earlier values back.
  constants->Fields(reader);
  if (!reader.problems().empty())
    return engine::Failure("recorded tuning: " + reader.problems().front());
  // Held to the ranges --set and the asset file keep to: a magazine of two billion rounds never
  // finishes filling.
  if (const engine::Result<> inside = constants->CheckRanges(); !inside)
    return engine::Failure("recorded tuning: " + inside.error());
  // Applied last so that a setting wins over the recorded value; the first one refused ends the
  // loop, with those before it already in force.
  for (const auto& [name, value] : settings)
    if (engine::Result<> applied = Simulator::ApplySetting(name, value); !applied) return applied;
  return {};
}

engine::Result<> ReplayPlayer::CheckChoices(const ReplayFile::Header& header) {
  if (header.startScene < 0 || header.startScene >= kSceneCount)
    return engine::Failure("the recording starts in scene " + std::to_string(header.startScene) +
                           ", and the game has scenes 0 to " + std::to_string(kSceneCount - 1));
  // The arena matters only when play starts in the game scene; a start elsewhere passes whatever
  // arena the header holds.
  if (header.startScene != GameMode::kGameScene) return {};
  auto data = GameData::Instance();
  // Without the catalogue the count is 0, so every arena is refused. With 3 arenas, 0 to 2 pass
  // and 3 fails.
  const size_t arenas = data ? data->gameArenas.size() : 0;
  if (header.arena < 0 || static_cast<size_t>(header.arena) >= arenas)
    return engine::Failure("the recording starts in arena " + std::to_string(header.arena) +
                           ", and the game has " + std::to_string(arenas) +
                           (arenas == 1 ? " arena" : " arenas"));
  return {};
}

void ReplayPlayer::EnterScenes(engine::Engine& engine, ReplayFile::Header& header, bool recording) {
  // Stored before any scene loads; a difficulty text that does not parse falls back to Normal.
  Difficulty::Store(engine,
                    Difficulty::Parse(header.difficulty).value_or(Difficulty::Level::Normal));
  RegisterScenes(engine);
  engine.LoadSceneNow(GameMode::kMainMenuScene);
  auto mode = GameMode::Instance();
  if (recording) {
    header.vsAI = mode->vsAI;
    header.arena = mode->arenaIndex;
  }
  // The choices must be set after the menu has loaded and before the game scene does, so that the
  // game scene starts with them.
  if (header.startScene == GameMode::kGameScene) {
    mode->vsAI = header.vsAI;
    mode->arenaIndex = header.arena;
  }
  if (header.startScene > 0) engine.LoadSceneNow(header.startScene);
}

ReplayPlayer::ReplayPlayer(engine::Engine& engine, ReplayFile::Contents contents)
    : engine_(engine),
      clock_([&]() -> engine::ManualClock& {
        // The clock is held as a reference and has to be bound in the initialiser list, so the
        // check runs in a lambda there and throws on any other clock type.
        auto* manual = dynamic_cast<engine::ManualClock*>(&engine.clock());
        if (!manual) throw engine::EngineError("a replay needs the engine's manual clock");
        return *manual;
      }()),
      contents_(std::move(contents)) {}

void ReplayPlayer::ApplyFocus(bool focused) {
  // As the window does: time stops while the focus is away and comes back as it was.
  if (focused == focused_) return;
  // Repeats are dropped above because a second loss would save the stopped scale, 0, and regaining
  // the focus would then leave time standing still.
  focused_ = focused;
  if (!focused) {
    savedTimeScale_ = engine_.time().timeScale;
    engine_.SetTimeScale(0);
  } else {
    engine_.SetTimeScale(savedTimeScale_);
  }
}

void ReplayPlayer::BeginFrame(engine::Engine&) {
  for (bool focused : inFrameFocus_) ApplyFocus(focused);
  inFrameFocus_.clear();
}

std::optional<ReplayPlayer::Divergence> ReplayPlayer::Step() {
  if (done()) return std::nullopt;
  const ReplayFile::Frame& frame = contents_.frames[next_];
  // Time, focus and input must all be in place before RunFrame. Changes between frames apply at
  // once, while in-frame ones wait in inFrameFocus_ for BeginFrame.
  clock_.SetFrameSeconds(frame.delta);
  for (const auto& change : frame.focus) {
    if (change.inFrame)
      inFrameFocus_.push_back(change.focused);
    else
      ApplyFocus(change.focused);
  }
  auto* input = engine_.GetSystem<engine::Input>();
  for (const auto& event : frame.events) input->Enqueue(event);
  engine_.RunFrame();
  ++next_;
  // Checkpoint frames count from 1: one for frame 60 is compared once the engine's frame count
  // reaches 60.
  while (nextCheckpoint_ < contents_.checkpoints.size() &&
         contents_.checkpoints[nextCheckpoint_].frame <= engine_.time().frameCount) {
    // The cursor moves on before the comparison, so it doubles as the 1-based second in
    // Divergence: a mismatch at index 0 reports second 1.
    const ReplayFile::Checkpoint& want = contents_.checkpoints[nextCheckpoint_++];
    const ReplayFile::Checkpoint got = MatchStateHash::Take(engine_);
    for (int part = 0; part < ReplayFile::Checkpoint::kParts; ++part)
      if (want.parts[static_cast<size_t>(part)] != got.parts[static_cast<size_t>(part)])
        return Divergence{static_cast<int>(nextCheckpoint_), want.frame, part};
  }
  return std::nullopt;
}

// After a divergence both cursors are already past the failing point, so another call carries on
// with the next frame.
std::optional<ReplayPlayer::Divergence> ReplayPlayer::PlayToEnd() {
  while (!done())
    if (auto divergence = Step()) return divergence;
  return std::nullopt;
}
