/*
 * Draws through GuiSystem from components' OnGUI and checks the pixels of the rendered frame. A
 * test registers lambdas with Drawer(), and Frame() runs them and returns the picture, which
 * AtGui() samples at GUI coordinates. Depth, tint and draw commands belong to the GUI pass, so the
 * draw calls have to be made inside such a lambda to show.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/gui/GuiSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::GuiStyle;
using engine::Rect;
using engine::Texture;
using uitest::Near;

// Runs `draw` in every GUI pass.
class GuiDrawer final : public engine::Component {
 public:
  std::function<void()> draw;
  // Indexed by guiPass(), which therefore has to be 0 or 1.
  int passes[2] = {0, 0};

 protected:
  void OnGUI() override {
    ++passes[engine().guiPass()];
    if (draw) draw();
  }
};

class GuiTest : public uitest::UiFixture {
 protected:
  // The drawer stays in the scene for the rest of the test, so whatever the lambda captures by
  // reference must live as long as frames are run. Drawers added earlier keep drawing as well.
  GuiDrawer& Drawer(std::function<void()> draw) {
    auto& drawer = engine().CreateObject("Drawer").AddComponent<GuiDrawer>();
    drawer.draw = std::move(draw);
    return drawer;
  }
  engine::GuiSystem& gui() { return engine::GuiSystem::Of(engine()); }
  // The output pixel under a GUI point (screen pixels from the top left).
  static Color32 AtGui(const engine::RenderSystem::Pixels& pixels, float x, float y) {
    // The picture is a quarter of the GUI's size each way: GUI point (100, 180) is pixel (25, 45).
    return pixels.At(static_cast<int>(x / 4), static_cast<int>(y / 4));
  }

  std::shared_ptr<Texture> red_ = Texture::Solid({255, 0, 0, 255});
  std::shared_ptr<Texture> green_ = Texture::Solid({0, 255, 0, 255});
  std::shared_ptr<Texture> white_ = Texture::Solid({255, 255, 255, 255});
};

TEST_F(GuiTest, RectanglesCountFromTheTopLeftOfTheScreen) {
  // 108 by 192 GUI units cover 27 by 48 pixels of the picture.
  Drawer([this] { gui().DrawTexture({0, 0, 108, 192}, red_); });
  const auto pixels = Frame();
  EXPECT_TRUE(Near(pixels.At(2, 2), {255, 0, 0}));  // top left of the picture
  EXPECT_TRUE(Near(pixels.At(2, 470), {0, 0, 0}));  // bottom left: untouched
  EXPECT_TRUE(Near(AtGui(pixels, 100, 180), {255, 0, 0}));
  EXPECT_TRUE(Near(AtGui(pixels, 120, 100), {0, 0, 0}));
}

TEST_F(GuiTest, LowerDepthDrawsOnTopWhateverTheCallOrder) {
  int redDepth = 10, greenDepth = -5;
  Drawer([&] {
    gui().SetDepth(redDepth);
    gui().DrawTexture({0, 0, 400, 400}, red_);
  });
  Drawer([&] {
    gui().SetDepth(greenDepth);
    gui().DrawTexture({200, 200, 400, 400}, green_);
  });
  auto pixels = Frame();
  EXPECT_TRUE(Near(AtGui(pixels, 300, 300), {0, 255, 0}));  // the overlap: green (-5) on top
  EXPECT_TRUE(Near(AtGui(pixels, 100, 100), {255, 0, 0}));

  // The lambdas captured the depths by reference, so the next frame draws with the new values.
  redDepth = -10;
  pixels = Frame();
  EXPECT_TRUE(Near(AtGui(pixels, 300, 300), {255, 0, 0}));

  redDepth = greenDepth = 3;  // equal depths keep the call order: the later one on top
  pixels = Frame();
  EXPECT_TRUE(Near(AtGui(pixels, 300, 300), {0, 255, 0}));
}

TEST_F(GuiTest, TheTintStaysSetForTheRestOfThePassAndEachPassStartsWhite) {
  Color seenAtStart = Color::Clear();
  Drawer([&] {
    seenAtStart = gui().color();
    gui().SetColor({1, 1, 1, 0.5f});
    gui().DrawTexture({0, 0, 400, 400}, white_);
  });
  Drawer([&] { gui().DrawTexture({600, 0, 400, 400}, white_); });  // inherits the tint
  auto pixels = Frame();
  // White at half alpha over the black background gives about 128.
  EXPECT_TRUE(Near(AtGui(pixels, 200, 200), {128, 128, 128}));
  EXPECT_TRUE(Near(AtGui(pixels, 800, 200), {128, 128, 128}));
  // OnGUI ran in both passes and the last run wrote this value, so a tint left over from the
  // earlier pass would show here as half alpha.
  EXPECT_EQ(seenAtStart, Color::White());
  // A tint of the colour channels multiplies into labels' text colour too.
  GuiStyle style;
  style.fontSize = 80;
  style.normal.textColor = Color::White();
  Drawer([&] {
    gui().SetColor({1, 0, 0, 1});
    gui().Label({0, 800, 1080, 200}, "HHHH", style);
  });
  pixels = Frame();
  bool red = false, other = false;
  // The label's GUI rows 800 to 1000 are picture rows 200 to 250.
  for (int y = 200; y < 250; ++y)
    for (int x = 0; x < 100; ++x) {
      const Color32 c = pixels.At(x, y);
      if (c.r > 150) red = true;
      if (c.g > 60 || c.b > 60) other = true;
    }
  EXPECT_TRUE(red);
  EXPECT_FALSE(other);
}

TEST_F(GuiTest, OnlyTheRepaintPassDraws) {
  auto& drawer = Drawer([this] { gui().DrawTexture({0, 0, 100, 100}, red_); });
  RunFrames(2);
  EXPECT_EQ(drawer.passes[0], 2);
  EXPECT_EQ(drawer.passes[1], 2);
  // OnGUI ran twice in the last frame, yet one command was flushed, because the other pass
  // recorded nothing.
  EXPECT_EQ(gui().lastFlushCommands(), 1);
  EXPECT_EQ(gui().pendingCommands(), 0);
  // Outside the GUI passes nothing is recorded.
  gui().DrawTexture({0, 0, 100, 100}, red_);
  EXPECT_EQ(gui().pendingCommands(), 0);
}

TEST_F(GuiTest, CalcSizeMeasuresTheShownTextAndHonoursAFixedHeight) {
  GuiStyle style;
  style.fontSize = 30;
  const engine::Vec2 hi = gui().CalcSize("Hi", style);
  EXPECT_GT(hi.x, 10);
  EXPECT_GT(hi.y, 25);
  EXPECT_GT(gui().CalcSize("Hi there", style).x, hi.x * 2);
  EXPECT_FLOAT_EQ(gui().CalcSize("<color=#FF0000>Hi</color>", style).x, hi.x);
  style.richText = false;
  // With rich text off the tags count as shown characters, which makes the same string far wider.
  EXPECT_GT(gui().CalcSize("<color=#FF0000>Hi</color>", style).x, hi.x * 5);
  style.fixedHeight = 75;
  EXPECT_FLOAT_EQ(gui().CalcSize("Hi", style).y, 75);
  EXPECT_FLOAT_EQ(gui().CalcSize("", style).x, 0);
}

TEST_F(GuiTest, AToastBoxAndLabelLieOverTheCanvases) {
  engine::Canvas& canvas = engine::UiBuilder::CreateCanvas(engine());
  engine::UiBuilder::CreatePanel(canvas.transform(), "Backdrop", Color::White());
  const auto shade = Texture::Solid({0, 0, 0, 191});  // black at 0.75
  GuiStyle style;
  style.fontSize = 55;
  style.fixedHeight = 75;
  style.alignment = engine::TextAnchor::MiddleCenter;
  style.normal.textColor = {0.8f, 0.8f, 0.8f, 1};
  Drawer([&] {
    // The size is measured with the same text and style as the label, so the box fits it. Its
    // height is the fixed 75, which puts the top at (1920 - 75) * 0.9 = 1660.5.
    const engine::Vec2 size = gui().CalcSize("Saved <b>!</b>", style);
    const Rect box{(1080 - size.x) * 0.5f, (1920 - size.y) * 0.9f, size.x, size.y};
    gui().DrawTexture({box.x - 5, box.y - 5, box.width + 10, box.height + 10}, shade);
    gui().Label(box, "Saved <b>!</b>", style);
  });
  const auto pixels = Frame();
  EXPECT_TRUE(Near(AtGui(pixels, 540, 200), {255, 255, 255}));  // the canvas
  // The box near the bottom: white under 75 % black.
  const float boxTop = (1920 - 75) * 0.9f;
  int shaded = 0, ink = 0;
  // A step of 4 GUI units is one pixel, so this reads 100 neighbouring pixels centred on x = 540,
  // along the middle of the 75-unit box.
  for (float x = 340; x < 740; x += 4) {
    const Color32 c = AtGui(pixels, x, boxTop + 37);
    // 255 * (1 - 191 / 255) = 64.
    if (Near(c, {64, 64, 64}, 4)) ++shaded;
    // Full text colour is 0.8 * 255 = 204; the range also takes in partly covered edge pixels but
    // neither the shade at 64 nor the bare canvas at 255.
    if (c.r > 120 && c.r < 250) ++ink;
  }
  EXPECT_GT(shaded, 5);
  EXPECT_GT(ink, 3);
}

}  // namespace
