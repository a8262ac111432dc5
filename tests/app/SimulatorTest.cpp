#include "app/Simulator.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/LogCapture.h"
#include "engine/storage/Folders.h"
#include "match/GameConstants.h"
#include "scenes/GameSetup.h"
#include "tests/support/TempFolder.h"

namespace {

// A fresh engine with the game's types, for the settings; each match makes its own engine with
// the same folders.
class SimulatorTest : public ::testing::Test {
 protected:
  SimulatorTest() {
    options_.assetsFolder = ShippedAssetsFolder();
    options_.dataFolder = userData_.path();
    engine::Folders::SetData(engine_, options_.assetsFolder);
    engine::Folders::SetPersistentData(engine_, options_.dataFolder);
    RegisterGameTypes(engine_);
  }
  engine::LogCapture log_;
  testsupport::TempFolder userData_;
  engine::Engine engine_;
  Simulator::Options options_;
};

TEST_F(SimulatorTest, SameSeedPlaysTheSameMatchBitForBit) {
  options_.settings = {{"gameTime", "12"}};
  const auto a = Simulator::PlayMatch(0, 42, options_);
  const auto b = Simulator::PlayMatch(3, 42, options_);
  const auto c = Simulator::PlayMatch(0, 43, options_);
  EXPECT_TRUE(a.finished);
  EXPECT_GT(a.shots, 0);
  EXPECT_EQ(a.fingerScore, b.fingerScore);
  EXPECT_EQ(a.footScore, b.footScore);
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.shots, b.shots);
  EXPECT_EQ(a.hits, b.hits);
  // Another seed plays another match (different in some respect).
  EXPECT_TRUE(a.frames != c.frames || a.shots != c.shots || a.hits != c.hits ||
              a.fingerScore != c.fingerScore);
  EXPECT_NE(Simulator::MatchSeed(1, 0), Simulator::MatchSeed(1, 1));
  // Nothing was folded without a hash interval: the line claims no state hash.
  EXPECT_EQ(Simulator::ToJson(a).find("stateHash"), std::string::npos) << Simulator::ToJson(a);
}

TEST_F(SimulatorTest, MatchesWithoutPresentationAreTheMatchesWithIt) {
  // Computer against computer at two levels, and the human-like player on either side (it
  // drags and presses like a person, so the UI's input paths are in play).
  struct Case {
    const char* label;
    Simulator::Players players;
  };
  const Case cases[] = {
      {"computer, normal", {}},
      {"computer, hard", {std::nullopt, Difficulty::Level::Hard}},
      {"human-like finger", {HumanLikePlayer::Side::Finger, Difficulty::Level::Normal}},
      {"human-like toe, easy", {HumanLikePlayer::Side::Toe, Difficulty::Level::Easy}},
  };
  options_.settings = {{"gameTime", "20"}};
  options_.hashEvery = 30;
  std::set<uint64_t> hashes;
  for (const Case& c : cases) {
    for (int k = 0; k < 2; ++k) {
      const uint64_t seed = Simulator::MatchSeed(77, k);
      Simulator::Options shown = options_, unseen = options_;
      shown.players = unseen.players = c.players;
      shown.presentation = true;
      unseen.presentation = false;
      const Simulator::MatchResult a = Simulator::PlayMatch(k, seed, shown);
      const Simulator::MatchResult b = Simulator::PlayMatch(k, seed, unseen);
      EXPECT_TRUE(a.finished) << c.label;
      EXPECT_EQ(Simulator::ToText(a), Simulator::ToText(b)) << c.label;
      EXPECT_EQ(a.humanWon, b.humanWon) << c.label;
      EXPECT_EQ(a.stateHash, b.stateHash) << c.label << ", seed " << seed;
      hashes.insert(a.stateHash);
    }
  }
  // The hash tells matches apart, so equal hashes above say something.
  EXPECT_EQ(hashes.size(), std::size(cases) * 2);
}

