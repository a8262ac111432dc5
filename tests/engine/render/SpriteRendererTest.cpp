/*
 * Checks what a SpriteRenderer reports and keeps when nothing is drawn: its bounds in the world,
 * its drawn size, what a copy takes over, and how an animation clip drives it. Each test builds a
 * scene with one renderer, changes the renderer or its transform, and reads the results straight
 * back; only the animation test runs frames. Pictures are made at 100 pixels a unit, so 200 × 100
 * pixels stand for 2 × 1 units.
 */
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Engine.h"
#include "engine/math/Quat.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteLibrary.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Bounds;
using engine::Color;
using engine::Quat;
using engine::Sprite;
using engine::SpriteDrawMode;
using engine::SpriteRenderer;
using engine::Texture;
using engine::Vec2;
using engine::Vec3;

// No drawing service here: the simulator runs like this, and the renderers still answer.
class SpriteRendererTest : public testsupport::HeadlessFixture {
 protected:
  // The sprite is moved inside the builder, so BuildScene has to run it exactly once, and before
  // returning, since `made` is read right after. The renderer belongs to the scene; callers only
  // borrow it.
  SpriteRenderer& Make(std::shared_ptr<Sprite> sprite) {
    SpriteRenderer* made = nullptr;
    BuildScene([&](engine::Engine& e, engine::Scene&) {
      made = &e.CreateObject("Picture").AddComponent<SpriteRenderer>();
      made->SetSprite(std::move(sprite));
    });
    return *made;
  }
  static std::shared_ptr<Sprite> Picture(int w, int h, Vec2 pivot = {0.5f, 0.5f}) {
    return Sprite::Create(Texture::Solid({255, 255, 255}, w, h), pivot);
  }
};

// The tolerance absorbs the rounding that rotations leave behind, and the label tells which step
// of a long test failed.
void ExpectBounds(const Bounds& b, Vec3 min, Vec3 max, const std::string& label) {
  EXPECT_NEAR(b.min().x, min.x, 1e-4f) << label;
  EXPECT_NEAR(b.min().y, min.y, 1e-4f) << label;
  EXPECT_NEAR(b.min().z, min.z, 1e-4f) << label;
  EXPECT_NEAR(b.max().x, max.x, 1e-4f) << label;
  EXPECT_NEAR(b.max().y, max.y, 1e-4f) << label;
  EXPECT_NEAR(b.max().z, max.z, 1e-4f) << label;
}

TEST_F(SpriteRendererTest, BoundsCoverTheDrawnAreaInTheWorld) {
  // 2 × 1 units with the pivot at the bottom-left corner.
  SpriteRenderer& r = Make(Picture(200, 100, {0, 0}));
  engine::Transform& t = r.transform();
  t.SetPosition({1, 2, 0});
  ExpectBounds(r.bounds(), {1, 2, 0}, {3, 3, 0}, "placed");

  t.SetLocalScale({2, 3, 1});
  // Scaling works from the pivot: 2 × 2 = 4 units wide from x = 1, and 1 × 3 = 3 units high from y
  // = 2.
  ExpectBounds(r.bounds(), {1, 2, 0}, {5, 5, 0}, "scaled");
  t.SetLocalScale({1, 1, 1});

  t.SetRotation(Quat::Euler(0, 0, 90));
  // A quarter turn sends (x, y) to (-y, x), so the picture spans -1 to 0 across and 0 to 2 up
  // before the position (1, 2) is added.
  ExpectBounds(r.bounds(), {0, 2, 0}, {1, 4, 0}, "turned a quarter");

  // Turned about the vertical, the flat picture gains depth.
  t.SetRotation(Quat::Euler(0, 90, 0));
  ExpectBounds(r.bounds(), {1, 2, -2}, {1, 3, 0}, "turned edge-on");
  t.SetRotation(Quat::Identity());

  r.flipX = true;
  // The flip mirrors about the pivot: 0 to 2 becomes -2 to 0, and adding x = 1 gives -1 to 1.
  ExpectBounds(r.bounds(), {-1, 2, 0}, {1, 3, 0}, "flipped about its origin");
  r.flipX = false;

  r.SetDrawMode(SpriteDrawMode::Tiled);
  // In tiled mode the bounds follow this size and not the sprite's own 2 × 1.
  r.SetSize({0.5f, 6});
  ExpectBounds(r.bounds(), {1, 2, 0}, {1.5f, 8, 0}, "tiled");

  r.SetSprite(nullptr);
  // Without a sprite the bounds shrink to a point at the object's position, although a tiled size
  // is still set.
  ExpectBounds(r.bounds(), {1, 2, 0}, {1, 2, 0}, "no picture");
}

