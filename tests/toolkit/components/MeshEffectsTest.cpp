/*
 * Tests the mesh effects and the frame carousel on a canvas. The effect tests build a graphic, add
 * an effect, set its values and run a frame, because the mesh changes only when it's rebuilt; then
 * they read the vertices back. Outline and Slant are compared as triangle streams, which hold six
 * vertices to a quad rather than four, so their counts and lists go in sixes. The carousel test
 * checks sibling order and button states instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "tests/engine/ui/UiFixture.h"
#include "toolkit/components/FrameLayoutGroup.h"
#include "toolkit/components/Gradient.h"
#include "toolkit/components/Outline.h"
#include "toolkit/components/Slant.h"

namespace {

using engine::Color32;
using engine::UiBuilder;
using engine::UiVertex;
using engine::Vec3;

class MeshEffectsTest : public uitest::UiFixture {
 protected:
  MeshEffectsTest() : canvas(&UiBuilder::CreateCanvas(engine())) {}
  // Each call adds another 100 by 100 picture centred on its origin, so its vertices below zero
  // are the bottom or left ones.
  engine::Image& Quad() {
    return UiBuilder::CreateImage(canvas->transform(), "Quad", {0, 0}, {100, 100},
                                  engine::Color::White());
  }
  engine::Canvas* canvas;
};

TEST_F(MeshEffectsTest, OutlineTurnsAQuadIntoFourShiftedCopiesUnderTheOriginal) {
  engine::Image& quad = Quad();
  auto& outline = quad.gameObject().AddComponent<DIvade::Outline>();
  RunFrames(1);
  ASSERT_EQ(quad.mesh().vertexCount(), 4);  // unchanged: no colours yet
  // The first rebuild has filled the list with one transparent colour for each stream vertex.
  EXPECT_EQ(outline.effectColors(), std::vector<Color32>(6, Color32(0, 0, 0, 0)));

  std::vector<UiVertex> plain;
  quad.mesh().GetTriangleStream(plain);
  outline.SetEffectColors(std::vector<Color32>(6, Color32(10, 20, 30, 255)));
  outline.SetEffectDistance({2, 2});
  RunFrames(1);
  std::vector<UiVertex> out;
  quad.mesh().GetTriangleStream(out);
  // Four copies and the original, six vertices each: 5 × 6 = 30. The original comes last, from
  // index 24, so it's drawn over its copies.
  ASSERT_EQ(out.size(), 30u);
  const float shifts[4][2] = {{2, 2}, {2, -2}, {-2, 2}, {-2, -2}};
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 6; ++i) {
      const UiVertex& v = out[static_cast<size_t>(k * 6 + i)];
      EXPECT_FLOAT_EQ(v.position.x, plain[static_cast<size_t>(i)].position.x + shifts[k][0]);
      EXPECT_FLOAT_EQ(v.position.y, plain[static_cast<size_t>(i)].position.y + shifts[k][1]);
      EXPECT_EQ(v.color, Color32(10, 20, 30, 255));
    }
  }
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(out[static_cast<size_t>(24 + i)], plain[static_cast<size_t>(i)]);
  EXPECT_EQ(log().Count(engine::LogLevel::Info, "30"), 1);

  // Off and on again: drawn plain meanwhile, then as before, its colours kept, still one line.
  outline.SetEnabled(false);
  RunFrames(1);
  EXPECT_EQ(quad.mesh().vertexCount(), 4);
  outline.SetEnabled(true);
  // Each pass forces a rebuild, and none of them may add a second log line or reset the colours.
  for (int rebuild = 0; rebuild < 3; ++rebuild) {
    quad.SetVerticesDirty();
    RunFrames(1);
  }
  quad.mesh().GetTriangleStream(out);
  ASSERT_EQ(out.size(), 30u);
  EXPECT_EQ(out[0].color, Color32(10, 20, 30, 255));
  EXPECT_EQ(log().Count(engine::LogLevel::Info, "30"), 1);

  // Each axis is clamped by itself to between -600 and 600: 1000 becomes 600, -601 becomes -600,
  // and 599.5 stays.
  outline.SetEffectDistance({1000, -1000});
  EXPECT_EQ(outline.effectDistance(), (engine::Vec2{600, -600}));
  outline.SetEffectDistance({-601, 599.5f});
  EXPECT_EQ(outline.effectDistance(), (engine::Vec2{-600, 599.5f}));
}

TEST_F(MeshEffectsTest, OutlineMultipliesAlphasInWholeNumbers) {
  struct Case {
    uint8_t colorAlpha;
    bool useGraphicAlpha;
    uint8_t expected;
  };
  // With the graphic's alpha in use, the result is the colour's alpha × 128 / 255 as a whole
  // number: 100 × 128 / 255 is about 50.2 and gives 50. Without it the colour's alpha is used as
  // it is.
  for (Case c :
       {Case{255, true, 128}, Case{100, true, 50}, Case{100, false, 100}, Case{0, true, 0}}) {
    SCOPED_TRACE(int(c.colorAlpha));
    engine::Image& quad = Quad();
    quad.color = {1, 1, 1, 128 / 255.0f};
    auto& outline = quad.gameObject().AddComponent<DIvade::Outline>();
    RunFrames(1);
    outline.SetUseGraphicAlpha(c.useGraphicAlpha);
    outline.SetEffectColors(std::vector<Color32>(6, Color32(0, 0, 0, c.colorAlpha)));
    RunFrames(1);
    std::vector<UiVertex> out;
    quad.mesh().GetTriangleStream(out);
    ASSERT_EQ(out.size(), 30u);
    EXPECT_EQ(out[0].color.a, c.expected);
    // The last vertex belongs to the original, whose own alpha must stay untouched.
    EXPECT_EQ(out[29].color.a, 128);
    engine().Destroy(quad.gameObject());
  }
}

TEST_F(MeshEffectsTest, SlantMovesEachVertexAndResetsWhenTheCountChanges) {
  engine::Text& label =
      UiBuilder::CreateText(canvas->transform(), "Label", "AB", {0, 0}, {600, 100});
  auto& slant = label.gameObject().AddComponent<DIvade::Slant>();
  RunFrames(1);
  ASSERT_EQ(slant.VertexPosition().size(), 12u);  // two glyph quads
  std::vector<UiVertex> plain;
  label.mesh().GetTriangleStream(plain);
  std::vector<Vec3> offsets(12, Vec3{0, 0, 0});
  // Every vertex gets a different offset, so applying them in the wrong order would show.
  for (size_t i = 0; i < 12; ++i) offsets[i] = Vec3{0, static_cast<float>(i), 0};
  slant.SetVertexPosition(offsets);
  RunFrames(1);
  std::vector<UiVertex> out;
  label.mesh().GetTriangleStream(out);
  ASSERT_EQ(out.size(), 12u);
  for (size_t i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(out[i].position.y, plain[i].position.y + i);

  label.text = "ABC";
  RunFrames(1);
  // The third letter makes 3 × 6 = 18 vertices. The twelve old offsets no longer fit, so the list
  // is replaced by zeros rather than applied in part.
  EXPECT_EQ(slant.VertexPosition(), std::vector<Vec3>(18, Vec3{0, 0, 0}));
  label.mesh().GetTriangleStream(out);
  std::vector<UiVertex> unslanted = out;
  slant.SetEnabled(false);
  RunFrames(1);
  label.mesh().GetTriangleStream(out);
  EXPECT_EQ(out, unslanted);  // that rebuild left the mesh as built
}

TEST_F(MeshEffectsTest, GradientColoursByAxisAndTreatsAFlatAxisAsItsLowEnd) {
  const Color32 start(250, 0, 0, 255);
  const Color32 end(0, 0, 250, 255);
  // Colour runs from end on the low side to start on the high side, and the offset shifts it down.
  // With 0.5 the top sits at 1 - 0.5 = 0.5, halfway, so red is 250 / 2 = 125; the bottom would be
  // at -0.5, is held at 0 and stays end.
  struct Case {
    DIvade::Gradient::Type type;
    float offset;
    Color32 lowCorner;   // bottom (vertical) or left (horizontal)
    Color32 highCorner;  // top or right
  };
  const Case cases[] = {
      {DIvade::Gradient::Type::Vertical, 0, end, start},
      {DIvade::Gradient::Type::Horizontal, 0, end, start},
      {DIvade::Gradient::Type::Vertical, 0.5f, end, Color32(125, 0, 125, 255)},
  };
  for (const Case& c : cases) {
    engine::Image& quad = Quad();
    auto& gradient = quad.gameObject().AddComponent<DIvade::Gradient>();
    gradient.GradientType = c.type;
    gradient.Offset = c.offset;
    gradient.SetColors(start, end);
    RunFrames(1);
    const bool vertical = c.type == DIvade::Gradient::Type::Vertical;
    for (const UiVertex& v : quad.mesh().vertices()) {
      const float along = vertical ? v.position.y : v.position.x;
      EXPECT_EQ(v.color, along < 0 ? c.lowCorner : c.highCorner);
    }
    engine().Destroy(quad.gameObject());
  }

  // A zero-height picture: no division by zero, every vertex at the low end.
  engine::Image& flat =
      UiBuilder::CreateImage(canvas->transform(), "Flat", {0, 0}, {100, 0}, engine::Color::White());
  auto& gradient = flat.gameObject().AddComponent<DIvade::Gradient>();
  gradient.SetColors(start, end);
  RunFrames(1);
  for (const UiVertex& v : flat.mesh().vertices()) EXPECT_EQ(v.color, end);
}

TEST_F(MeshEffectsTest, FrameLayoutGroupCyclesItsFramesAndSwitchesItsButtons) {
  engine::RectTransform& frames = UiBuilder::CreateRect(canvas->transform(), "Frames");
  auto& next = UiBuilder::CreateButton(canvas->transform(), "Next", ">", {300, -600});
  auto& previous = UiBuilder::CreateButton(canvas->transform(), "Previous", "<", {-300, -600});
  auto& group = frames.gameObject().AddComponent<DIvade::FrameLayoutGroup>();
  group.nextButton = engine::Ref<engine::Button>(&next);
  group.previousButton = engine::Ref<engine::Button>(&previous);
  RunFrames(1);
  EXPECT_FALSE(next.interactable);  // no frames yet
  EXPECT_FALSE(previous.interactable);
  group.nextChild();  // nothing to cycle: no effect
  group.previousChild();

  std::vector<engine::RectTransform*> made;
  for (const char* name : {"A", "B", "C"}) {
    engine::RectTransform& r = UiBuilder::CreateRect(canvas->transform(), name);
    // The frame was made under the canvas; addChild moves it under the group, behind those already
    // there.
    group.addChild(r);
    made.push_back(&r);
  }
  EXPECT_TRUE(next.interactable);
  EXPECT_TRUE(previous.interactable);
  auto order = [&] {
    std::string s;
    for (engine::Transform* t : frames.transform().children()) s += t->gameObject().name;
    return s;
  };
  EXPECT_EQ(order(), "ABC");
  // Moves the first frame to the end; previousChild brings the last one back to the front.
  group.nextChild();
  EXPECT_EQ(order(), "BCA");
  group.previousChild();
  EXPECT_EQ(order(), "ABC");

  // The buttons work with two or three frames here, but not with one or none. A removed frame
  // stays in the child list until the engine's frame ends, so the group has to leave it out of the
  // count: after the second removal three are listed but one counts.
  group.removeChild(*made[2]);
  EXPECT_TRUE(next.interactable);   // two remain
  group.removeChild(*made[1]);      // in the same frame: the first is still listed, going
  EXPECT_FALSE(next.interactable);  // at once, before the frame ends
  EXPECT_FALSE(previous.interactable);
  RunFrames(1);
  EXPECT_EQ(order(), "A");
}

}  // namespace
