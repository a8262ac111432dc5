#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::UiBuilder;
using engine::Vec2;
using uitest::Near;

constexpr Color32 kBlack{0, 0, 0};
constexpr Color32 kRed{255, 0, 0};
constexpr Color32 kGreen{0, 255, 0};
constexpr Color32 kBlue{0, 0, 255};

class UiDrawTest : public uitest::UiFixture {
 protected:
  UiDrawTest() : canvas_(&UiBuilder::CreateCanvas(engine())) {}
  engine::Transform& root() { return canvas_->transform(); }

  // Output pixels inside a screen rectangle that differ from `background`.
  static int PixelsNotOf(const engine::RenderSystem::Pixels& pixels, engine::Rect screen,
                         Color32 background) {
    int count = 0;
    for (float y = screen.yMin() + 2; y < screen.yMax(); y += 4)
      for (float x = screen.xMin() + 2; x < screen.xMax(); x += 4)
        if (!Near(At(pixels, {x, y}), background, 40)) ++count;
    return count;
  }

  engine::Canvas* canvas_;
};

TEST_F(UiDrawTest, GraphicsDrawOverTheWorldInHierarchyAndCanvasOrder) {
  // The world: a camera clearing to blue.
  auto& eye = engine().CreateObject("Main Camera");
  eye.transform().SetPosition({0, 0, -10});
  eye.AddComponent<engine::Camera>().backgroundColor = Color::Blue();

  auto& red = UiBuilder::CreateImage(root(), "Red", {-100, 0}, {400, 400}, Color::Red());
  UiBuilder::CreateImage(root(), "Green", {100, 0}, {200, 200}, Color::Green());  // later: on top
  UiBuilder::CreateImage(red.transform(), "Child", {-100, 150}, {100, 100}, Color::White());
  auto& hidden = UiBuilder::CreateImage(root(), "Hidden", {0, 0}, {800, 800}, Color::Black());
  hidden.gameObject().SetActive(false);
  auto& off = UiBuilder::CreateImage(root(), "Off", {0, 0}, {800, 800}, Color::Black());
  off.SetEnabled(false);

  auto pixels = Frame();
  EXPECT_TRUE(Near(At(pixels, {540, 960 - 300}), kBlue));                  // the world shows around
  EXPECT_TRUE(Near(At(pixels, {540 - 250, 960}), kRed));                   // red alone
  EXPECT_TRUE(Near(At(pixels, {540 + 50, 960}), kGreen));                  // green over red
  EXPECT_TRUE(Near(At(pixels, {540 - 200, 960 + 150}), {255, 255, 255}));  // child over parent

  // A canvas sorted higher draws over the first; sorted lower, under it.
  engine::Canvas& over = UiBuilder::CreateCanvas(engine(), "Over", 1);
  UiBuilder::CreateImage(over.transform(), "Cover", {100, 0}, {100, 100}, Color::Black());
  pixels = Frame();
  EXPECT_TRUE(Near(At(pixels, {540 + 100, 960}), kBlack));
  over.sortingOrder = -1;
  pixels = Frame();
  EXPECT_TRUE(Near(At(pixels, {540 + 100, 960}), kGreen));
}

