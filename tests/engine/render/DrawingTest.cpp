#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/render/Material.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Quat;
using engine::SpriteDrawMode;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;
using rendertest::kBlack;
using rendertest::kBlue;
using rendertest::kGreen;
using rendertest::kRed;
using rendertest::kWhite;
using rendertest::Near;

class DrawingTest : public rendertest::RenderFixture {};

TEST_F(DrawingTest, CameraClearsToItsColourAndDrawsAPictureWhereItStands) {
  BuildScene([](engine::Engine& e, engine::Scene&) {
    AddCamera(e, Color(0, 0, 1));
    AddPicture(e, "Red", SolidSprite(kRed), {2, 3, 0});
  });
  const auto pixels = Frame();
  ASSERT_EQ(pixels.width, kWidth);
  ASSERT_EQ(pixels.height, kHeight);
  // A 1-unit square centred on (2, 3): inside up to 0.5 away, background beyond.
  EXPECT_TRUE(Near(At(pixels, 2, 3), kRed));
  EXPECT_TRUE(Near(At(pixels, 2.4f, 3.4f), kRed));
  EXPECT_TRUE(Near(At(pixels, 1.6f, 2.6f), kRed));
  EXPECT_TRUE(Near(At(pixels, 2.6f, 3), kBlue));
  EXPECT_TRUE(Near(At(pixels, 2, 3.6f), kBlue));
  EXPECT_TRUE(Near(At(pixels, 0, 0), kBlue));
}

TEST_F(DrawingTest, HigherSortingOrderDrawsOverLowerWhateverTheCreationOrder) {
  struct Case {
    const char* label;
    int firstOrder;   // the red picture, made first
    int secondOrder;  // the green one, made second
    Color32 expected;
  };
  const std::vector<Case> cases = {
      {"first higher", 5, 0, kRed},
      {"second higher", 0, 5, kGreen},
      {"equal: the newer on top", 3, 3, kGreen},
      {"negative under zero", 0, -1, kRed},
  };
  for (const Case& c : cases) {
    BuildScene([&](engine::Engine& e, engine::Scene&) {
      AddCamera(e);
      AddPicture(e, "Red", SolidSprite(kRed), {}, c.firstOrder);
      AddPicture(e, "Green", SolidSprite(kGreen), {0.25f, 0, 0}, c.secondOrder);
    });
    const auto pixels = Frame();
    EXPECT_TRUE(Near(At(pixels, 0.1f, 0), c.expected)) << c.label;
    // Where only one of them lies, that one shows.
    EXPECT_TRUE(Near(At(pixels, -0.4f, 0), kRed)) << c.label;
    EXPECT_TRUE(Near(At(pixels, 0.65f, 0), kGreen)) << c.label;
  }
}

TEST_F(DrawingTest, LookRotationOfAParentTurnsThePictureOnScreen) {
  // As a fighter: the parent turns with a look rotation whose forward axis lies in the field and
  // whose up axis is the view axis; the picture under it is laid flat by its own rotation. The
  // picture is a thin arrow from the origin (pivot at its bottom) along its up axis.
  const Vec3 viewAxisUp{0, 0, -1};
  const Quat flat = Quat::LookRotation({0, 1, 0}, viewAxisUp).Inverse();
  engine::Transform* model = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    AddCamera(e);
    auto& fighter = e.CreateObject("Fighter");
    model = &fighter.transform();
    auto& picture = e.CreateObject("Picture", fighter.transform());
    picture.transform().SetLocalRotation(flat);
    picture.AddComponent<SpriteRenderer>().SetSprite(SolidSprite(kWhite, 20, 100, {0.5f, 0}));
  });
  struct Case {
    const char* label;
    Vec3 facing;
    Vec2 covered;
    Vec2 uncovered;
  };
  const std::vector<Case> cases = {
      {"facing up the field", {0, 1, 0}, {0, 0.7f}, {0.7f, 0}},
      {"facing right", {1, 0, 0}, {0.7f, 0}, {0, 0.7f}},
      {"facing left", {-1, 0, 0}, {-0.7f, 0}, {0.7f, 0}},
      {"facing down", {0, -1, 0}, {0, -0.7f}, {0, 0.7f}},
  };
  for (const Case& c : cases) {
    model->SetRotation(Quat::LookRotation(c.facing, viewAxisUp));
    const auto pixels = Frame();
    EXPECT_TRUE(Near(At(pixels, c.covered.x, c.covered.y), kWhite)) << c.label;
    EXPECT_TRUE(Near(At(pixels, c.uncovered.x, c.uncovered.y), kBlack)) << c.label;
  }
}

