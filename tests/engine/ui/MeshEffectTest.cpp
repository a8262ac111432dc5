#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Color32;
using engine::UiBuilder;
using engine::UiMesh;
using engine::UiVertex;

// Reads the triangle stream and appends a copy of it moved right by `shift`.
class DoubleEffect final : public engine::MeshEffect {
 public:
  float shift = 5;
  int calls = 0;
  void ModifyMesh(UiMesh& mesh) override {
    ++calls;
    if (!isActiveAndEnabled()) return;
    mesh.GetTriangleStream(stream_);
    const size_t n = stream_.size();
    for (size_t i = 0; i < n; ++i) {
      UiVertex copy = stream_[i];
      copy.position.x += shift;
      stream_.push_back(copy);
    }
    mesh.SetTriangleStream(stream_);
  }

 private:
  std::vector<UiVertex> stream_;
};

// Recolours every vertex through the vertex list.
class RecolourEffect final : public engine::MeshEffect {
 public:
  Color32 colour{0, 255, 0, 255};
  void ModifyMesh(UiMesh& mesh) override {
    if (!isActiveAndEnabled()) return;
    for (int i = 0; i < mesh.vertexCount(); ++i) {
      UiVertex v = mesh.GetVertex(i);
      v.color = colour;
      mesh.SetVertex(i, v);
    }
  }
};

class MeshEffectTest : public uitest::UiFixture {
 protected:
  MeshEffectTest() : canvas_(&UiBuilder::CreateCanvas(engine())) {}
  engine::Canvas* canvas_;
};

TEST_F(MeshEffectTest, AnEffectThatDoublesTheVerticesGetsTheTriangleStreamAndReplacesIt) {
  auto& image = UiBuilder::CreateImage(canvas_->transform(), "Box", {0, 0}, {100, 100});
  auto& effect = image.gameObject().AddComponent<DoubleEffect>();
  RunFrames(1);
  EXPECT_EQ(image.mesh().vertexCount(), 12);  // a quad's stream is 6; doubled
  EXPECT_EQ(image.mesh().triangleCount(), 4);
  EXPECT_FLOAT_EQ(image.mesh().vertices()[6].position.x, image.mesh().vertices()[0].position.x + 5);

  // Text goes through the same hook: one quad a glyph, so "Hi" is 12 stream vertices.
  auto& label = UiBuilder::CreateText(canvas_->transform(), "Label", "Hi", {0, 300}, {300, 100});
  label.gameObject().AddComponent<DoubleEffect>();
  RunFrames(1);
  EXPECT_EQ(label.glyphCount(), 2);
  EXPECT_EQ(label.mesh().vertexCount(), 24);

  // Switching the effect off rebuilds without it: the quad's four corners again.
  effect.SetEnabled(false);
  RunFrames(1);
  EXPECT_EQ(image.mesh().vertexCount(), 4);
  EXPECT_EQ(image.mesh().triangleCount(), 2);
}

TEST_F(MeshEffectTest, AnEffectThatRecoloursChangesWhatIsDrawn) {
  auto& image = UiBuilder::CreateImage(canvas_->transform(), "Box", {0, 0}, {200, 200},
                                       engine::Color::White());
  auto pixels = Frame();
  EXPECT_TRUE(uitest::Near(At(pixels, {540, 960}), {255, 255, 255}));
  auto& effect = image.gameObject().AddComponent<RecolourEffect>();
  pixels = Frame();
  EXPECT_TRUE(uitest::Near(At(pixels, {540, 960}), {0, 255, 0}));

  // A change the graphic cannot see needs SetGraphicDirty.
  effect.colour = {0, 0, 255, 255};
  pixels = Frame();
  EXPECT_TRUE(uitest::Near(At(pixels, {540, 960}), {0, 255, 0}));
  effect.SetGraphicDirty();
  pixels = Frame();
  EXPECT_TRUE(uitest::Near(At(pixels, {540, 960}), {0, 0, 255}));
}

TEST_F(MeshEffectTest, EffectsRunInComponentOrderOnlyWhenTheMeshIsRebuilt) {
  auto& image = UiBuilder::CreateImage(canvas_->transform(), "Box", {0, 0}, {100, 100});
  auto& doubler = image.gameObject().AddComponent<DoubleEffect>();
  image.gameObject().AddComponent<RecolourEffect>();
  RunFrames(5);
  EXPECT_EQ(doubler.calls, 1);
  EXPECT_EQ(image.rebuildCount(), 1);
  for (const UiVertex& v : image.mesh().vertices()) EXPECT_EQ(v.color, Color32(0, 255, 0, 255));

  image.SetVerticesDirty();
  RunFrames(1);
  EXPECT_EQ(doubler.calls, 2);
  image.color = engine::Color::Red();  // a field change rebuilds by itself
  RunFrames(1);
  EXPECT_EQ(doubler.calls, 3);
  // Moving the rectangle does not change its mesh (drawn through its placement).
  image.rectTransform().anchoredPosition = {100, 0};
  RunFrames(1);
  EXPECT_EQ(doubler.calls, 3);
}

}  // namespace