TEST_F(UiDrawTest, PicturesKeepTheirOrientationAndFilledOnesShowPartOfIt) {
  // 4 × 4 texture of 2 × 2 blocks, rows from the top: red, green / blue, white. (SDL's software
  // renderer samples a 2 × 2 texture as one pixel, so the blocks are doubled.)
  std::vector<uint8_t> rgba;
  const Color32 blocks[2][2] = {{kRed, kGreen}, {kBlue, {255, 255, 255}}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const Color32 c = blocks[y / 2][x / 2];
      rgba.insert(rgba.end(), {c.r, c.g, c.b, uint8_t{255}});
    }
  auto texture = engine::Texture::FromRgba(4, 4, rgba);
  texture->filterMode = engine::FilterMode::Point;
  auto& picture = UiBuilder::CreateImage(root(), "Picture", {0, 0}, {400, 400}, Color::White(),
                                         engine::Sprite::Create(texture));
  auto pixels = Frame();
  EXPECT_TRUE(Near(At(pixels, {540 - 100, 960 + 100}), kRed));  // top left
  EXPECT_TRUE(Near(At(pixels, {540 + 100, 960 + 100}), kGreen));
  EXPECT_TRUE(Near(At(pixels, {540 - 100, 960 - 100}), kBlue));
  EXPECT_TRUE(Near(At(pixels, {540 + 100, 960 - 100}), {255, 255, 255}));

  // A bar a quarter full from the left shows the left quarter of the picture, uncut colours.
  picture.type = engine::ImageType::Filled;
  picture.fillAmount = 0.25f;
  pixels = Frame();
  EXPECT_TRUE(Near(At(pixels, {540 - 150, 960 + 100}), kRed));
  EXPECT_TRUE(Near(At(pixels, {540 - 50, 960 + 100}), kBlack));
  picture.fillOrigin = 1;  // from the right
  pixels = Frame();
  EXPECT_TRUE(Near(At(pixels, {540 + 150, 960 - 100}), {255, 255, 255}));
  EXPECT_TRUE(Near(At(pixels, {540 + 50, 960 - 100}), kBlack));
  picture.fillAmount = 0;
  pixels = Frame();
  EXPECT_EQ(picture.mesh().vertexCount(), 0);
  EXPECT_TRUE(Near(At(pixels, {540 + 150, 960 - 100}), kBlack));
}

TEST_F(UiDrawTest, SlicedPicturesKeepTheirBorderWhateverTheirSize) {
  // 30 × 30: a red rim 10 pixels wide round a green middle.
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool rim = x < 10 || x >= 20 || y < 10 || y >= 20;
      const Color32 c = rim ? kRed : kGreen;
      rgba.insert(rgba.end(), {c.r, c.g, c.b, uint8_t{255}});
    }
  auto texture = engine::Texture::FromRgba(30, 30, rgba);
  texture->filterMode = engine::FilterMode::Point;
  auto& picture = UiBuilder::CreateImage(root(), "Picture", {0, 0}, {600, 200}, Color::White(),
                                         engine::Sprite::Create(texture));
  picture.type = engine::ImageType::Sliced;
  picture.sliceBorder = 10;
  auto pixels = Frame();
  // The rim stays 10 units wide on every side; stretched it would be 200 across and 67 high.
  EXPECT_TRUE(Near(At(pixels, {540 - 295, 960}), kRed));
  EXPECT_TRUE(Near(At(pixels, {540 - 280, 960}), kGreen));
  EXPECT_TRUE(Near(At(pixels, {540 + 280, 960}), kGreen));
  EXPECT_TRUE(Near(At(pixels, {540 + 295, 960}), kRed));
  EXPECT_TRUE(Near(At(pixels, {540, 960 + 95}), kRed));
  EXPECT_TRUE(Near(At(pixels, {540, 960 + 80}), kGreen));
  EXPECT_TRUE(Near(At(pixels, {540 - 280, 960 - 80}), kGreen));
  EXPECT_TRUE(Near(At(pixels, {540 - 295, 960 - 95}), kRed));  // a corner

  // Too low for two borders: both shrink to half the height, no middle row left.
  picture.GetComponent<engine::RectTransform>()->sizeDelta = {600, 12};
  pixels = Frame();
  EXPECT_TRUE(Near(At(pixels, {540, 960 + 3}), kRed));
  EXPECT_TRUE(Near(At(pixels, {540 - 280, 960}), kRed)) << "the rim, not a stretched middle";
}

TEST_F(UiDrawTest, AButtonIsTintedWhilePressedAndWhenDisabled) {
  engine::Button& button = UiBuilder::CreateButton(root(), "Button", "", {0, 0}, {400, 200});
  button.colors.normalColor = Color::White();
  button.colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  button.colors.disabledColor = {1, 1, 1, 0.5f};
  auto& box = static_cast<engine::Image&>(*button.targetGraphic);
  box.color = Color::White();
  EXPECT_TRUE(Near(At(Frame(), {540, 960}), {255, 255, 255}));
  input().PressPointer({540, 960});
  EXPECT_TRUE(Near(At(Frame(), {540, 960}), {128, 128, 128}));
  input().ReleasePointer();
  EXPECT_TRUE(Near(At(Frame(), {540, 960}), {255, 255, 255}));
  button.interactable = false;
  EXPECT_TRUE(Near(At(Frame(), {540, 960}), {128, 128, 128}));  // half see-through over black
  EXPECT_EQ(box.color, Color::White());                         // the tint leaves the colour
}

