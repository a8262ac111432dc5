#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "match/Bullet.h"
#include "screens/GameOverScreen.h"
#include "tests/match/MatchFixture.h"
#include "tests/scenes/UiClicks.h"

namespace {

using gametest::UiObject;

// Where the match's pieces sit on the field while it is played.
class HudLayoutTest : public gametest::MatchFixture {
 protected:
  // The view: 10.8 × 19.2 units; the score strip covers its top 1.4 units.
  static constexpr float kHalfWidth = 5.4f;
  static constexpr float kBelowStrip = 9.6f - 1.4f;

  float StickAlpha(const char* stick) {
    engine::GameObject* base = UiObject(engine(), "Canvas", stick);
    EXPECT_NE(base, nullptr) << stick;
    return base ? base->GetComponent<engine::Image>()->color.a : -1;
  }
};

TEST_F(HudLayoutTest, TheLoadedRoundsLieInsideTheFieldAndClearOfTheToeForAnyMagazine) {
  for (int rounds : {1, 5, 9, 12}) {
    SCOPED_TRACE(rounds);
    GameConstants::Instance()->bulletRounds = rounds;
    LoadMatch(true);
    ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
    match->StartPlaying();
    ASSERT_TRUE(RunUntil([&] { return foot->loadedCount() == static_cast<size_t>(rounds); }, 5));
    RunFrames(1);  // the magazine's fit follows the round count in its late update
    const engine::Vec3 toe = foot->transform().position();
    std::vector<float> xs;
    for (Bullet* bullet : engine().FindObjectsOfType<Bullet>()) {
      if (!bullet->gameObject().activeInHierarchy()) continue;
      const engine::Vec3 at = bullet->transform().position();
      xs.push_back(at.x);
      // A round is 0.28 wide: all of it inside the view, under the strip.
      EXPECT_LT(std::abs(at.x) + 0.14f, kHalfWidth) << "round at x " << at.x;
      EXPECT_LT(at.y + 0.14f, kBelowStrip) << "round at y " << at.y;
      EXPECT_GT(std::hypot(at.x - toe.x, at.y - toe.y), 1.0f) << "round on the toe";
      EXPECT_NEAR(bullet->transform().lossyScale().x, 1, 1e-4f) << "rounds keep their size";
    }
    ASSERT_EQ(xs.size(), static_cast<size_t>(rounds));
    std::sort(xs.begin(), xs.end());
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i] - xs[i - 1], 0.28f) << "overlapping";
  }
}

TEST_F(HudLayoutTest, TheAmmunitionBarIsClearOfTheToe) {
  LoadMatch(true);
  engine::GameObject* bar = UiObject(engine(), "Canvas", "Game/FootAmmo");
  ASSERT_NE(bar, nullptr);
  // The toe's picture spans about ±0.7 units round its place; both in screen pixels.
  const auto corners = bar->GetComponent<engine::RectTransform>()->GetScreenCorners();
  auto* camera = engine().FindObjectOfType<engine::Camera>();
  const engine::Vec3 toe = foot->transform().position();
  const engine::Vec3 toeLow = camera->WorldToScreenPoint(toe - engine::Vec3{0.7f, 0.7f, 0});
  const engine::Vec3 toeHigh = camera->WorldToScreenPoint(toe + engine::Vec3{0.7f, 0.7f, 0});
  const float left = corners[0].x, right = corners[2].x;
  const float bottom = corners[0].y, top = corners[2].y;
  const bool overlapsX = left < toeHigh.x && right > toeLow.x;
  const bool overlapsY = bottom < toeHigh.y && top > toeLow.y;
  EXPECT_FALSE(overlapsX && overlapsY)
      << "bar x " << left << ".." << right << ", y " << bottom << ".." << top << "; toe x "
      << toeLow.x << ".." << toeHigh.x << ", y " << toeLow.y << ".." << toeHigh.y;
  const auto width = static_cast<float>(engine().screen().width);
  EXPECT_LT(right, width);
  EXPECT_GT(left, 0);
}

TEST_F(HudLayoutTest, OnlyAHumanSideShowsItsStick) {
  struct Case {
    bool vsAI;
    bool humanIsFinger;
    bool fingerStick;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "vsAI " << c.vsAI << ", finger " << c.humanIsFinger);
    LoadMatch(c.vsAI);
    if (c.vsAI) {
      ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
      gametest::Click(engine(), "Canvas",
                      c.humanIsFinger ? "CharacterSelect/Finger" : "CharacterSelect/Toe");
    } else {
      ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::TapHere); }, 5));
      match->StartPlaying();
    }
    ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::game); }, 6));
    RunFrames(1);
    if (c.fingerStick)
      EXPECT_GT(StickAlpha("Game/FingerJoystick/Base"), 0.1f);
    else
      EXPECT_EQ(StickAlpha("Game/FingerJoystick/Base"), 0);
  }
}

TEST(GameOverScreenTest, TellsTheHumanWhetherTheyWon) {
  struct Case {
    bool humanIsFinger;
    int finger, foot;
    const char* line;
  } cases[] = {{true, 3, 1, "YOU WIN!"},  {true, 1, 3, "YOU LOSE"}, {false, 1, 3, "YOU WIN!"},
               {false, 3, 1, "YOU LOSE"}, {false, 2, 2, "DRAW"},    {true, 0, 0, "DRAW"}};
  for (const Case& c : cases)
    EXPECT_STREQ(GameOverScreen::PlayerResult(c.humanIsFinger, c.finger, c.foot), c.line)
        << c.humanIsFinger << " " << c.finger << ":" << c.foot;
}

}  // namespace
