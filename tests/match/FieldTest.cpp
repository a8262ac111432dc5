#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/render/Camera.h"
#include "match/FingerPlayerAI.h"
#include "match/FootPlayerAI.h"
#include "scenes/FieldBorders.h"
#include "tests/match/MatchFixture.h"
#include "tests/scenes/UiClicks.h"

namespace {

using engine::Key;

// The arena pictures paint the field's outer line 0.4 units in from the view's sides, 0.08 thick.
constexpr float kPaintedLineInside = 5.4f - 0.48f;
// Running moves the transform, and Box2D pushes an overlap out over a few steps: the frame the
// finger meets a wall its collider may sink this far in (units) before it is pushed back.
constexpr float kSlop = 0.12f;

// A two-player match with the finger's human on the keyboard and the toe's human idle.
class FieldTest : public gametest::MatchFixture {
 protected:
  void StartTwoPlayerMatch() {
    LoadMatch(false);
    RunSeconds(3.1f);
    match->CheckReady();
    match->CheckReady();
    ASSERT_TRUE(RunUntil([&] { return match->AIActive; }, 5));
  }

  engine::Input& input() { return *engine().GetSystem<engine::Input>(); }
  float FingerRadius() const { return finger->GetComponent<engine::CircleCollider2D>()->radius(); }

  // Holds `keys` until `done` or `seconds`, checking the field after every frame.
  template <class F>
  bool Hold(const std::vector<Key>& keys, float seconds, F done) {
    for (Key key : keys) input().KeyDown(key);
    RunFrames(1);
    const bool held = RunUntil(
        [&] {
          ExpectInsideTheField();
          return HasFailure() || done();
        },
        seconds);
    for (Key key : keys) input().KeyUp(key);
    RunFrames(1);
    return held;
  }

  // The world y of a HUD piece's bottom (`top` false) or top edge.
  float HudEdge(const char* path, bool top) {
    engine::GameObject* piece = gametest::UiObject(engine(), "Canvas", path);
    EXPECT_NE(piece, nullptr) << path;
    if (!piece) return 0;
    // Corners from the bottom left; screen y grows upwards.
    const auto corners = piece->GetComponent<engine::RectTransform>()->GetScreenCorners();
    return engine::Camera::main(engine())->ScreenToWorldPoint({0, corners[top ? 2 : 0].y, 0}).y;
  }

  // The field's top and bottom as the HUD leaves them: below the score strip and the toe's
  // ammunition, above the finger's health.
  void MeasureHud() {
    hudLow_ = std::min({HudEdge("ScoreBoard/Strip", false), HudEdge("Game/FootAmmo", false),
                        HudEdge("Game/FootAmmoCaption", false)});
    hudHigh_ =
        std::max(HudEdge("Game/FingerHealth", true), HudEdge("Game/FingerHealthCaption", true));
  }

  void ExpectInsideTheField() {
    const engine::Vec3 at = finger->transform().position();
    const float r = FingerRadius();
    EXPECT_GE(at.x - r, -kPaintedLineInside - kSlop) << at.x << ", " << at.y;
    EXPECT_LE(at.x + r, kPaintedLineInside + kSlop) << at.x << ", " << at.y;
    EXPECT_GE(at.y - r, hudHigh_ - kSlop) << "under the health bar: " << at.x << ", " << at.y;
    EXPECT_LE(at.y + r, hudLow_ + kSlop) << "under the top HUD: " << at.x << ", " << at.y;
  }