TEST_F(UiDrawTest, APictureShowsVideoFramesWrittenInPlace) {
  // As in the game, a camera draws the world first.
  auto& eye = engine().CreateObject("Main Camera");
  eye.transform().SetPosition({0, 0, -10});
  eye.AddComponent<engine::Camera>();
  auto& screen = engine().CreateObject("Video", root()).AddComponent<engine::RawImage>();
  screen.rectTransform().sizeDelta = {400, 400};
  screen.texture = engine::Texture::Solid({0, 0, 255, 255});
  EXPECT_TRUE(Near(At(Frame(), {540, 960}), kBlue));

  const std::vector<uint8_t> green(4 * 4 * 4, 0);
  std::vector<uint8_t> frame = green;
  for (size_t i = 0; i < frame.size(); i += 4) frame[i + 1] = frame[i + 3] = 255;
  screen.ShowVideoFrame(4, 4, frame.data());
  const engine::Texture* first = screen.videoTexture().get();
  const uint32_t version = first->version();
  EXPECT_TRUE(Near(At(Frame(), {540, 960}), kGreen));
  for (size_t i = 0; i < frame.size(); i += 4) frame[i] = 255;  // yellow, same size
  screen.ShowVideoFrame(4, 4, frame.data());
  EXPECT_EQ(screen.videoTexture().get(), first);
  EXPECT_NE(screen.videoTexture()->version(), version);
  EXPECT_TRUE(Near(At(Frame(), {540, 960}), {255, 255, 0}));
  screen.ShowVideoFrame(2, 2, frame.data());  // a new size: a new texture
  EXPECT_NE(screen.videoTexture().get(), first);

  screen.ClearVideo();
  EXPECT_TRUE(Near(At(Frame(), {540, 960}), kBlue));
}

TEST_F(UiDrawTest, AStillScreenIsNotRebuilt) {
  for (int i = 0; i < 5; ++i) {
    const float y = 600 - 250.0f * static_cast<float>(i);
    UiBuilder::CreateButton(root(), "Button", "Press me", {-250, y}, {400, 120});
    UiBuilder::CreateSlider(root(), "Slider", {250, y}, {400, 50}, 0, 1, 0.5f);
  }
  RunFrames(3);
  EXPECT_EQ(ui().lastFrameRebuilds(), 0);
  EXPECT_GT(ui().lastFrameGraphics(), 20);
  input().PressPointer(Screen({-250, 600}));  // a press tints, which needs no rebuild
  RunFrames(1);
  EXPECT_EQ(ui().lastFrameRebuilds(), 0);
  input().ReleasePointer();
  RunFrames(1);
}

// Counts the GUI passes it is called in.
class GuiCounter final : public engine::Component {
 public:
  int calls = 0;
  void OnGUI() override { ++calls; }
};

TEST_F(UiDrawTest, WithoutPresentationTheUiIsNotBuiltDrawnOrHoveredButStillTakesPresses) {
  engine().SetPresentation(false);
  engine::Button& button =
      UiBuilder::CreateButton(root(), "Button", "Press me", {0, 0}, {400, 200});
  static_cast<engine::Image&>(*button.targetGraphic).color = Color::White();
  int clicks = 0;
  button.onClick.Add(&clicks, [&] { ++clicks; });
  GuiCounter& gui = engine().CreateObject("Gui").AddComponent<GuiCounter>();
  const engine::Rect place{340, 860, 400, 200};

  input().MovePointer({540, 960});
  engine::RenderSystem::Pixels pixels = Frame();
  EXPECT_EQ(ui().lastFrameGraphics(), 0);
  EXPECT_EQ(PixelsNotOf(pixels, place, kBlack), 0);
  EXPECT_FALSE(button.isHovered());
  EXPECT_EQ(gui.calls, 0);
  Tap({540, 960});  // presses are input, not presentation
  EXPECT_EQ(clicks, 1);

  engine().SetPresentation(true);
  pixels = Frame();
  EXPECT_GT(ui().lastFrameGraphics(), 1);
  EXPECT_GT(PixelsNotOf(pixels, place, kBlack), 100);
  EXPECT_TRUE(button.isHovered());  // the pointer rests where it was lifted
  EXPECT_EQ(gui.calls, 2);          // layout and repaint
}