TEST_F(SimulatorTest, KnownSeedsStillPlayTheirKnownMatches) {
  // Whole matches as the shipped tuning plays them, pinned: work on the engine's or the game's
  // speed must leave every match as it was, down to each fighter's position in every checkpoint.
  // A change to the rules or the tuning changes these on purpose; then copy the new values from
  // this test's failure messages.
  struct Case {
    const char* label;
    Simulator::Players players;
    uint64_t seed;
    const char* line;
    uint64_t stateHash;
  };
  const Case cases[] = {
      {"computer, normal",
       {},
       11,
       "match 0 (seed 11): finger 0, foot 10, foot; 6602 frames, 80 shots, 40 hits",
       4356535814083864809u},
      {"computer, hard",
       {std::nullopt, Difficulty::Level::Hard},
       12,
       "match 0 (seed 12): finger 0, foot 13, foot; 7442 frames, 89 shots, 53 hits",
       567037903327081756u},
      {"human-like finger",
       {HumanLikePlayer::Side::Finger, Difficulty::Level::Normal},
       13,
       "match 0 (seed 13): finger 4, foot 5, foot; 6482 frames, 76 shots, 31 hits",
       89100859958892909u},
      {"human-like toe, easy",
       {HumanLikePlayer::Side::Toe, Difficulty::Level::Easy},
       14,
       "match 0 (seed 14): finger 2, foot 6, foot; 6362 frames, 66 shots, 31 hits",
       18097131577123371673u},
  };
  options_.hashEvery = 30;
  for (const Case& c : cases) {
    options_.players = c.players;
    const Simulator::MatchResult result = Simulator::PlayMatch(0, c.seed, options_);
    EXPECT_TRUE(result.finished) << c.label;
    EXPECT_EQ(Simulator::ToText(result), c.line) << c.label;
    EXPECT_EQ(result.stateHash, c.stateHash) << c.label;
  }
}

TEST_F(SimulatorTest, SettingsAreCheckedByNameAndType) {
  struct Case {
    const char* name;
    const char* value;
    bool ok;
  };
  const Case cases[] = {
      {"gameTime", "30", true},
      {"bulletDamage", "0.2", true},
      {"bulletDamage", "1", true},
      {"isShootingContinuous", "true", true},
      {"gameTime", "1.5", false},
      {"gameTime", "abc", false},
      {"isShootingContinuous", "1", false},
      {"noSuchField", "1", false},
      // Out of range: overflow, wrap-around, runaway matches, infinity.
      {"gameTime", "2147483647", false},
      {"gameTime", "18446744073709551615", false},
      {"gameTime", "-120", false},
      {"gameTime", "0", false},
      {"gameTime", "10", true},
      {"gameTime", "600", true},
      {"gameTime", "601", false},
      {"bulletRounds", "100000", false},
      {"bulletRounds", "12", true},
      {"bulletDamage", "1e39", false},
      {"fingerPlayerMovementSpeed", "1e39", false},
      {"fingerPlayerMovementSpeed", "-1", false},
      {"bulletShootInterval", "0", false},
  };
  for (const Case& c : cases) {
    const engine::Result<> applied = Simulator::ApplySetting(c.name, c.value);
    EXPECT_EQ(applied.has_value(), c.ok)
        << c.name << "=" << c.value << ": " << (applied ? "accepted" : applied.error());
  }
  EXPECT_EQ(GameConstants::Instance()->gameTime, 600);
  EXPECT_EQ(GameConstants::Instance()->bulletRounds, 12);
  EXPECT_FLOAT_EQ(GameConstants::Instance()->bulletDamage, 1.0f);
}

// Each point stops the match clock for its round-over and countdown, so five minutes of play
// with some thirty points take about eight: still a finished match, not a runaway one.
TEST_F(SimulatorTest, ALongMatchWithManyPointsIsPlayedToTheEnd) {
  options_.settings = {{"gameTime", "300"}};
  const auto r = Simulator::PlayMatch(0, Simulator::MatchSeed(0, 0), options_);
  EXPECT_TRUE(r.finished);
  EXPECT_GT(r.fingerScore + r.footScore, 20);
  EXPECT_GT(r.frames, (300 + 120) * 60);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

}  // namespace