  float hudLow_ = 0;
  float hudHigh_ = 0;
};

TEST_F(FieldTest, TheHumanFingerReachingTheIdleToeScores) {
  struct Route {
    const char* name;
    std::vector<std::vector<Key>> legs;  // each leg held until the finger stops or scores
  };
  const std::vector<Route> routes = {
      {"straight up", {{Key::UpArrow}}},
      {"round the left side, then along the top",
       {{Key::LeftArrow}, {Key::UpArrow}, {Key::RightArrow}}},
      {"up the right side, then diagonally in",
       {{Key::RightArrow}, {Key::UpArrow}, {Key::LeftArrow, Key::UpArrow}}},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    StartTwoPlayerMatch();
    MeasureHud();
    for (const auto& leg : route.legs) {
      if (match->FingerPlayerScore() > 0) break;
      // Each leg runs until the finger is blocked (it has not moved for a frame) or scores.
      engine::Vec3 last = finger->transform().position();
      Hold(leg, 8, [&] {
        const engine::Vec3 now = finger->transform().position();
        const bool stopped = (now - last).Magnitude() < 1e-4f;
        last = now;
        return stopped || match->FingerPlayerScore() > 0;
      });
    }
    EXPECT_EQ(match->FingerPlayerScore(), 1);
    EXPECT_EQ(match->FootPlayerScore(), 0);
  }
}

TEST_F(FieldTest, HoldingEachDirectionForTenSecondsKeepsTheFingerOnTheField) {
  const std::vector<std::vector<Key>> directions = {{Key::UpArrow},
                                                    {Key::DownArrow},
                                                    {Key::LeftArrow},
                                                    {Key::RightArrow},
                                                    {Key::UpArrow, Key::LeftArrow},
                                                    {Key::UpArrow, Key::RightArrow},
                                                    {Key::DownArrow, Key::LeftArrow},
                                                    {Key::DownArrow, Key::RightArrow}};
  StartTwoPlayerMatch();
  MeasureHud();
  EXPECT_LE(fieldborders::kTop, hudLow_ + 1e-3f);
  EXPECT_GE(fieldborders::kBottom, hudHigh_ - 1e-3f);
  for (const auto& keys : directions) {
    SCOPED_TRACE(std::to_string(&keys - directions.data()));
    Hold(keys, 10, [] { return false; });
  }
}

TEST_F(FieldTest, TheComputerFingerStaysOnTheFieldToo) {
  LoadMatch(true);
  RunSeconds(3.1f);
  finger->GetComponent<FingerPlayerAI>()->SetEnabled(true);
  foot->GetComponent<FootPlayerAI>()->SetEnabled(true);
  match->StartPlaying();
  MeasureHud();
  const double end = engine().time().time + 40;
  while (engine().time().time < end) {
    RunFrames(1);
    ExpectInsideTheField();
    if (HasFailure()) break;
  }
  EXPECT_GT(match->FingerPlayerScore() + match->FootPlayerScore(), 0);
}

TEST_F(FieldTest, TheComputerToeScoresOnAFingerHeldInAnyCorner) {
  // Against the computer toe, the human finger runs into a corner and stays there (its keys held
  // the whole match, so it runs back after each point): no corner is out of the toe's reach.
  struct Corner {
    const char* name;
    Key across, upOrDown;
  };
  const Corner corners[] = {{"top left", Key::LeftArrow, Key::UpArrow},
                            {"top right", Key::RightArrow, Key::UpArrow},
                            {"bottom left", Key::LeftArrow, Key::DownArrow},
                            {"bottom right", Key::RightArrow, Key::DownArrow}};
  for (const Corner& corner : corners) {
    SCOPED_TRACE(corner.name);
    LoadMatch(true);
    ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
    gametest::Click(engine(), "Canvas", "CharacterSelect/Finger");
    ASSERT_TRUE(RunUntil([&] { return match->AIActive; }, 5));
    MeasureHud();
    input().KeyDown(corner.across);
    input().KeyDown(corner.upOrDown);
    // Held for the whole match, the finger sits in its corner from a few seconds in (up a side
    // wall it slides at the diagonal's upward speed only).
    RunSeconds(8);
    const engine::Vec3 at = finger->transform().position();
    EXPECT_GT(std::abs(at.x), kPaintedLineInside - FingerRadius() - 0.05f);
    EXPECT_GT(std::abs(at.y), 6.0f);
    RunUntil([&] { return match->FootPlayerScore() > 0 || Shown(UIScreen::gameOver); },
             static_cast<float>(GameConstants::Instance()->gameTime));
    input().KeyUp(corner.across);
    input().KeyUp(corner.upOrDown);
    EXPECT_GT(match->FootPlayerScore(), 0) << "at " << at.x << ", " << at.y;
    EXPECT_EQ(match->FingerPlayerScore(), 0);
  }
}

}  // namespace
