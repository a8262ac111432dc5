/*
 * Plays whole matches without a window and reports them as lines of text or JSON. Run first tries
 * the data and settings in a throwaway engine, then plays the matches one after another, each in
 * an engine of its own seeded from the run's seed, and adds each result to the totals. PlayMatch
 * sets up the game scene, waits for the character-select panel, hands out the sides and runs
 * frames until the match is over or its budget is spent. Settings go through GameConstants, so
 * they can be applied only once an engine with the game types is there.
 */
#include "app/Simulator.h"

#include "app/MatchStateHash.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Fnv1a.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/JsonFieldWriter.h"
#include "engine/core/Log.h"
#include "engine/math/FloatText.h"
#include "engine/storage/Folders.h"
#include "match/FingerPlayerAI.h"
#include "match/FingerPlayerController.h"
#include "match/FootPlayerAI.h"
#include "match/FootPlayerController.h"
#include "match/GameConstants.h"
#include "match/GameMode.h"
#include "match/GamePlayController.h"
#include "scenes/BuildList.h"
#include "scenes/GameSetup.h"
#include "screens/UIManager.h"
#include "screens/UIScreen.h"

namespace {

// Sets both the manual clock's step and the conversion of the budget's seconds into frames, so the
// two stay in agreement.
constexpr int kFramesPerSecond = 60;

// Finds the named field's JSON kind by writing the record out once.
const nlohmann::json* FieldOf(const nlohmann::json& written, const std::string& name) {
  // The result points into `written`, so that record has to outlive it; null means there is no
  // such field.
  auto it = written.find(name);
  return it == written.end() ? nullptr : &*it;
}

}  // namespace

