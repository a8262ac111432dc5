/*
 * Checks how an orthographic camera converts between viewport, screen and world points, which
 * boxes it sees, and which camera counts as the main one. The conversion and visibility tests get
 * a single camera from MakeCamera, then change its settings or transform between checks, so later
 * expectations rest on the values left by earlier lines. Their numbers start from a view 10.8 by
 * 19.2 units on a 1080 by 1920 screen. The last test builds three cameras and follows the choice
 * as they are disabled, deactivated and destroyed.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "tests/support/HeadlessFixture.h"

namespace {

using engine::Bounds;
using engine::Camera;
using engine::Quat;
using engine::Rect;
using engine::Vec3;

void ExpectNear(Vec3 actual, Vec3 expected, const std::string& label) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << label;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << label;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << label;
}

class CameraTest : public testsupport::HeadlessFixture {
 protected:
  // A camera at z = −10 looking at the field (the default placement of the game's camera).
  Camera& MakeCamera(Vec3 position = {0, 0, -10}, const char* tag = Camera::kMainCameraTag) {
    Camera* made = nullptr;
    // The callback fills `made` through its reference capture, so it has to run before BuildScene
    // returns; the dereference below relies on that.
    BuildScene([&](engine::Engine& e, engine::Scene&) {
      auto& object = e.CreateObject("Camera");
      object.tag = tag;
      object.transform().SetPosition(position);
      made = &object.AddComponent<Camera>();
    });
    return *made;
  }
};

TEST_F(CameraTest, DefaultViewIsTheFieldAtOneHundredPixelsAUnit) {
  Camera& camera = MakeCamera();
  EXPECT_FLOAT_EQ(camera.aspect(), 1080.0f / 1920.0f);
  // Half the height times the aspect: 9.6 * 0.5625 = 5.4.
  EXPECT_FLOAT_EQ(camera.orthographicHalfWidth(), 5.4f);
  // One unit of world is 100 screen pixels on the reference screen.
  const Vec3 a = camera.WorldToScreenPoint({0, 0, 0});
  const Vec3 b = camera.WorldToScreenPoint({1, 1, 0});
  EXPECT_NEAR(b.x - a.x, 100, 1e-3f);
  EXPECT_NEAR(b.y - a.y, 100, 1e-3f);
}

TEST_F(CameraTest, ViewportAndScreenPointsMapToTheWorld) {
  Camera& camera = MakeCamera();
  struct Case {
    const char* label;
    bool screen;  // else viewport
    Vec3 in;
    Vec3 world;
  };
  // The z of an input point is its distance in front of the camera, not a world z: from z = -10,
  // 10 lands on 0 and 5 on -5. Points off the screen are extrapolated, not clamped: -108 / 1080 =
  // -0.1, and (-0.1 - 0.5) * 10.8 = -6.48.
  const std::vector<Case> cases = {
      {"viewport centre", false, {0.5f, 0.5f, 10}, {0, 0, 0}},
      {"viewport bottom left", false, {0, 0, 10}, {-5.4f, -9.6f, 0}},
      {"viewport top right", false, {1, 1, 10}, {5.4f, 9.6f, 0}},
      {"viewport bottom right, nearer", false, {1, 0, 5}, {5.4f, -9.6f, -5}},
      {"screen origin is the bottom left", true, {0, 0, 10}, {-5.4f, -9.6f, 0}},
      {"screen top right", true, {1080, 1920, 10}, {5.4f, 9.6f, 0}},
      {"screen centre", true, {540, 960, 10}, {0, 0, 0}},
      {"screen bottom right", true, {1080, 0, 10}, {5.4f, -9.6f, 0}},
      {"screen point off the screen", true, {-108, 2112, 10}, {-6.48f, 11.52f, 0}},
  };
  for (const Case& c : cases) {
    const Vec3 world =
        c.screen ? camera.ScreenToWorldPoint(c.in) : camera.ViewportToWorldPoint(c.in);
    ExpectNear(world, c.world, c.label);
    const Vec3 back =
        c.screen ? camera.WorldToScreenPoint(c.world) : camera.WorldToViewportPoint(c.world);
    // For screen cases the tolerance is in pixels; floats near 1920 lie about 1.2e-4 apart, so
    // 1e-4 demands the exact value there.
    ExpectNear(back, c.in, std::string(c.label) + " (back)");
  }
}

TEST_F(CameraTest, ConversionsFollowTheCameraAndItsRectangle) {
  Camera& camera = MakeCamera({2, 3, -10});
  ExpectNear(camera.ViewportToWorldPoint({0.5f, 0.5f, 10}), {2, 3, 0}, "moved camera");

  // Half the field's height: a view 5.4 units wide (the width a scaled backdrop must span).
  camera.orthographicSize = 4.8f;
  // Subtracting the camera's x of 2 leaves the half width, 4.8 * 0.5625 = 2.7.
  EXPECT_NEAR(2 * (camera.ViewportToWorldPoint({1, 1, 10}).x - 2), 5.4f, 1e-4f);
  camera.orthographicSize = 9.6f;

  // The right half of the screen: half as wide, same height.
  camera.rect = Rect(0.5f, 0, 0.5f, 1);
  // 540 / 1920 pixels, which makes the half width 9.6 * 0.28125 = 2.7 in the corner check below.
  EXPECT_FLOAT_EQ(camera.aspect(), 0.28125f);
  EXPECT_EQ(camera.pixelRect(), Rect(540, 0, 540, 1920));
  ExpectNear(camera.ScreenToWorldPoint({810, 960, 10}), {2, 3, 0}, "centre of the half");
  ExpectNear(camera.ScreenToWorldPoint({1080, 1920, 10}), {2 + 2.7f, 3 + 9.6f, 0}, "its corner");

  // Screen pixels are the engine's screen, whatever its size.
  camera.rect = Rect(0, 0, 1, 1);
  // Both sides are halved, so the aspect and the view stay the same, and pixel (540, 960) moves
  // from the screen's centre to its top right corner.
  engine().screen().width = 540;
  engine().screen().height = 960;
  ExpectNear(camera.ScreenToWorldPoint({540, 960, 10}), {2 + 5.4f, 3 + 9.6f, 0}, "small screen");
}

TEST_F(CameraTest, RolledCameraTurnsTheView) {
  Camera& camera = MakeCamera();
  camera.transform().SetRotation(Quat::Euler(0, 0, 90));
  // The view's right edge now lies along the world's up axis.
  ExpectNear(camera.ViewportToWorldPoint({1, 0.5f, 10}), {0, 5.4f, 0}, "right edge");
  ExpectNear(camera.WorldToViewportPoint({0, 5.4f, 0}), {1, 0.5f, 10}, "back");
}

TEST_F(CameraTest, ViewVolumeTestsBoxesAgainstAllSixPlanes) {
  Camera& camera = MakeCamera();
  struct Case {
    const char* label;
    Bounds box;
    bool visible;
  };
  // The second Bounds argument is the full size, so a box reaches half of it each way: -6 + 0.5 =
  // -5.5 misses the edge at -5.4, while 5.9 - 0.5 = 5.4 only touches it and still counts as
  // visible.
  const std::vector<Case> cases = {
      {"inside", Bounds({0, 0, 0}, {1, 1, 0}), true},
      {"larger than the view", Bounds({0, 0, 0}, {100, 100, 100}), true},
      {"past the left edge", Bounds({-6, 0, 0}, {1, 1, 0}), false},
      {"crossing the left edge", Bounds({-5.6f, 0, 0}, {1, 1, 0}), true},
      {"touching the right edge", Bounds({5.9f, 0, 0}, {1, 1, 0}), true},
      {"past the top", Bounds({0, 10.2f, 0}, {1, 1, 0}), false},
      {"crossing the bottom", Bounds({0, -9.9f, 0}, {1, 1, 0}), true},
      {"outside a corner on both axes", Bounds({6, 10.5f, 0}, {1, 1, 0}), false},
      {"behind the camera", Bounds({0, 0, -20}, {1, 1, 1}), false},
      {"closer than the near plane", Bounds({0, 0, -9.8f}, {1, 1, 0}), false},
      {"past the far plane", Bounds({0, 0, 995}, {1, 1, 1}), false},
      {"a flat point at the centre", Bounds({0, 0, 0}, {0, 0, 0}), true},
  };
  for (const Case& c : cases) EXPECT_EQ(camera.IsVisible(c.box), c.visible) << c.label;

  // Turned to look along +x, the field at the origin is level with it, so out of sight.
  camera.transform().SetRotation(Quat::LookRotation({1, 0, 0}));
  // The box is also 10 units to the side, beyond both half extents of the view.
  EXPECT_FALSE(camera.IsVisible(Bounds({0, 0, 0}, {1, 1, 0})));
  EXPECT_TRUE(camera.IsVisible(Bounds({20, 0, -10}, {1, 1, 1})));
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  Camera* untagged = nullptr;
  Camera* first = nullptr;
  Camera* second = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    // Made first and left untagged, so picking by creation order alone would return the wrong
    // camera.
    untagged = &e.CreateObject("Plain").AddComponent<Camera>();
    for (Camera** slot : {&first, &second}) {
      auto& object = e.CreateObject("Main");
      object.tag = Camera::kMainCameraTag;
      *slot = &object.AddComponent<Camera>();
    }
  });
  EXPECT_EQ(Camera::main(engine()), first);
  EXPECT_EQ(Camera::allCamerasCount(engine()), 3);

  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(engine()), second);
  EXPECT_EQ(Camera::allCameras(engine()), (std::vector<Camera*>{untagged, second}));

  second->gameObject().SetActive(false);
  // The untagged camera is still active here, yet it is no fallback.
  EXPECT_EQ(Camera::main(engine()), nullptr);
  first->SetEnabled(true);
  EXPECT_EQ(Camera::main(engine()), first);

  engine().Destroy(first->gameObject());
  // The checks wait for a frame after Destroy, and `first` must not be used from here on. The one
  // camera counted is the untagged one, as `second` is still inactive.
  RunFrames(1);
  EXPECT_EQ(Camera::main(engine()), nullptr);
  EXPECT_EQ(Camera::allCamerasCount(engine()), 1);
}

}  // namespace
