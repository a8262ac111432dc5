#include "match/Difficulty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "match/FingerPlayerAI.h"
#include "match/FootPlayerAI.h"
#include "scenes/GameSetup.h"
#include "tests/match/MatchFixture.h"

namespace {

class DifficultyTest : public gametest::MatchFixture {
 protected:
  struct Shot {
    double time;          // seconds of engine time
    float sidewaysError;  // world units at the finger's height, from the aim
  };
  struct Trace {
    std::vector<double> aimStarts;  // when the aim began to move
    std::vector<Shot> shots;
  };

  struct Scales {
    float pause;
    float error;
  };
  // The computer toe alone against a finger that stands still, for `seconds` of live play;
  // `level` is applied to it first unless it is empty (the toe as it was before difficulties),
  // then `scales` if given.
  Trace PlayToe(std::optional<Difficulty::Level> level, float seconds,
                std::optional<Scales> scales = std::nullopt) {
    // A fresh engine each time, so every trace starts from the same clock and the same draws.
    engine_.reset();
    auto clock = std::make_unique<engine::ManualClock>();
    clock_ = clock.get();
    engine_ = std::make_unique<engine::Engine>(std::move(clock), 12345);
    GameSetupOptions options;
    options.decodeVideo = false;
    options.assetsFolder = ShippedAssetsFolder();
    options.dataFolder = userData_.path();
    InstallGameServices(engine(), options);
    GameConstants::Instance()->bulletRounds = 40;  // no refill inside the window
    GameConstants::Instance()->bulletDamage = 0;   // the finger never falls
    LoadMatch(true);
    // Past the ready overlay, whose end resets the fighters.
    EXPECT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
    finger->GetComponent<FingerPlayerAI>()->SetEnabled(false);
    auto* ai = foot->GetComponent<FootPlayerAI>();
    ai->SetEnabled(true);
    if (level) ai->SetDifficulty(*level);
    if (scales) {
      ai->pauseScale = scales->pause;
      ai->aimErrorScale = scales->error;
    }
    match->AIActive = true;
    foot->StartShooting();
    Trace trace;
    int shots = foot->shotsFired();
    // The aim moves every physics step while aiming (a new error each step) and rests during
    // the pause: the first move after a shot starts the next aim.
    bool paused = true;
    engine::Vec2 rested = foot->shootDirection();
    const double end = engine().time().time + seconds;
    while (engine().time().time < end) {
      RunFrames(1);
      if (paused && foot->shootDirection() != rested) {
        trace.aimStarts.push_back(engine().time().time);
        paused = false;
      }
      if (foot->shotsFired() != shots) {
        paused = true;
        rested = foot->shootDirection();
        shots = foot->shotsFired();
        const engine::Vec2 d = foot->shootDirection();
        // Hits may push the finger: measure from where it is now.
        const engine::Vec3 to = finger->transform().position() - foot->transform().position();
        // The aim is (to.x + error, to.y), normalised.
        trace.shots.push_back({engine().time().time, d.x / d.y * to.y - to.x});
      }
    }
    return trace;
  }
};

TEST_F(DifficultyTest, StoredInThePreferencesAndNormalWhenAbsentOrUnknown) {
  EXPECT_EQ(Difficulty::Stored(engine()), Difficulty::Level::Normal);
  struct Case {
    int32_t stored;
    Difficulty::Level read;
  };
  for (const Case c : {Case{0, Difficulty::Level::Easy}, Case{1, Difficulty::Level::Normal},
                       Case{2, Difficulty::Level::Hard}, Case{3, Difficulty::Level::Normal},
                       Case{-1, Difficulty::Level::Normal}}) {
    engine::Prefs::SetInt(engine(), Difficulty::kPrefsKey, c.stored);
    EXPECT_EQ(Difficulty::Stored(engine()), c.read) << c.stored;
  }
  // Kept across a restart: written to the file, read back by a fresh store.
  Difficulty::Store(engine(), Difficulty::Level::Hard);
  ASSERT_TRUE(engine::Prefs::Save(engine()));
  engine::Prefs::Close(engine());
  EXPECT_EQ(Difficulty::Stored(engine()), Difficulty::Level::Hard);

  EXPECT_EQ(Difficulty::Parse("EASY"), Difficulty::Level::Easy);
  EXPECT_EQ(Difficulty::Parse("hard"), Difficulty::Level::Hard);
  EXPECT_EQ(Difficulty::Parse("medium"), std::nullopt);
}

TEST_F(DifficultyTest, NormalIsTheComputerAsItWas) {
  EXPECT_EQ(Difficulty::PauseScale(Difficulty::Level::Normal), 1.0f);
  EXPECT_EQ(Difficulty::AimErrorScale(Difficulty::Level::Normal), 1.0f);
  const Trace before = PlayToe(std::nullopt, 6);
  const Trace normal = PlayToe(Difficulty::Level::Normal, 6);
  ASSERT_GE(before.shots.size(), 5u);
  ASSERT_EQ(before.shots.size(), normal.shots.size());
  for (size_t i = 0; i < before.shots.size(); ++i) {
    EXPECT_EQ(before.shots[i].time, normal.shots[i].time) << i;
    EXPECT_EQ(before.shots[i].sidewaysError, normal.shots[i].sidewaysError) << i;
  }
}

TEST_F(DifficultyTest, TheComputerFingerRunsSlowerOnEasyAndFasterOnHard) {
  // Normal is the finger as its rules describe it; the levels scale only its running speed,
  // and a human on the finger runs at the tuning's speed whatever the level.
  EXPECT_EQ(Difficulty::RunScale(Difficulty::Level::Normal), 1.0f);
  EXPECT_LT(Difficulty::RunScale(Difficulty::Level::Easy), 1.0f);
  EXPECT_GT(Difficulty::RunScale(Difficulty::Level::Hard), 1.0f);
  for (const auto level :
       {Difficulty::Level::Easy, Difficulty::Level::Normal, Difficulty::Level::Hard}) {
    SCOPED_TRACE(Difficulty::Caption(level));
    LoadMatch(true);
    ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
    auto* ai = finger->GetComponent<FingerPlayerAI>();
    ai->SetDifficulty(level);
    ai->SetEnabled(true);
    foot->GetComponent<FootPlayerAI>()->SetEnabled(false);
    match->AIActive = true;
    RunFrames(2);
    const float speed = GameConstants::Instance()->fingerPlayerMovementSpeed;
    EXPECT_NEAR(finger->lastSpeed().Magnitude(), speed * Difficulty::RunScale(level), 1e-4f);
    // The human's keys move it at the tuning's own speed.
    ai->SetEnabled(false);
    finger->AllowMovement(true);
    engine().GetSystem<engine::Input>()->KeyDown(engine::Key::UpArrow);
    RunFrames(2);
    engine().GetSystem<engine::Input>()->KeyUp(engine::Key::UpArrow);
    EXPECT_NEAR(finger->lastSpeed().Magnitude(), speed, 1e-4f);
  }
}

TEST_F(DifficultyTest, EasyAndHardScaleOnlyThePausesAndTheAimError) {
  // The levels: Easy lengthens and widens, Hard shortens and narrows, and a level sets both.
  EXPECT_GT(Difficulty::PauseScale(Difficulty::Level::Easy), 1.0f);
  EXPECT_GT(Difficulty::AimErrorScale(Difficulty::Level::Easy), 1.0f);
  EXPECT_LT(Difficulty::PauseScale(Difficulty::Level::Hard), 1.0f);
  EXPECT_LT(Difficulty::AimErrorScale(Difficulty::Level::Hard), 1.0f);
  const Trace normal = PlayToe(Difficulty::Level::Normal, 12);
  auto* ai = foot->GetComponent<FootPlayerAI>();
  for (const auto level : {Difficulty::Level::Easy, Difficulty::Level::Hard}) {
    ai->SetDifficulty(level);
    EXPECT_EQ(ai->pauseScale, Difficulty::PauseScale(level));
    EXPECT_EQ(ai->aimErrorScale, Difficulty::AimErrorScale(level));
  }

  // What the scales do, made large enough to tell apart in a few shots.
  const double frame = 1.0 / 60, step = 0.02;
  struct Case {
    const char* name;
    float pause;
    float error;
  };
  for (const Case c : {Case{"as Normal", 1, 1}, Case{"slower, wider", 1.8f, 1.6f},
                       Case{"quicker, narrower", 0.5f, 0.5f}}) {
    SCOPED_TRACE(c.name);
    const Trace t = PlayToe(std::nullopt, 12, Scales{c.pause, c.error});
    ASSERT_GE(t.shots.size(), 8u);
    ASSERT_GE(t.aimStarts.size(), t.shots.size());
    // The first aim draws what Normal's drew: its error is Normal's, scaled.
    EXPECT_NEAR(t.shots[0].sidewaysError, normal.shots[0].sidewaysError * c.error, 2e-3f);
    // Every error lies within the scaled spread of ±1 unit, and the spread is used.
    float widest = 0;
    for (const Shot& shot : t.shots) {
      EXPECT_LE(std::fabs(shot.sidewaysError), c.error + 2e-3f);
      widest = std::fmax(widest, std::fabs(shot.sidewaysError));
    }
    EXPECT_GT(widest, 0.6f * c.error);
    // Aims last 0.2 to 0.5 s at every level; the pauses after the shots are 0.2 to 0.5 s
    // scaled. Both are counted in physics steps and seen in frames.
    const double slack = step + 2 * frame;
    for (size_t i = 0; i < t.shots.size(); ++i) {
      const double aim = t.shots[i].time - t.aimStarts[i];
      EXPECT_GE(aim, 0.2 - slack) << i;
      EXPECT_LE(aim, 0.5 + slack) << i;
      if (i + 1 >= t.aimStarts.size()) continue;
      const double pause = t.aimStarts[i + 1] - t.shots[i].time;
      EXPECT_GE(pause, 0.2 * c.pause - slack) << i;
      EXPECT_LE(pause, 0.5 * c.pause + slack) << i;
    }
  }
}

}  // namespace
