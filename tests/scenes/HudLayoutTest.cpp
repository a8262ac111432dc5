/*
 * Loads real matches and measures where controls, bars, rounds and fighters end up, comparing them
 * as rectangles in screen units. The BoxOf overloads bring both worlds to that common form: UI
 * rectangles through their screen corners, field pictures through the camera. Tests that go
 * through several cases load a fresh match for each, so objects are looked up after the load and
 * not kept between cases. The remaining tests cover the finger stick's visibility and touch
 * behaviour, and the result line of the game over screen, which needs no scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <tuple>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/Bullet.h"
#include "match/GameConstants.h"
#include "screens/GameOverScreen.h"
#include "tests/match/MatchFixture.h"
#include "tests/scenes/UiClicks.h"

namespace {

using gametest::UiObject;

// A rectangle in screen units (from the bottom left).
struct ScreenBox {
  // The order matters, as boxes are built by position: left, bottom, right, top. Both tests below
  // expect left <= right and bottom <= top.
  float left, bottom, right, top;

  // Strict comparisons: boxes that only share an edge do not overlap. With x 0..10 and 10..20, the
  // check 10 < 10 fails, so the answer is false.
  bool Overlaps(const ScreenBox& o) const {
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
  }
  // Edges may coincide here, so a box contains itself. A cover exactly as large as a button counts
  // as hidden whole.
  bool Contains(const ScreenBox& o) const {
    return left <= o.left && o.right <= right && bottom <= o.bottom && o.top <= top;
  }
};

// Lets a failed expectation print the box's numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const ScreenBox& b) {
  return out << "x " << b.left << ".." << b.right << ", y " << b.bottom << ".." << b.top;
}

// Opposite corners are enough for an upright rectangle: corner 0 gives left and bottom, corner 2
// gives right and top.
ScreenBox BoxOf(const engine::RectTransform& rect) {
  const auto corners = rect.GetScreenCorners();
  return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}

// Projects the two extreme corners of the world bounds, then sorts each axis again, so left <=
// right and bottom <= top hold whichever way the camera maps them.
ScreenBox BoxOf(const engine::Camera& camera, const engine::Renderer& picture) {
  const engine::Bounds b = picture.bounds();
  const engine::Vec3 low = camera.WorldToScreenPoint(b.min());
  const engine::Vec3 high = camera.WorldToScreenPoint(b.max());
  return {std::min(low.x, high.x), std::min(low.y, high.y), std::max(low.x, high.x),
          std::max(low.y, high.y)};
}

// Where the match's pieces sit on the field while it is played.
class HudLayoutTest : public gametest::MatchFixture {
 protected:
  // The view: 10.8 × 19.2 units; the score strip covers its top 1.4 units.
  static constexpr float kHalfWidth = 5.4f;
  // The view is centred on zero, so its top edge is at 19.2 / 2 = 9.6, and the strip takes 1.4 of
  // that: rounds must stay under 8.2.
  static constexpr float kBelowStrip = 9.6f - 1.4f;

  // A missing stick gives -1, which fails both kinds of check made on it, above 0.1 and equal to
  // 0, so it cannot pass for a hidden one.
  float StickAlpha(const char* stick) {
    engine::GameObject* base = UiObject(engine(), "Canvas", stick);
    EXPECT_NE(base, nullptr) << stick;
    return base ? base->GetComponent<engine::Image>()->color.a : -1;
  }
};

TEST_F(HudLayoutTest, TheLoadedRoundsLieInsideTheFieldAndClearOfTheToeForAnyMagazine) {
  for (int rounds : {1, 5, 9, 12}) {
    SCOPED_TRACE(rounds);
    // Set before LoadMatch, so the match is built with this magazine size.
    GameConstants::Instance()->bulletRounds = rounds;
    LoadMatch(true);
    ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
    match->StartPlaying();
    // Rounds are loaded over time, so positions are read only once the foot reports the full
    // count.
    ASSERT_TRUE(RunUntil([&] { return foot->loadedCount() == static_cast<size_t>(rounds); }, 5));
    RunFrames(1);  // the magazine's fit follows the round count in its late update
    const engine::Vec3 toe = foot->transform().position();
    std::vector<float> xs;
    for (Bullet* bullet : engine().FindObjectsOfType<Bullet>()) {
      // Bullets that are inactive in the hierarchy are not on the field and would spoil the count
      // checked below.
      if (!bullet->gameObject().activeInHierarchy()) continue;
      const engine::Vec3 at = bullet->transform().position();
      xs.push_back(at.x);
      // A round is 0.28 wide: all of it inside the view, under the strip.
      EXPECT_LT(std::abs(at.x) + 0.14f, kHalfWidth) << "round at x " << at.x;
      EXPECT_LT(at.y + 0.14f, kBelowStrip) << "round at y " << at.y;
      // Measured from centre to centre, in world units.
      EXPECT_GT(std::hypot(at.x - toe.x, at.y - toe.y), 1.0f) << "round on the toe";
      EXPECT_NEAR(bullet->transform().lossyScale().x, 1, 1e-4f) << "rounds keep their size";
    }
    // An assertion on the count comes first, as the spacing check would pass with nothing to
    // compare if rounds were missing.
    ASSERT_EQ(xs.size(), static_cast<size_t>(rounds));
    std::sort(xs.begin(), xs.end());
    // After sorting, only neighbours need comparing: five rounds give four gaps. Each must exceed
    // a round's width of 0.28, measured along x alone. A single round has no gap to check.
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
  // The bar is known in pixels and the toe in world units, so the toe's square is projected. A toe
  // at (0, 6) would give the world corners (-0.7, 5.3) and (0.7, 6.7).
  const engine::Vec3 toeLow = camera->WorldToScreenPoint(toe - engine::Vec3{0.7f, 0.7f, 0});
  const engine::Vec3 toeHigh = camera->WorldToScreenPoint(toe + engine::Vec3{0.7f, 0.7f, 0});
  const float left = corners[0].x, right = corners[2].x;
  const float bottom = corners[0].y, top = corners[2].y;
  const bool overlapsX = left < toeHigh.x && right > toeLow.x;
  const bool overlapsY = bottom < toeHigh.y && top > toeLow.y;
  // Rectangles collide only when they overlap on both axes, so the bar may share the toe's height
  // or its column, but not both.
  EXPECT_FALSE(overlapsX && overlapsY)
      << "bar x " << left << ".." << right << ", y " << bottom << ".." << top << "; toe x "
      << toeLow.x << ".." << toeHigh.x << ", y " << toeLow.y << ".." << toeHigh.y;
  const auto width = static_cast<float>(engine().screen().width);
  // Clearing the toe must not be achieved by pushing the bar off the side of the screen.
  EXPECT_LT(right, width);
  EXPECT_GT(left, 0);
}

// The side choice (against the computer) and the tap panel (two players) lie over the dimmed
// field while the fighters wait: no control hides a fighter or the toe's aim chevron, and each
// either clears a cover or hides it whole (a cover's edge peeking from behind a button looks
// unfinished). Checked for two seconds, as the waiting toe may aim.
TEST_F(HudLayoutTest, WaitingPanelsClearTheFightersAndTheChevronAndHideNoCoverByHalf) {
  struct Case {
    bool vsAI;
    UIScreen screen;
    const char* panel;
  };
  for (const Case& c : {Case{true, UIScreen::CharacterSelect, "CharacterSelect"},
                        Case{false, UIScreen::TapHere, "TapHere"}}) {
    SCOPED_TRACE(c.panel);
    // The load replaces the scene, so the camera, covers and pictures below are gathered anew for
    // each case.
    LoadMatch(c.vsAI);
    ASSERT_TRUE(RunUntil([&] { return Shown(c.screen); }, 5));
    auto* camera = engine().FindObjectOfType<engine::Camera>();
    std::vector<const engine::Renderer*> covers;
    for (engine::GameObject* cover : engine().FindGameObjectsWithTag(GameConstants::TAG_COVER))
      covers.push_back(cover->GetComponentInChildren<engine::SpriteRenderer>());
    // A fixed count guards the tag lookup: with no covers found, the loop over them would pass
    // without testing anything.
    ASSERT_EQ(covers.size(), 4u);
    // The name in each pair is only for the failure message. The pictures are taken from the
    // sprite renderers themselves, so the boxes follow what is drawn and not the fighters'
    // origins.
    const std::vector<std::pair<const char*, const engine::Renderer*>> keepClear = {
        {"chevron", engine()
                        .Find("FootPlayer")
                        ->transform()
                        .Find("AimIndicator/Arrow")
                        ->gameObject()
                        .GetComponent<engine::SpriteRenderer>()},
        {"toe", engine()
                    .Find("FootPlayer")
                    ->transform()
                    .Find("Model/Body")
                    ->gameObject()
                    .GetComponent<engine::SpriteRenderer>()},
        {"finger", engine()
                       .Find("FingerPlayer")
                       ->transform()
                       .Find("Model/Body")
                       ->gameObject()
                       .GetComponent<engine::SpriteRenderer>()}};
    engine::GameObject* panel = UiObject(engine(), "Canvas", c.panel);
    ASSERT_NE(panel, nullptr);
    // Twelve samples, ten frames apart, make 120 frames. Every box is computed again in each
    // sample, because the chevron can move between them.
    for (int sample = 0; sample < 12; ++sample) {
      for (engine::Transform* child : panel->transform().children()) {
        const engine::GameObject& control = child->gameObject();
        const auto* rect = control.GetComponent<engine::RectTransform>();
        // The backdrop covers the field on purpose, and hidden children cover nothing. Only direct
        // children of the panel are examined.
        if (!rect || !control.activeInHierarchy() || control.name == "Backdrop") continue;
        const ScreenBox box = BoxOf(*rect);
        for (const auto& [what, picture] : keepClear) {
          const ScreenBox clear = BoxOf(*camera, *picture);
          EXPECT_FALSE(box.Overlaps(clear))
              << control.name << " (" << box << ") over the " << what << " (" << clear << ")";
        }
        for (const engine::Renderer* cover : covers) {
          const ScreenBox block = BoxOf(*camera, *cover);
          // Two outcomes pass: no overlap, or the cover entirely inside the control. Along x, a
          // control at 100..300 may hide a cover at 150..250, but one at 250..350 would stick out
          // and fail.
          EXPECT_TRUE(!box.Overlaps(block) || box.Contains(block))
              << control.name << " (" << box << ") half over a cover (" << block << ")";
        }
      }
      RunFrames(10);
    }
  }
}

// Each bar of the heads-up display has its caption, in the bar's colour and one size for both,
// centred just over it; the finger's is clear of the finger's stick beside it.
TEST_F(HudLayoutTest, EachBarHasItsCaptionCentredJustAboveIt) {
  LoadMatch(false);
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::TapHere); }, 5));
  match->StartPlaying();
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::game); }, 6));
  RunFrames(1);
  // Collected in the loop and compared after it, since the rule is that both captions share a
  // size, whatever that size is.
  std::vector<int> fontSizes;
  for (auto [bar, caption, text] :
       {std::tuple{"Game/FootAmmo", "Game/FootAmmoCaption", "TOE AMMO"},
        std::tuple{"Game/FingerHealth", "Game/FingerHealthCaption", "FINGER HEALTH"}}) {
    SCOPED_TRACE(bar);
    engine::GameObject* barObject = UiObject(engine(), "Canvas", bar);
    engine::GameObject* captionObject = UiObject(engine(), "Canvas", caption);
    ASSERT_NE(barObject, nullptr);
    ASSERT_NE(captionObject, nullptr);
    ASSERT_TRUE(captionObject->activeInHierarchy());
    auto* label = captionObject->GetComponent<engine::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, text);
    const auto* fill =
        barObject->transform().Find("Fill")->gameObject().GetComponent<engine::Image>();
    // The colour is compared with the bar's Fill child, the part that shows the level.
    EXPECT_EQ(label->color, fill->color);
    fontSizes.push_back(label->fontSize);
    const ScreenBox barBox = BoxOf(*barObject->GetComponent<engine::RectTransform>());
    const ScreenBox captionBox = BoxOf(*captionObject->GetComponent<engine::RectTransform>());
    // A few canvas units over the bar (a canvas unit is a screen unit at the reference size).
    EXPECT_GE(captionBox.bottom, barBox.top) << captionBox << " / " << barBox;
    // Together with the check above, this leaves a band of 0 to 10 units: the caption neither
    // touches the bar nor floats away from it.
    EXPECT_LE(captionBox.bottom, barBox.top + 10) << captionBox << " / " << barBox;
    EXPECT_NEAR((captionBox.left + captionBox.right) / 2, (barBox.left + barBox.right) / 2, 1);
    // A width of at least 1 shows that the text was really measured. Otherwise the fit check below
    // would pass for a width of zero.
    EXPECT_GE(label->preferredWidth(), 1);
    EXPECT_LE(label->preferredWidth(), captionBox.right - captionBox.left) << "its words fit";
  }
  EXPECT_EQ(fontSizes[0], fontSizes[1]);
  // The caption's words, not its whole box, beside the round base of the stick.
  engine::GameObject* base = UiObject(engine(), "Canvas", "Game/FingerJoystick/Base");
  ASSERT_NE(base, nullptr);
  const ScreenBox stick = BoxOf(*base->GetComponent<engine::RectTransform>());
  auto* caption =
      UiObject(engine(), "Canvas", "Game/FingerHealthCaption")->GetComponent<engine::Text>();
  const ScreenBox box = BoxOf(*caption->gameObject().GetComponent<engine::RectTransform>());
  const float middle = (box.left + box.right) / 2;
  // Rebuilds the span of the centred words from their measured width. A box at 100..300 with words
  // 120 wide gives 200 - 60 = 140 to 200 + 60 = 260, so empty box margins over the stick do not
  // count.
  const ScreenBox words{middle - caption->preferredWidth() / 2, box.bottom,
                        middle + caption->preferredWidth() / 2, box.top};
  EXPECT_FALSE(words.Overlaps(stick)) << words << " over the stick " << stick;
}

TEST_F(HudLayoutTest, OnlyAHumanSideShowsItsStick) {
  // In a match of two players no side is picked, so humanIsFinger then serves only the trace
  // message. The finger's stick is expected whenever a human plays the finger.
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
      // Starts the match directly, without the two taps the panel asks for.
      match->StartPlaying();
    }
    ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::game); }, 6));
    RunFrames(1);
    // A hidden stick is fully transparent, not switched off, so its alpha must be exactly 0. A
    // stick in use must be clearly above that.
    if (c.fingerStick)
      EXPECT_GT(StickAlpha("Game/FingerJoystick/Base"), 0.1f);
    else
      EXPECT_EQ(StickAlpha("Game/FingerJoystick/Base"), 0);
  }
}

TEST_F(HudLayoutTest, WithoutPresentationTheStickTakesPressesAndItsPicturesWaitUntilDrawnAgain) {
  LoadMatch(true);
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
  gametest::Click(engine(), "Canvas", "CharacterSelect/Finger");
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::game); }, 6));
  RunFrames(1);
  engine::GameObject* area = UiObject(engine(), "Canvas", "Game/FingerJoystick");
  engine::GameObject* base = UiObject(engine(), "Canvas", "Game/FingerJoystick/Base");
  ASSERT_NE(area, nullptr);
  ASSERT_NE(base, nullptr);
  auto* stick = area->GetComponent<engine::Joystick>();
  auto* baseRect = base->GetComponent<engine::RectTransform>();
  // The resting look and place are recorded first, as later checks compare with them both while
  // the picture is held back and after release.
  const float idle = StickAlpha("Game/FingerJoystick/Base");
  const engine::Vec2 rest = baseRect->anchoredPosition;
  // The idle alpha must lie strictly between 0.1 and 1. If it were already 1, the held look
  // checked later could not be told from the idle one.
  ASSERT_GT(idle, 0.1f);
  ASSERT_LT(idle, 1);

  engine().SetPresentation(false);
  auto* input = engine().GetSystem<engine::Input>();
  input->PressPointer(gametest::ScreenCentre(*area));
  RunFrames(2);
  // Input and picture are separate here: the press registers at once, while alpha and position
  // stay at their idle values.
  EXPECT_TRUE(stick->isHeld()) << "the stick takes presses in its area without presentation";
  EXPECT_EQ(StickAlpha("Game/FingerJoystick/Base"), idle);
  EXPECT_EQ(baseRect->anchoredPosition, rest);

  // Drawn again: the very next frame shows the held stick where the thumb went down.
  engine().SetPresentation(true);
  RunFrames(1);
  EXPECT_EQ(StickAlpha("Game/FingerJoystick/Base"), 1);
  // The press was made at the centre of the stick's area, so the base is expected there, within
  // one unit of zero on both axes.
  EXPECT_NEAR(baseRect->anchoredPosition.x, 0, 1);
  EXPECT_NEAR(baseRect->anchoredPosition.y, 0, 1);
  input->ReleasePointer();
  RunFrames(1);
  EXPECT_EQ(StickAlpha("Game/FingerJoystick/Base"), idle);
  // Release must undo both changes, so the next press starts from the same place.
  EXPECT_EQ(baseRect->anchoredPosition, rest);
}

// PlayerResult is called without an object, so no engine or fixture is needed. The score is judged
// from the human's side: 1:3 is "YOU LOSE" for the finger and "YOU WIN!" for the foot, while equal
// scores, 0:0 included, give "DRAW" to either.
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
