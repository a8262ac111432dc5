/*
 * Checks that a click on a Splash leaves an active copy of its hidden picture at the pointer,
 * turned about z by a random whole number of degrees. The tests move the pointer, run a frame,
 * trigger the click and then examine the newest child of the expected parent. One test uses plain
 * transforms and many clicks to judge the spread of angles, and another uses a laid-out canvas to
 * judge the place on screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Quat.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "screens/Splash.h"
#include "tests/game/GameFixture.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;

// The area with the Splash and the hidden picture are siblings under the canvas. The picture
// starts inactive, so a visible copy shows that the click activated the copy and not the original.
class SplashTest : public gametest::GameFixture {
 protected:
  void SetUp() override {
    BuildScene([&](Engine& e, Scene&) {
      canvas = &e.CreateObject("Canvas");
      canvas->transform().SetPosition({40, 30, 0});  // the copies' place is not relative to it
      image = &e.CreateObject("Blot", canvas->transform());
      image->SetActive(false);
      GameObject& area = e.CreateObject("SplashArea", canvas->transform());
      splash = &area.AddComponent<Splash>();
      splash->image = image;
    });
  }

  // Must come before clicked(): the frame lets the input system take in the move.
  void PointerAt(Vec2 p) {
    engine().GetSystem<engine::Input>()->MovePointer(p);
    RunFrames(1);
  }

  GameObject* canvas = nullptr;
  GameObject* image = nullptr;
  Splash* splash = nullptr;
};

TEST_F(SplashTest, EachClickLeavesOneVisibleCopyAtThePointerTurnedByWholeDegrees) {
  // Two children exist at the start, the picture and the area, so the copy from click n is child 2
  // + n.
  const int before = canvas->transform().childCount();
  std::set<int> degreesSeen;
  constexpr int kClicks = 300;
  for (int n = 0; n < kClicks; ++n) {
    const Vec2 p{static_cast<float>(10 + n), static_cast<float>(1900 - 3 * n)};
    PointerAt(p);
    splash->clicked();
    ASSERT_EQ(canvas->transform().childCount(), before + n + 1);
    GameObject& copy = canvas->transform().GetChild(before + n)->gameObject();
    EXPECT_NE(&copy, image);
    EXPECT_TRUE(copy.activeSelf());
    EXPECT_EQ(copy.transform().position(), Vec3(p.x, p.y, 0));

    const float z = copy.transform().eulerAngles().z;
    // The remainder folds a full turn back to zero: a z of 359.9999 rounds to 360 and counts as 0.
    const int degrees = static_cast<int>(std::lround(z)) % 360;
    EXPECT_NEAR(z, std::round(z), 1e-3f) << z;
    // The whole rotation is compared because z alone would not reveal a tilt about x or y.
    EXPECT_TRUE(engine::Quat::ApproxEqual(
        copy.transform().rotation(), engine::Quat::Euler(0, 0, static_cast<float>(degrees)), 1e-5f))
        << z;
    degreesSeen.insert(degrees);
  }
  // Every copy stays: nothing here removes them.
  for (int n = 0; n < kClicks; ++n)
    EXPECT_TRUE(canvas->transform().GetChild(before + n)->gameObject().activeSelf());
  EXPECT_FALSE(image->activeSelf());
  // Drawn over the whole range 0..359.
  EXPECT_GE(*degreesSeen.begin(), 0);
  EXPECT_LE(*degreesSeen.rbegin(), 359);
  EXPECT_LT(*degreesSeen.begin(), 20);
  EXPECT_GT(*degreesSeen.rbegin(), 340);
  // With even draws, 300 clicks give a little over 200 different values out of 360, so 150 leaves
  // ample room. Missing all of 0..19 would happen less than once in ten million runs.
  EXPECT_GT(degreesSeen.size(), 150u);
}

// A UI picture on a scaled canvas lands where the pointer is, and stays there frame after frame.
TEST_F(SplashTest, ACopyOfAUiPictureLandsUnderThePointer) {
  engine::Image* mark = nullptr;
  engine::RectTransform* panel = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    engine::Canvas& ui = engine::UiBuilder::CreateCanvas(e, "Ui");
    panel = &engine::UiBuilder::CreateRect(ui.transform(), "Panel", {100, -50}, {800, 800});
    mark = &engine::UiBuilder::CreateImage(panel->transform(), "Mark", {}, {40, 40});
    mark->gameObject().SetActive(false);
    auto& s = panel->gameObject().AddComponent<Splash>();
    s.image = &mark->gameObject();
    splash = &s;
  });
  RunFrames(1);
  for (const Vec2 p : {Vec2{300, 700}, Vec2{820, 1500}}) {
    PointerAt(p);
    splash->clicked();
    // The copy is placed under the parent of the Splash's own object, not beside the picture, so
    // it is looked up as the last child of the panel's parent.
    GameObject& copy = panel->transform()
                           .parent()
                           ->GetChild(panel->transform().parent()->childCount() - 1)
                           ->gameObject();
    RunFrames(2);
    const auto corners = copy.GetComponent<engine::RectTransform>()->GetScreenCorners();
    // Corners 0 and 2 are opposite, so their midpoint is the centre whatever angle the copy was
    // given.
    const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    EXPECT_NEAR(centre.x, p.x, 0.5f);
    EXPECT_NEAR(centre.y, p.y, 0.5f);
  }
}

TEST_F(SplashTest, IsBoundByName) {
  EXPECT_TRUE(splash->CallOperation("clicked"));
  // The picture, the area and the one new copy make 3.
  EXPECT_EQ(canvas->transform().childCount(), 3);
}

}  // namespace
