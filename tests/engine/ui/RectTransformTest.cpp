/*
 * Checks where rectangles land on the screen, given their anchors, pivot, offsets, parent scale,
 * canvas scaling and camera. The expected numbers assume a 1080 × 1920 screen with its centre at
 * 540, 960, unless a test sets another size. Screen corners and scale factors are read straight
 * after fields change, with no frame in between. World positions of a Transform are read after a
 * frame has run, since that is when it and the rectangle are brought into step.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::UiBuilder;
using engine::Vec2;

class RectTransformTest : public uitest::UiFixture {};

// The rectangle's screen extent, from its corners.
Rect ScreenRect(const RectTransform& rt) {
  // Corner 0 is the bottom left and corner 2 the top right. Two opposite corners give the extent
  // only while the rectangle is not rotated.
  const std::array<Vec2, 4> c = rt.GetScreenCorners();
  return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

// Compares the four edges, so an error in position or size shows up. A failure is reported at
// these lines and not at the caller's, so the label has to identify the case.
void ExpectRect(const Rect& actual, const Rect& expected, const char* label) {
  EXPECT_NEAR(actual.xMin(), expected.xMin(), 1e-3f) << label;
  EXPECT_NEAR(actual.yMin(), expected.yMin(), 1e-3f) << label;
  EXPECT_NEAR(actual.xMax(), expected.xMax(), 1e-3f) << label;
  EXPECT_NEAR(actual.yMax(), expected.yMax(), 1e-3f) << label;
}

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectangleInTheCanvas) {
  struct Case {
    const char* label;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect screen;  // x, y of the bottom left, width, height
  };
  // The anchors pick a point or span of the canvas, the position offsets the pivot from it, and
  // sizeDelta is added to the span. Top right: 1080 − 10 = 1070 is the right edge, less 100 gives
  // 970. Stretched: 1080 − 40 = 1040 wide, leaving 20 on each side. Pivot off centre: the top left
  // is at 640, 910, so the bottom is 910 − 40 = 870.
  const Case cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {200, 100},
       {440, 910, 200, 100}},
      {"bottom left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
      {"top right, pivot at its corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {100, 100},
       {970, 1810, 100, 100}},
      {"stretched with a margin",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -40},
       {20, 20, 1040, 1880}},
      {"a bar along the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}, {0, 1720, 1080, 200}},
      {"pivot off centre moves with the position",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 1},
       {100, -50},
       {80, 40},
       {640, 870, 80, 40}},
  };
  engine::Canvas& canvas = UiBuilder::CreateCanvas(engine());
  for (const Case& c : cases) {
    RectTransform& rt = UiBuilder::CreateRect(canvas.transform(), c.label);
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.position;
    rt.sizeDelta = c.sizeDelta;
    ExpectRect(ScreenRect(rt), c.screen, c.label);
    EXPECT_NEAR(rt.rect().width, c.screen.width, 1e-3f) << c.label;
  }
}

TEST_F(RectTransformTest, AChildIsPlacedInItsParentsRectangleAndScaledAboutThePivot) {
  engine::Canvas& canvas = UiBuilder::CreateCanvas(engine());
  RectTransform& parent = UiBuilder::CreateRect(canvas.transform(), "Parent", {0, 0}, {400, 200});
  RectTransform& child = UiBuilder::CreateRect(parent.transform(), "Child", {-10, 0}, {50, 50});
  child.anchorMin = child.anchorMax = {1, 0.5f};
  child.pivot = {1, 0.5f};
  // Parent spans 340..740 × 860..1060; the child hugs its right edge, 10 in.
  ExpectRect(ScreenRect(child), {680, 935, 50, 50}, "unscaled");

  // Distances from 540, 960 double: the left edge goes from 140 to 280 away, giving 820, and the
  // bottom from 25 to 50 below, giving 910.
  parent.transform().SetLocalScale({2, 2, 1});
  // Everything doubles about the parent's pivot, the canvas centre.
  ExpectRect(ScreenRect(child), {820, 910, 100, 100}, "parent scaled 2");
}

// In sequence on one canvas, each case changing one input of the last: the factor follows each.
TEST_F(RectTransformTest, TheScalerFitsTheReferenceToTheScreen) {
  struct Case {
    int width, height;
    float match;
    engine::Vec2 reference;
    float scale;
  };
  const engine::Vec2 portrait{1080, 1920};
  // Match 0 uses the width ratio and match 1 the height ratio: 1080 / 1920 = 0.5625 in the fourth
  // case. In between, the two are blended as powers, so opposite ratios of 2 and 0.5 cancel out at
  // one half.
  const Case cases[] = {
      {1080, 1920, 0, portrait, 1},   {540, 960, 0, portrait, 0.5f},
      {2160, 1920, 0, portrait, 2},   {1080, 1080, 1, portrait, 0.5625f},
      {2160, 960, 0.5f, portrait, 1},  // √(2 × 0.5)
      {2160, 960, 0, portrait, 2},    {2160, 960, 0, {540, 960}, 4},
      {2160, 960, 1, {540, 960}, 1},
  };
  engine::Canvas& canvas = UiBuilder::CreateCanvas(engine());
  auto* scaler = canvas.GetComponent<engine::CanvasScaler>();
  ASSERT_NE(scaler, nullptr);
  for (const Case& c : cases) {
    engine().screen().width = c.width;
    engine().screen().height = c.height;
    scaler->matchWidthOrHeight = c.match;
    scaler->referenceResolution = c.reference;
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f)
        << c.width << "x" << c.height << " match " << c.match << " reference " << c.reference.x;
    // Canvas size is in canvas units, so multiplied by the factor it must give back the screen's
    // width in pixels.
    EXPECT_NEAR(canvas.size().x * canvas.scaleFactor(), static_cast<float>(c.width), 1e-2f);
  }
  // Switching the mode uses the constant factor at once.
  scaler->uiScaleMode = engine::CanvasScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 3;
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 3);
}

TEST_F(RectTransformTest, OnAHalfSizedScreenCanvasUnitsAreHalfPixels) {
  engine().screen().width = 540;
  engine().screen().height = 960;
  engine::Canvas& canvas = UiBuilder::CreateCanvas(engine());
  RectTransform& rt = UiBuilder::CreateRect(canvas.transform(), "Box", {100, 0}, {200, 100});
  // Both ratios are 0.5, so the match setting does not matter here. The centre is 270, 480; the
  // offset of 100 becomes 50 pixels, and half the width is another 50.
  ExpectRect(ScreenRect(rt), {270 + 50 - 50, 480 - 25, 100, 50}, "half size");
  EXPECT_NEAR(canvas.size().x, 1080, 1e-3f);
}

TEST_F(RectTransformTest, ScreenPointsOnTheLeftAndBottomEdgesAreInsideAndOnTheOthersOutside) {
  engine::Canvas& canvas = UiBuilder::CreateCanvas(engine());
  // Screen 440..640 × 910..1010.
  RectTransform& rt = UiBuilder::CreateRect(canvas.transform(), "Box", {0, 0}, {200, 100});
  struct Case {
    Vec2 point;
    bool inside;
  };
  const Case cases[] = {
      {{440, 910}, true},   {{639.9f, 1009.9f}, true}, {{540, 960}, true},     {{640, 950}, false},
      {{500, 1010}, false}, {{439.9f, 950}, false},    {{500, 909.9f}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rt.ScreenPointInRectangle(c.point), c.inside) << c.point.x << ", " << c.point.y;

  // A collapsed rectangle contains nothing.
  rt.transform().SetLocalScale({0, 0, 1});
  // Zero scale draws all the corners together at the pivot, which is exactly the point asked
  // about.
  EXPECT_FALSE(rt.ScreenPointInRectangle({540, 960}));
}

TEST_F(RectTransformTest, TheTransformFollowsThePivotAndMovingItMovesTheRectangle) {
  engine::Canvas& canvas = UiBuilder::CreateCanvas(engine());
  RectTransform& rt = UiBuilder::CreateRect(canvas.transform(), "Box", {100, 50}, {200, 100});
  RunFrames(1);
  // On an overlay canvas world units are screen pixels.
  const engine::Vec3 world = rt.transform().position();
  EXPECT_NEAR(world.x, 640, 1e-3f);
  EXPECT_NEAR(world.y, 1010, 1e-3f);

  rt.transform().SetPosition({670, 990, 0});
  RunFrames(1);
  // The move from 640, 1010 to 670, 990 is 30 right and 20 down, so the position goes from 100, 50
  // to 130, 30.
  EXPECT_NEAR(rt.anchoredPosition.x, 130, 1e-3f);
  EXPECT_NEAR(rt.anchoredPosition.y, 30, 1e-3f);
  ExpectRect(ScreenRect(rt), {570, 940, 200, 100}, "moved by its Transform");

  // And the other way: a new anchoredPosition carries the Transform along, also when the
  // Transform's scale changes in the same frame (as a carousel lays out its cards).
  rt.anchoredPosition = {0, 0};
  rt.transform().SetLocalScale({1.5f, 1.5f, 1});
  RunFrames(1);
  EXPECT_NEAR(rt.anchoredPosition.x, 0, 1e-3f);
  EXPECT_NEAR(rt.transform().position().x, 540, 1e-3f);

  // Moved under a parent with other anchors, keeping its place on the screen.
  RectTransform& corner = UiBuilder::CreateRect(canvas.transform(), "Corner", {50, 50}, {300, 300});
  corner.anchorMin = corner.anchorMax = {0, 0};
  RunFrames(1);
  rt.transform().SetParent(&corner.transform(), true);
  RunFrames(1);
  // The rectangle is still centred on 540, 960 and scaled by 1.5, so it is 300 × 150 and starts at
  // 540 − 150 and 960 − 75.
  ExpectRect(ScreenRect(rt), {390, 885, 300, 150}, "re-parented");
}

TEST_F(RectTransformTest, ACameraCanvasCoversItsCamerasPartOfTheScreen) {
  auto& eye = engine().CreateObject("UI Camera");
  eye.transform().SetPosition({0, 0, -10});
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.rect = {0.5f, 0, 0.5f, 1};  // the right half of the screen
  engine::Canvas& canvas = UiBuilder::CreateCanvas(engine());
  canvas.renderMode = engine::CanvasRenderMode::ScreenSpaceCamera;
  canvas.worldCamera = &camera;
  canvas.planeDistance = 5;
  auto* scaler = canvas.GetComponent<engine::CanvasScaler>();
  // The camera's part is 540 × 1920; fitting the width would give a scale of 0.5 and halve the
  // box.
  scaler->matchWidthOrHeight = 1;  // fit the height: scale 1

  RectTransform& rt = UiBuilder::CreateRect(canvas.transform(), "Box", {0, 0}, {100, 100});
  // The right half is centred on 810, 960, and the box reaches 50 to each side. The screen's own
  // centre at 540 is therefore outside it.
  ExpectRect(ScreenRect(rt), {760, 910, 100, 100}, "centre of the right half");
  EXPECT_TRUE(rt.ScreenPointInRectangle({810, 960}, &camera));
  EXPECT_FALSE(rt.ScreenPointInRectangle({540, 960}, &camera));

  RunFrames(1);
  // The canvas stands in front of the camera, its Transform in world units.
  const engine::Vec3 world = canvas.transform().position();
  EXPECT_NEAR(world.x, 0, 1e-3f);
  // The camera is at z −10 and the plane 5 in front of it.
  EXPECT_NEAR(world.z, -5, 1e-3f);
  const engine::Vec3 box = rt.transform().position();
  EXPECT_NEAR(box.y, 0, 1e-3f);
}

}  // namespace