// Different indexes under one seed always give different results, because the multipliers are odd
// and each mixing step can be undone. Counting from index + 1 matters for seed 0: match 0 would
// otherwise start from z = 0, which the steps below leave at 0.
uint64_t Simulator::MatchSeed(uint64_t seed, int index) {
  // splitmix64 of the run's seed and the match number: independent, reproducible seeds.
  uint64_t z = seed + 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(index + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Writes the constants out as JSON to learn the field's present kind, checks the text against that
// kind and the field's range, then reads the value back in through the same Fields method. A
// refusal by the kind or range check comes before anything is written.
engine::Result<> Simulator::ApplySetting(const std::string& name, const std::string& value) {
  auto constants = GameConstants::Instance();
  if (!constants) return engine::Failure("the tuning asset GameConstants cannot be loaded");
  engine::JsonFieldWriter writer;
  constants->Fields(writer);
  const nlohmann::json* current = FieldOf(writer.result(), name);
  if (!current) return engine::Failure("GameConstants has no field '" + name + "'");

  // With exceptions off, text that is not JSON comes back as a discarded value and is refused
  // below like a wrong kind.
  nlohmann::json parsed = nlohmann::json::parse(value, nullptr, false);
  // A number field with a fraction also takes a whole number, so "2" fits it, but a whole-number
  // field refuses "2.0", which parses as a float. Booleans and numbers never stand in for each
  // other.
  const bool fits =
      !parsed.is_discarded() && ((current->is_boolean() && parsed.is_boolean()) ||
                                 (current->is_number_integer() && parsed.is_number_integer()) ||
                                 (current->is_number_float() && parsed.is_number()));
  if (!fits) {
    const char* kind = current->is_boolean()          ? "true or false"
                       : current->is_number_integer() ? "a whole number"
                                                      : "a number";
    return engine::Failure("GameConstants field '" + name + "' needs " + kind + ", not '" + value +
                           "'");
  }
  if (const GameConstants::Range* range = GameConstants::RangeOf(name); range) {
    const double number = parsed.get<double>();
    // Both bounds are allowed values. Finiteness is tested separately because a NaN compares false
    // with either bound and would slip through.
    if (!std::isfinite(number) || number < range->low || number > range->high)
      return engine::Failure("GameConstants field '" + name + "' must be " +
                             engine::FloatToText(static_cast<float>(range->low)) + ".." +
                             engine::FloatToText(static_cast<float>(range->high)) + ", not '" +
                             value + "'");
  }
  nlohmann::json patch = nlohmann::json::object();
  patch[name] = parsed;
  engine::JsonFieldReader reader(patch);
  constants->Fields(reader);
  if (!reader.problems().empty()) return engine::Failure(reader.problems().front());
  return {};
}

engine::Result<> Simulator::ApplySettings(const Options& options) {
  // Applied in order, so a name given twice keeps its later value. Settings before the failing one
  // stay written.
  for (const auto& [name, value] : options.settings)
    if (engine::Result<> applied = ApplySetting(name, value); !applied) return applied;
  return {};
}

namespace {

// A fresh game in `engine` with the run's settings, on the game scene's ready overlay.
void StartGameScene(engine::Engine& engine, const Simulator::Options& options) {
  GameSetupOptions setup;
  setup.decodeVideo = false;
  setup.assetsFolder = options.assetsFolder;
  setup.dataFolder = options.dataFolder;
  setup.readOnlyPreferences = true;
  setup.presentation = options.presentation;
  InstallGameServices(engine, setup);
  // Run() checks the settings before the first match, so an error here is not expected.
  if (const engine::Result<> applied = Simulator::ApplySettings(options); !applied)
    engine::Log::Error("simulator setting refused: " + applied.error());
  RegisterScenes(engine);
  // The menu scene comes first so that vsAI can be set between the two loads: it is already true
  // when the game scene loads.
  engine.LoadSceneNow(GameMode::kMainMenuScene);
  GameMode::Instance()->vsAI = true;
  engine.LoadSceneNow(GameMode::kGameScene);
}

// The match clock stops for each point's round-over and countdown (about 6 s), so a long
// match with many points runs far past its length: it is given up only when its clock has
// stood still for two minutes, or after twenty times its length in all.
class MatchBudget {
 public:
  // Reads gameTime from the constants, so it has to be built after the settings are applied. With
  // a gameTime of 60 the bound is (60 * 20 + 120) * 60 = 79200 frames, or 22 minutes of game time.
  MatchBudget(const engine::Engine& engine, const GamePlayController& match)
      : engine_(engine),
        match_(match),
        budget_(static_cast<int64_t>(GameConstants::Instance()->gameTime * 20 + 120) *
                kFramesPerSecond),
        lastSecondsLeft_(match.secondsLeft()) {}

  // Whether the match may run another frame.
  bool Left() {
    // The clock is sampled only here, so this is to be called once per frame: a change of
    // secondsLeft between calls is dated to the frame of the next call.
    const int64_t frame = engine_.time().frameCount;
    if (match_.secondsLeft() != lastSecondsLeft_) {
      lastSecondsLeft_ = match_.secondsLeft();
      lastTick_ = frame;
    }
    // Standing still for 120 * 60 = 7200 frames ends the match. Since lastTick_ starts at 0, the
    // frames before play count towards that too.
    return frame < budget_ && frame - lastTick_ < 120 * kFramesPerSecond;
  }

 private:
  const engine::Engine& engine_;
  const GamePlayController& match_;
  const int64_t budget_;
  int64_t lastTick_ = 0;
  int32_t lastSecondsLeft_;
};

// On the character-select panel: the human-like player takes its side as a person would, or
// both sides go to the computer; at the run's difficulty, whatever the preferences hold.
void TakeSides(engine::Engine& engine, const Simulator::Players& players, uint64_t seed,
               GamePlayController& match, std::optional<HumanLikePlayer>& human,
               Simulator::MatchResult& result) {
  FingerPlayerController* finger = match.fingerPlayerController.Get();
  FootPlayerController* foot = match.footPlayerController.Get();
  // Both computer players get the difficulty, though with a human-like player neither is enabled
  // here.
  foot->GetComponent<FootPlayerAI>()->SetDifficulty(players.difficulty);
  finger->GetComponent<FingerPlayerAI>()->SetDifficulty(players.difficulty);
  if (players.human) {
    human.emplace(engine, *players.human, seed);
    result.human = HumanLikePlayer::Name(*players.human);
  } else {
    // Both are enabled before StartPlaying, so neither side is without a player when play begins.
    finger->GetComponent<FingerPlayerAI>()->SetEnabled(true);
    foot->GetComponent<FootPlayerAI>()->SetEnabled(true);
    match.StartPlaying();
  }
}

// The match's figures once it is over (or given up).
void ReadOutcome(const engine::Engine& engine, GamePlayController& match, int hits,
                 const std::optional<HumanLikePlayer>& human, Simulator::MatchResult& result) {
  // The winner follows from the score even when the budget ran out, so `finished` is what tells a
  // decided match from one given up. The frame count runs from the engine's start and includes the
  // overlay and the panel.
  result.finished = match.isGameOver();
  result.frames = engine.time().frameCount;
  result.fingerScore = match.FingerPlayerScore();
  result.footScore = match.FootPlayerScore();
  result.winner = result.fingerScore > result.footScore   ? "finger"
                  : result.footScore > result.fingerScore ? "foot"
                                                          : "draw";
  result.shots = match.footPlayerController.Get()->shotsFired();
  result.hits = hits;
  // Without a human-like player humanWon keeps its default, false; a draw is no win for either
  // side.
  if (human)
    result.humanWon = human->side() == HumanLikePlayer::Side::Finger
                          ? result.fingerScore > result.footScore
                          : result.footScore > result.fingerScore;
}

}  // namespace

// The other options keep their defaults, so no settings are applied and no state hash is taken.
Simulator::MatchResult Simulator::PlayMatch(int index, uint64_t seed, const Players& players) {
  Options options;
  options.players = players;
  return PlayMatch(index, seed, options);
}
Simulator::MatchResult Simulator::PlayMatch(int index, uint64_t seed, const Options& options) {
  MatchResult result;
  result.match = index;
  result.seed = seed;
  // The clock advances a fixed 1/60 s per frame whatever the real time, so the machine's speed
  // does not enter into the match.
  engine::Engine engine(std::make_unique<engine::ManualClock>(1.0f / kFramesPerSecond), seed);
  StartGameScene(engine, options);

  GamePlayController& match = *GamePlayController::Instance();
  int hits = 0;
  float lastHealth = 1;
  match.fingerPlayerController.Get()->onPlayerHealthUpdated.Add(&hits, [&](float health) {
    // A refill raises lastHealth without counting: updates of 0.75, 1 and 0.75 after the initial 1
    // make two hits.
    if (health < lastHealth) ++hits;
    lastHealth = health;
  });
  MatchBudget budget(engine, match);
  // The ready overlay, then the character-select panel.
  auto ui = UIManager::Instance();
  // The budget bounds this wait as well, so a panel that never opens cannot keep the loop running.
  while (budget.Left() &&
         !ui->gameScreens[static_cast<size_t>(UIScreen::CharacterSelect)]->activeSelf())
    engine.RunFrame();
  std::optional<HumanLikePlayer> human;
  TakeSides(engine, options.players, seed, match, human, result);

  engine::Fnv1a stateHash;
  // One running hash takes in every checkpoint, so two runs that part midway and end alike still
  // differ. The frame number is folded in too, which makes the same state reached at another frame
  // count as a difference.
  auto fold = [&] {
    // The checkpoint's frame and parts, each word lowest byte first.
    const ReplayFile::Checkpoint point = MatchStateHash::Take(engine);
    stateHash.AddLittleEndian(static_cast<uint64_t>(point.frame));
    for (uint64_t part : point.parts) stateHash.AddLittleEndian(part);
    result.stateHash = stateHash.value();
  };
  while (budget.Left() && !match.isGameOver()) {
    // The human-like player acts before the frame runs, so the frame can respond to what it did.
    if (human) human->BeforeFrame();
    engine.RunFrame();
    // Counted on the engine's frames, not from the start of play: with hashEvery at 600 the folds
    // fall on frames 600, 1200 and so on, as far as they lie within this loop.
    if (options.hashEvery > 0 && engine.time().frameCount % options.hashEvery == 0) fold();
  }
  // The end state is folded whatever the interval. If the last frame was a multiple of hashEvery
  // it goes in twice, which happens alike in every run of the same match.
  if (options.hashEvery > 0) fold();
  ReadOutcome(engine, match, hits, human, result);
  return result;
}
Simulator::MatchResult Simulator::PlayMatch(int index, uint64_t seed) {
  return PlayMatch(index, seed, Players{});
}

// The ordered type keeps the keys in the order they are set here. The human keys appear only with
// a human-like player, and a hash of 0 stands for none taken and is left out.
std::string Simulator::ToJson(const MatchResult& r) {
  nlohmann::ordered_json line;
  line["match"] = r.match;
  line["seed"] = r.seed;
  line["fingerScore"] = r.fingerScore;
  line["footScore"] = r.footScore;
  line["winner"] = r.winner;
  line["frames"] = r.frames;
  line["shots"] = r.shots;
  line["hits"] = r.hits;
  if (!r.human.empty()) {
    line["human"] = r.human;
    line["humanWon"] = r.humanWon;
  }
  if (r.stateHash != 0) line["stateHash"] = r.stateHash;
  return line.dump();
}

std::string Simulator::ToText(const MatchResult& r) {
  char line[256];
  // snprintf cuts a line longer than 255 characters short instead of writing past the buffer. The
  // casts match the format's types on platforms where the 64-bit integers are plain long.
  std::snprintf(line, sizeof line,
                "match %d (seed %llu): finger %d, foot %d, %s; %lld frames, %d shots, %d hits",
                r.match, static_cast<unsigned long long>(r.seed), r.fingerScore, r.footScore,
                r.winner.c_str(), static_cast<long long>(r.frames), r.shots, r.hits);
  return line;
}

namespace {

// The essential data and the settings, checked once in an engine of their own before any match
// is played: 0, or the exit code with its line said.
int RefuseRun(const Simulator::Options& options) {
  // The folders are set before the types are registered and the data is checked, and the data is
  // checked before the settings, which need GameConstants to load.
  engine::Engine check;
  if (!options.assetsFolder.empty()) engine::Folders::SetData(check, options.assetsFolder);
  if (!options.dataFolder.empty()) engine::Folders::SetPersistentData(check, options.dataFolder);
  RegisterGameTypes(check);
  if (const engine::Result<> data = CheckEssentialData(check); !data) {
    std::fprintf(stderr, "knucklebout: %s\n", data.error().c_str());
    return 1;
  }
  // Applied here to learn whether they are accepted; StartGameScene applies them again in each
  // match's engine. A bad setting exits with 2, missing data with 1.
  if (const engine::Result<> applied = Simulator::ApplySettings(options); !applied) {
    std::fprintf(stderr, "knucklebout: %s; try --help\n", applied.error().c_str());
    return 2;
  }
  return 0;
}

// The run's sums over its matches.
struct RunTotals {
  int matches = 0;
  int wins[3] = {0, 0, 0};  // finger, foot, draw
  int64_t frames = 0;
  int shots = 0;
  int hits = 0;
  int unfinished = 0;
  int humanWins = 0;

  // An unfinished match still counts towards wins or draws by its score as it stood, and towards
  // `unfinished` as well.
  void Add(const Simulator::MatchResult& r) {
    ++matches;
    humanWins += r.humanWon ? 1 : 0;
    wins[r.winner == "finger" ? 0 : r.winner == "foot" ? 1 : 2] += 1;
    frames += r.frames;
    shots += r.shots;
    hits += r.hits;
    unfinished += r.finished ? 0 : 1;
  }
};

// The totals line (and the human-like player's record), as JSON or text.
void PrintTotals(const Simulator::Options& options, const RunTotals& t, double seconds) {
  if (options.json) {
    nlohmann::ordered_json totals;
    totals["matches"] = t.matches;
    totals["fingerWins"] = t.wins[0];
    totals["footWins"] = t.wins[1];
    totals["draws"] = t.wins[2];
    totals["frames"] = t.frames;
    totals["shots"] = t.shots;
    totals["hits"] = t.hits;
    totals["unfinished"] = t.unfinished;
    if (options.players.human) {
      totals["human"] = HumanLikePlayer::Name(*options.players.human);
      totals["difficulty"] = Difficulty::Caption(options.players.difficulty);
      totals["humanWins"] = t.humanWins;
    }
    // Measured time, so it can differ between two runs of the same seed.
    totals["wallSeconds"] = seconds;
    std::printf("%s\n", totals.dump().c_str());
    return;
  }
  std::printf("%d matches: finger %d, foot %d, draws %d; %.3f s\n", t.matches, t.wins[0], t.wins[1],
              t.wins[2], seconds);
  // The share is guarded against a run of no matches, which would divide by zero. Winning 50 of
  // 200 prints 25.0 %.
  if (options.players.human)
    std::printf("human-like %s against the computer (%s): won %d of %d (%.1f %%)\n",
                HumanLikePlayer::Name(*options.players.human),
                Difficulty::Caption(options.players.difficulty), t.humanWins, t.matches,
                t.matches > 0 ? 100.0 * t.humanWins / t.matches : 0.0);
}

}  // namespace

int Simulator::Run(const Options& options) {
  if (int refused = RefuseRun(options)) return refused;
  const auto started = std::chrono::steady_clock::now();
  RunTotals totals;
  // A replay seed is used as it stands, without MatchSeed, so the seed printed on a match's line
  // plays that match again under the same options. It is then numbered match 0, whatever its
  // number was in the first run.
  const int count = options.replaySeed ? 1 : options.matches;
  for (int i = 0; i < count; ++i) {
    const uint64_t seed = options.replaySeed ? *options.replaySeed : MatchSeed(options.seed, i);
    const MatchResult r = PlayMatch(i, seed, options);
    totals.Add(r);
    // Each line is handed to stdout as its match ends, but the flush comes only after the totals,
    // so a redirected run may show its lines late.
    std::printf("%s\n", (options.json ? ToJson(r) : ToText(r)).c_str());
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  PrintTotals(options, totals, seconds);
  std::fflush(stdout);
  // One match that ran out of budget is enough to make the whole run exit with 1.
  return totals.unfinished == 0 ? 0 : 1;
}