TEST_F(SpriteRendererTest, DrawnSizeFollowsTheSpriteOnlyInSimpleMode) {
  SpriteRenderer& r = Make(Picture(200, 100));
  EXPECT_EQ(r.size(), Vec2(2, 1));
  r.SetSprite(Picture(50, 50));
  EXPECT_EQ(r.size(), Vec2(0.5f, 0.5f));
  r.SetDrawMode(SpriteDrawMode::Tiled);
  r.SetSize({0.5f, 4});
  r.SetSprite(Picture(10, 10));
  // The new sprite would measure 0.1 × 0.1 units, but a tiled size that was set by hand stays.
  EXPECT_EQ(r.size(), Vec2(0.5f, 4));
}

TEST_F(SpriteRendererTest, TemplateCopiesCarryEveryFieldAndShareMaterialsUntilEdited) {
  SpriteRenderer& original = Make(Picture(100, 100));
  original.color = Color(1, 0, 0, 0.5f);
  original.flipY = true;
  original.sortingOrder = 7;
  original.SetDrawMode(SpriteDrawMode::Tiled);
  original.SetSize({1, 3});
  original.materials = {std::make_shared<engine::Material>()};

  auto& copy = *engine().Instantiate(original.gameObject()).GetComponent<SpriteRenderer>();
  EXPECT_EQ(copy.sprite(), original.sprite());
  EXPECT_EQ(copy.color, original.color);
  EXPECT_TRUE(copy.flipY);
  EXPECT_EQ(copy.sortingOrder, 7);
  EXPECT_EQ(copy.drawMode(), SpriteDrawMode::Tiled);
  EXPECT_EQ(copy.size(), Vec2(1, 3));
  // The serial is not carried over: a copy counts as created later than its original.
  EXPECT_GT(copy.creationSerial(), original.creationSerial());
  ASSERT_EQ(copy.material(), original.material());

  engine::Material* own = copy.EditMaterial(0);
  ASSERT_NE(own, nullptr);
  own->color = Color::Green();
  // Editing a shared material first gives the copy one of its own, so the green does not reach the
  // original.
  EXPECT_NE(copy.material(), original.material());
  EXPECT_EQ(original.material()->color, Color::White());
  // Once its own, editing again changes it in place.
  EXPECT_EQ(copy.EditMaterial(0), own);
  // There is a single material, so any index but 0 gives null.
  EXPECT_EQ(copy.EditMaterial(1), nullptr);
  EXPECT_EQ(copy.EditMaterial(-1), nullptr);
}

TEST_F(SpriteRendererTest, AnimationDrivesColourVisibilityAndPicture) {
  testsupport::TempFolder temp;
  engine::SpriteLibrary::Of(engine()).SetFolder(temp.path());
  // Only "two" has a file. The clip also names "one" at its start, and the checks wait until the
  // second key has taken over.
  ASSERT_TRUE(Texture::Solid({1, 2, 3}, 30, 30)->SavePng(temp.path() / "two.png"));

  auto& library = engine().AddSystem<engine::AnimationLibrary>(temp.path());
  ASSERT_TRUE(library.AddClip("Fade", R"({ "length": 1, "tracks": [
      { "property": "color.a", "keys": [[0, 1], [1, 0]] },
      { "property": "visible", "keys": [[0, true], [0.75, false]] },
      { "property": "picture", "keys": [[0, "one"], [0.5, "two"]] } ] })"));

  SpriteRenderer* r = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    auto& object = e.CreateObject("Indicator");
    r = &object.AddComponent<SpriteRenderer>();
    r->color = Color(1, 0, 0, 1);
    object.AddComponent<engine::Animation>().clip = "Fade";
  });
  // The renderer can be found by the AnimatedAppearance type, without naming SpriteRenderer.
  EXPECT_EQ(r->gameObject().GetComponent<engine::AnimatedAppearance>(), r);

  RunFrames(33);  // just over half a second in
  // Alpha falls evenly from 1 to 0 over the second, so about 0.53 seconds in it is near 0.47. Red
  // has no track and stays as set.
  EXPECT_NEAR(r->color.a, 0.47f, 0.03f);
  EXPECT_EQ(r->color.r, 1);
  EXPECT_TRUE(r->enabled());
  ASSERT_TRUE(r->sprite());
  EXPECT_EQ(r->GetPicture(), "two");
  EXPECT_EQ(r->sprite()->texture()->width(), 30);

  RunFrames(15);
  // After 48 frames in all, time is past the 0.75 key that hides the picture. Only the renderer is
  // disabled; the object, which also carries the animation, stays active.
  EXPECT_FALSE(r->enabled());
  EXPECT_TRUE(r->gameObject().activeSelf());
}

}  // namespace