TEST_F(DrawingTest, TiltedPictureIsDrawnProjectedOnTheViewPlane) {
  SpriteRenderer* picture = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    AddCamera(e);
    picture = &AddPicture(e, "Card", SolidSprite(kWhite, 200, 200));
  });
  // A 2-unit square turned 60 degrees about the vertical shows 1 unit wide.
  picture->transform().SetRotation(Quat::Euler(0, 60, 0));
  auto pixels = Frame();
  EXPECT_TRUE(Near(At(pixels, 0.4f, 0.9f), kWhite));
  EXPECT_TRUE(Near(At(pixels, 0.6f, 0), kBlack));
  // Turned edge-on it vanishes.
  picture->transform().SetRotation(Quat::Euler(0, 90, 0));
  pixels = Frame();
  EXPECT_TRUE(Near(At(pixels, 0.2f, 0), kBlack));
}

TEST_F(DrawingTest, ScaleAndFlipChangeTheDrawnArea) {
  SpriteRenderer* picture = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    AddCamera(e);
    // Pivot at the left edge, so a flip mirrors the picture to the other side of the origin.
    picture = &AddPicture(e, "Bar", SolidSprite(kRed, 100, 50, {0, 0.5f}));
  });
  picture->transform().SetLocalScale({3, 2, 1});
  auto pixels = Frame();
  EXPECT_TRUE(Near(At(pixels, 2.8f, 0.4f), kRed));
  EXPECT_TRUE(Near(At(pixels, 3.2f, 0), kBlack));
  EXPECT_TRUE(Near(At(pixels, -0.2f, 0), kBlack));

  picture->flipX = true;
  pixels = Frame();
  EXPECT_TRUE(Near(At(pixels, -2.8f, 0), kRed));
  EXPECT_TRUE(Near(At(pixels, 0.2f, 0), kBlack));
}

TEST_F(DrawingTest, TiledAimLineRepeatsThePictureAlongItsStretchedHeight) {
  // One tile: 1 × 1 unit, blue in its lower half and red in its upper half.
  auto texture = engine::Texture::Solid(kRed, 100, 100);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) texture->SetPixel(x, y, kBlue);
  SpriteRenderer* line = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    AddCamera(e);
    line = &AddPicture(e, "AimLine", engine::Sprite::Create(texture, {0.5f, 0}));
    line->SetDrawMode(SpriteDrawMode::Tiled);
  });

  line->SetSize({1, 5});
  auto pixels = Frame();
  for (int tile = 0; tile < 5; ++tile) {
    EXPECT_TRUE(Near(At(pixels, 0, tile + 0.25f), kBlue)) << "tile " << tile;
    EXPECT_TRUE(Near(At(pixels, 0, tile + 0.75f), kRed)) << "tile " << tile;
  }
  EXPECT_TRUE(Near(At(pixels, 0, 5.25f), kBlack));
  EXPECT_TRUE(Near(At(pixels, 0, -0.25f), kBlack));

  // Shortened to 2.5 units: the third tile is cut in its blue half.
  line->SetSize({1, 2.5f});
  pixels = Frame();
  EXPECT_TRUE(Near(At(pixels, 0, 2.25f), kBlue));
  EXPECT_TRUE(Near(At(pixels, 0, 2.75f), kBlack));
  EXPECT_TRUE(Near(At(pixels, 0, 1.75f), kRed));

  // A drawn height of 0 hides the line.
  line->SetSize({1, 0});
  pixels = Frame();
  EXPECT_TRUE(Near(At(pixels, 0, 0.25f), kBlack));
}

TEST_F(DrawingTest, LongLineOfSmallTilesIsDrawnWhole) {
  // 15 tiles of 0.2 × 0.4 units: the tile fractions come out a hair over 1 in float.
  SpriteRenderer* line = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    AddCamera(e);
    line = &AddPicture(e, "AimLine", SolidSprite(kRed, 20, 40, {0.5f, 0}));
    line->SetDrawMode(SpriteDrawMode::Tiled);
    line->SetSize({0.2f, 6});
    line->transform().SetPosition({0, -3, 0});
  });
  const auto pixels = Frame();
  for (float y = 0.1f; y < 6; y += 0.4f) EXPECT_TRUE(Near(At(pixels, 0, y - 3), kRed)) << y;
  EXPECT_TRUE(Near(At(pixels, 0, 3.1f), kBlack));
  EXPECT_EQ(render().lastFrameTriangles(), 30);
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0);
}

TEST_F(DrawingTest, ColourAlphaBlendsOverWhatIsBelow) {
  SpriteRenderer* top = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    AddCamera(e);
    AddPicture(e, "White", SolidSprite(kWhite), {}, 0);
    top = &AddPicture(e, "Red", SolidSprite(kWhite), {}, 1);
  });
  struct Case {
    const char* label;
    Color color;
    Color32 expected;
  };
  const std::vector<Case> cases = {
      {"opaque tint", Color(1, 0, 0, 1), kRed},
      {"half transparent red over white", Color(1, 0, 0, 0.5f), {255, 128, 128}},
      {"quarter transparent green over white", Color(0, 1, 0, 0.25f), {191, 255, 191}},
      {"fully transparent", Color(0, 0, 1, 0), kWhite},
  };
  for (const Case& c : cases) {
    top->color = c.color;
    EXPECT_TRUE(Near(At(Frame(), 0, 0), c.expected, 3)) << c.label;
  }
}

