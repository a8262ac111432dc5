/*
 * Loads the toolkit's showcase scene into an offscreen renderer, runs simulated time, clicks
 * controls and judges the outcome from both the object tree and the rendered pixels. Text and
 * visibility are read from objects found by path, while pictures are judged by the share of a
 * region that lies near a given colour. The fixture's constructor loads the scene, so each test
 * starts from a new showcase. Time has to run before a shot so that the effects have reached the
 * state being checked.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "scenes/BuildList.h"
#include "scenes/GameLook.h"
#include "scenes/ToolkitShowcase.h"
#include "tests/game/GameFixture.h"
#include "tests/scenes/PixelRegion.h"
#include "tests/scenes/UiClicks.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PngBytes.h"
#include "tests/support/ReviewShot.h"

namespace {

using gametest::Click;
using gametest::Region;
using gametest::ShareNear;
using gametest::UiObject;
using namespace std::chrono_literals;

// An index into the build list that RegisterScenes fills; counting from 0, it is the last of the
// three scenes the first test expects.
constexpr int kShowcaseScene = 2;

// The toolkit's showcase drawn offscreen at 540 × 960, checked by what shows in its parts; the
// pictures are kept in screenshots/ beside the test program.
class ShowcaseScreenshotTest : public gametest::GameFixture {
 protected:
  ShowcaseScreenshotTest() : render(engine().AddSystem<engine::RenderSystem>(540, 960)) {
    // Ordinary frames go undrawn, so the seconds the tests run cost no rendering; pictures are
    // taken only through Shot.
    render.SetDrawingEnabled(false);
    // The scenes have to be registered first, because LoadSceneNow looks its index up in the build
    // list.
    RegisterScenes(engine());
    engine().LoadSceneNow(kShowcaseScene);
    RunFrames(1);
    showcase = engine().FindObjectOfType<ToolkitShowcase>();
  }

  engine::RenderSystem::Pixels Shot(const std::string& name) {
    return testsupport::ReviewShot(engine(), render, name);
  }
  // A wrong path gives "<missing>", which fails the comparison with a readable message. An object
  // that is found must carry a Text.
  std::string TextOf(const char* path) {
    engine::GameObject* o = UiObject(engine(), "Showcase", path);
    return o ? o->GetComponent<engine::Text>()->text : "<missing>";
  }
  // A missing object also reads as hidden, so a false result means something only after the same
  // path has been seen shown, as both popup tests make sure.
  bool ShownAt(const char* path) {
    engine::GameObject* o = UiObject(engine(), "Showcase", path);
    return o && o->activeInHierarchy();
  }
  void RunSecondsOf(float s) { RunSeconds(s); }

  engine::RenderSystem& render;
  ToolkitShowcase* showcase = nullptr;
};

TEST_F(ShowcaseScreenshotTest, EveryPartShowsAndTheTextEffectsRun) {
  ASSERT_TRUE(showcase);
  EXPECT_EQ(engine().buildList().Count(), 3);
  RunSeconds(3);  // typing and counting done, the timer past 3 s
  EXPECT_EQ(TextOf("Typed"), "Typed one letter at a time");
  EXPECT_EQ(TextOf("Count"), "2500");
  // Only the whole seconds and the point are compared, so 3.0 and 3.9 would both pass.
  EXPECT_EQ(TextOf("Timer").substr(0, 2), "3.");
  // Regions are fractions of the picture: left, top, right, bottom. At 540 × 960, {0.12, 0.2,
  // 0.38, 0.24} covers about x 65 to 205 and y 192 to 230.
  const auto p = Shot("showcase");
  // Rows from the top: count (accent) and timer (sky blue), effects, frames, popup buttons.
  EXPECT_GT(ShareNear(p, {0.12f, 0.2f, 0.38f, 0.24f}, GameLook::kAccent, 40), 0.08f);
  // Glyphs fill only a small part of their box, so 8% is enough here, while the solid shapes
  // further down must reach at least half.
  EXPECT_GT(ShareNear(p, {0.62f, 0.2f, 0.88f, 0.24f}, GameLook::kToe, 40), 0.08f);
  EXPECT_GT(
      ShareNear(p, {0.08f, 0.38f, 0.3f, 0.46f}, engine::Color(1, 120 / 255.0f, 40 / 255.0f), 40),
      0.05f);  // the outline's orange around "OUT"
  EXPECT_GT(ShareNear(p, {0.42f, 0.39f, 0.58f, 0.45f}, GameLook::kFinger), 0.6f);  // slant's middle
  // The gradient: purple at its bottom, yellow at its top.
  EXPECT_GT(ShareNear(p, {0.72f, 0.44f, 0.8f, 0.455f}, engine::Color(0.5f, 0.2f, 0.78f), 40), 0.5f);
  // The strip is 0.015 of the height, about 14 pixels, so the gradient hardly changes inside it
  // and one colour can stand for it.
  EXPECT_GT(ShareNear(p, {0.72f, 0.385f, 0.8f, 0.4f}, engine::Color(0.97f, 0.75f, 0.27f), 40),
            0.5f);
  EXPECT_GT(ShareNear(p, {0.3f, 0.53f, 0.7f, 0.6f}, GameLook::kAccent), 0.5f);    // frame 3 on top
  EXPECT_GT(ShareNear(p, {0.1f, 0.78f, 0.45f, 0.82f}, GameLook::kAccent), 0.5f);  // POPUP
  EXPECT_GT(ShareNear(p, {0.55f, 0.78f, 0.9f, 0.82f}, GameLook::kToe), 0.5f);     // PICTURE
}

TEST_F(ShowcaseScreenshotTest, ThePopupsButtonsAndTheFrameButtonsWorkWithTheMouse) {
  RunSeconds(2);
  Click(engine(), "Showcase", "ShowPopup");
  RunSeconds(0.2f);
  ASSERT_TRUE(ShownAt("Popups/TextPanel"));
  EXPECT_EQ(TextOf("Popups/TextPanel/Card/Info"),
            "Your score is kept on this phone.\nYou can change it later.");
  auto p = Shot("showcase_popup");
  EXPECT_GT(ShareNear(p, {0.12f, 0.6f, 0.45f, 0.65f}, GameLook::kAccent), 0.5f);  // SAVE
  // The same region and colour must pass 0.5 in the first test, where no popup is up, so the drop
  // shows that the popup's backdrop covers the button.
  EXPECT_LT(ShareNear(p, {0.1f, 0.78f, 0.45f, 0.82f}, GameLook::kAccent), 0.1f);  // dimmed below
  Click(engine(), "Showcase", "Popups/TextPanel/Card/Button2");
  // No time runs between the click and this check: the panel has to be hidden by the time Click
  // returns.
  EXPECT_FALSE(ShownAt("Popups/TextPanel"));
  EXPECT_EQ(TextOf("Answer"), "You chose LATER");
  Click(engine(), "Showcase", "ShowPopup");
  RunSeconds(0.2f);
  Click(engine(), "Showcase", "Popups/TextPanel/Card/Button1");
  EXPECT_EQ(TextOf("Answer"), "You chose SAVE");

  // The frames wrap round. The scene starts with frame 3 on top, Next goes to 1, and two steps
  // back go through 3 to 2; each frame is recognised by its own colour.
  Click(engine(), "Showcase", "Next");
  p = Shot("showcase_frame_next");
  EXPECT_GT(ShareNear(p, {0.3f, 0.53f, 0.7f, 0.6f}, GameLook::kToe), 0.5f);  // frame 1 on top
  Click(engine(), "Showcase", "Previous");
  Click(engine(), "Showcase", "Previous");
  p = Shot("showcase_frame_previous");
  EXPECT_GT(ShareNear(p, {0.3f, 0.53f, 0.7f, 0.6f}, GameLook::kFinger), 0.5f);  // frame 2 on top

  Click(engine(), "Showcase", "FocusButton");
  EXPECT_EQ(UiObject(engine(), "Showcase", "Focus")->GetComponent<engine::Text>()->color,
            (engine::Color{1, 0.92156863f, 0.015686275f, 1}));
}

TEST_F(ShowcaseScreenshotTest, ThePicturePopupShowsAPictureFromALoopbackAddress) {
  // A 64 × 32 picture: red left half, blue right half.
  std::vector<uint8_t> rgba(64 * 32 * 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      // Pixels lie row by row, four bytes each, so x = 32, y = 1 starts at byte (64 + 32) * 4 =
      // 384.
      uint8_t* px = &rgba[(static_cast<size_t>(y) * 64 + x) * 4];
      // 230 and 30 out of 255 are about 0.9 and 0.12, the colours looked for in the shot below.
      px[0] = x < 32 ? 230 : 30;
      px[1] = 30;
      px[2] = x < 32 ? 30 : 230;
      px[3] = 255;
    }
  const std::string png = testsupport::PngBytes(64, 32, rgba);
  ASSERT_FALSE(png.empty());
  testsupport::LoopbackHttpServer server;
  server.Serve("/picture.png", {200, png, {{"Content-Type", "image/png"}}});
  // The address must be set before the click that asks for the picture.
  showcase->pictureAddress = server.Url("/picture.png");
  Click(engine(), "Showcase", "ShowPicture");
  // The picture arrives over a real socket, so the limit is in wall-clock time rather than
  // simulated time. If it never comes, the loop ends after 20 seconds and the assertion below
  // fails instead of the test hanging.
  const auto guard = std::chrono::steady_clock::now() + 20s;
  while (!ShownAt("Popups/ImagePanel") && std::chrono::steady_clock::now() < guard) {
    RunFrames(1);
    std::this_thread::yield();
  }
  ASSERT_TRUE(ShownAt("Popups/ImagePanel"));
  const auto p = Shot("showcase_picture");
  EXPECT_GT(ShareNear(p, {0.15f, 0.35f, 0.45f, 0.5f}, engine::Color(0.9f, 0.12f, 0.12f), 40), 0.6f);
  EXPECT_GT(ShareNear(p, {0.55f, 0.35f, 0.85f, 0.5f}, engine::Color(0.12f, 0.12f, 0.9f), 40), 0.6f);
  Click(engine(), "Showcase", "Popups/ImagePanel/ClosePicture");
  EXPECT_FALSE(ShownAt("Popups/ImagePanel"));
}

}  // namespace