// A small screen: a title, two buttons, a slider, a toggle and labels. Saved as a PNG (also into
// $KB_UI_SCREENSHOT_DIR when set, to look at) and checked for what must be on it.
TEST_F(UiDrawTest, ScreenshotOfASmallScreen) {
  UiBuilder::CreatePanel(root(), "Backdrop", {0.11f, 0.13f, 0.2f, 1});
  auto& title = UiBuilder::CreateText(root(), "Title", "<b>Knuckle</b> <color=#FFCC00>Bout</color>",
                                      {0, 700}, {1000, 160}, 110);
  title.color = Color::White();
  auto& caption = UiBuilder::CreateText(root(), "Caption", "Tuning\n<i>shots per second</i>",
                                        {0, 420}, {900, 160}, 50);
  caption.color = {0.85f, 0.85f, 0.9f, 1};
  engine::Slider& slider =
      UiBuilder::CreateSlider(root(), "Interval", {0, 240}, {800, 70}, 0, 1, 0.6f);
  auto& value = UiBuilder::CreateText(root(), "Value", "0.6", {0, 140}, {300, 80}, 50);
  value.color = Color::White();
  engine::Toggle& toggle = UiBuilder::CreateToggle(root(), "Continuous", "Continuous shooting",
                                                   {-40, 0}, true, {800, 90});
  UiBuilder::CreateButton(root(), "Play", "PLAY", {0, -300}, {500, 160});
  engine::Button& home = UiBuilder::CreateButton(root(), "Home", "Home", {0, -520}, {500, 160});
  home.interactable = false;
  (void)slider;
  (void)toggle;

  const auto pixels = Frame();
  testsupport::TempFolder temp;
  ASSERT_TRUE(render().SavePng(temp.path() / "small-screen.png"));
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "small-screen.png"));
  if (const char* dir = std::getenv("KB_UI_SCREENSHOT_DIR"))
    render().SavePng(std::filesystem::path(dir) / "ui-small-screen.png");

  const Color32 backdrop(Color(0.11f, 0.13f, 0.2f, 1));
  EXPECT_TRUE(Near(At(pixels, {60, 60}), backdrop));
  // The title and the labels have ink; the slider's fill reaches 60 % of its track.
  EXPECT_GT(PixelsNotOf(pixels, {40, 1580, 1000, 160}, backdrop), 40);
  EXPECT_GT(PixelsNotOf(pixels, {90, 1300, 900, 160}, backdrop), 20);
  EXPECT_TRUE(Near(At(pixels, Screen({-300, 240})), Color32(Color(0.25f, 0.62f, 0.95f, 1)), 6));
  EXPECT_TRUE(Near(At(pixels, Screen({300, 240})), Color32(Color(0.25f, 0.27f, 0.32f, 1)), 6));
  // The toggle's check mark is on; the buttons are light boxes with dark labels.
  EXPECT_TRUE(Near(At(pixels, Screen({-395, 0})), Color32(Color(0.25f, 0.62f, 0.95f, 1)), 6));
  EXPECT_TRUE(Near(At(pixels, Screen({-230, -300})), Color32(Color(0.93f, 0.93f, 0.93f, 1)), 6));
  EXPECT_GT(PixelsNotOf(pixels, {340, 610, 400, 100}, Color32(Color(0.93f, 0.93f, 0.93f, 1))), 10);
  // The disabled one is dimmer than the enabled one.
  const Color32 play = At(pixels, Screen({-230, -300}));
  const Color32 dimmed = At(pixels, Screen({-230, -520}));
  EXPECT_LT(dimmed.r + 20, play.r);
}

}  // namespace