TEST_F(DrawingTest, MaterialTintsAndItsMainTextureReplacesThePicture) {
  SpriteRenderer* picture = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    AddCamera(e);
    picture = &AddPicture(e, "Picture", SolidSprite(kWhite));
  });
  auto material = std::make_shared<engine::Material>();
  material->color = Color(0.5f, 0.5f, 0.5f);
  picture->materials = {material};
  EXPECT_TRUE(Near(At(Frame(), 0, 0), {128, 128, 128}));

  material->color = Color::White();
  material->mainTexture = engine::Texture::Solid(kGreen, 4, 4);
  auto pixels = Frame();
  EXPECT_TRUE(Near(At(pixels, 0.4f, 0.4f), kGreen));
  // Spread over the picture's own area, not the texture's size.
  EXPECT_TRUE(Near(At(pixels, 0.6f, 0), kBlack));
}

TEST_F(DrawingTest, ChangedTexturePixelsShowInTheNextFrame) {
  auto texture = engine::Texture::Solid(kRed, 2, 2);
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    AddCamera(e);
    AddPicture(e, "Picture", engine::Sprite::Create(texture, {0.5f, 0.5f}, 2));
  });
  EXPECT_TRUE(Near(At(Frame(), 0, 0), kRed));
  const std::vector<uint8_t> blue(16, 255);
  ASSERT_TRUE(texture->SetPixels(blue));
  EXPECT_TRUE(Near(At(Frame(), 0, 0), kWhite));
}

TEST_F(DrawingTest, HiddenDisabledAndMaskedPicturesAreNotDrawn) {
  engine::Camera* camera = nullptr;
  SpriteRenderer* picture = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    camera = &AddCamera(e);
    picture = &AddPicture(e, "Picture", SolidSprite(kRed));
    picture->gameObject().SetLayer(8);
  });
  EXPECT_TRUE(Near(At(Frame(), 0, 0), kRed));
  camera->cullingMask = ~(1 << 8);
  EXPECT_TRUE(Near(At(Frame(), 0, 0), kBlack));
  camera->cullingMask = 1 << 8;
  EXPECT_TRUE(Near(At(Frame(), 0, 0), kRed));
  picture->SetEnabled(false);
  EXPECT_TRUE(Near(At(Frame(), 0, 0), kBlack));
  picture->SetEnabled(true);
  picture->gameObject().SetActive(false);
  EXPECT_TRUE(Near(At(Frame(), 0, 0), kBlack));
}

TEST_F(DrawingTest, CamerasDrawInDepthOrderEachInItsViewport) {
  engine::Camera* overlay = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    overlay = &AddCamera(e, Color(0, 1, 0));
    overlay->gameObject().tag = "Untagged";
    overlay->depth = 1;                              // made first, drawn second
    overlay->rect = engine::Rect(0, 0, 0.5f, 0.5f);  // the bottom-left quarter
    overlay->cullingMask = 1 << 5;
    AddCamera(e, Color(0, 0, 1)).cullingMask = 1;
    // Straddles the quarter's top-right corner at the field's centre.
    AddPicture(e, "World", SolidSprite(kRed, 200, 200), {-0.5f, -0.5f, 0});
    AddPicture(e, "OverlayOnly", SolidSprite(kWhite, 50, 50)).gameObject().SetLayer(5);
  });
  auto pixels = Frame();
  // The main camera's picture shows outside the quarter; inside, the overlay cleared it.
  EXPECT_TRUE(Near(At(pixels, 0.3f, 0.3f), kRed));
  EXPECT_TRUE(Near(At(pixels, -0.3f, -0.3f), kGreen));
  EXPECT_TRUE(Near(At(pixels, 2, 2), kBlue));
  // The overlay sees the whole field squeezed into its quarter: its picture at the world's
  // centre shows, half size, at the quarter's centre (-2.7, -4.8).
  EXPECT_TRUE(Near(At(pixels, -2.7f, -4.8f), kWhite));
  EXPECT_TRUE(Near(At(pixels, -2.7f, -4.8f + 0.2f), kGreen));

  // Clearing nothing, the overlay draws over the main camera's picture, and draws the world too.
  overlay->clearFlags = engine::CameraClear::Depth;
  overlay->cullingMask = -1;
  pixels = Frame();
  EXPECT_TRUE(Near(At(pixels, -0.3f, -0.3f), kRed));
  EXPECT_TRUE(Near(At(pixels, -3.3f, -5.4f), kRed));
  EXPECT_TRUE(Near(At(pixels, -2.7f, -4.8f), kWhite));
  EXPECT_TRUE(Near(At(pixels, -4, -8), kBlue));
}

}  // namespace
