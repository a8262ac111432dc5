#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GuiSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/FontLibrary.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/toolkit/ShippedAssets.h"
#include "toolkit/services/CDebug.h"
#include "toolkit/services/GlobalToast.h"
#include "toolkit/services/Toast.h"

namespace {

using engine::Color32;

// Runs `onGui` in every GUI pass.
class GuiProbe final : public engine::Component {
 public:
  std::function<void()> onGui;

 protected:
  void OnGUI() override {
    if (onGui) onGui();
  }
};

class ToastTest : public testsupport::HeadlessFixture {
 protected:
  ToastTest() {
    engine::FontLibrary::Of(engine()).SetFolder(toolkittest::ShippedAssetsFolder() / "fonts");
  }

  // GUI callbacks run in the order the components were made.
  GuiProbe& Probe(std::function<void()> onGui) {
    auto& probe = engine().CreateObject("Probe").AddComponent<GuiProbe>();
    probe.onGui = std::move(onGui);
    return probe;
  }
  engine::GuiSystem& gui() { return engine::GuiSystem::Of(engine()); }

  // One frame drawn at the screen's own size (1 output pixel a screen pixel, from the top left),
  // over white so the toast's box shows.
  engine::RenderSystem::Pixels Screenshot(const char* file) {
    auto& render = engine().AddSystem<engine::RenderSystem>(1080, 1920);
    render.SetBackgroundColor(engine::Color::White());
    RunFrames(1);
    if (const char* dir = std::getenv("KB_SCREENSHOT_DIR"))
      render.SavePng(std::filesystem::path(dir) / file);
    return render.ReadPixels();
  }
};

bool Dark(Color32 c) {
  return std::abs(c.r - 64) <= 4 && std::abs(c.g - 64) <= 4 && std::abs(c.b - 64) <= 4;
}
bool White(Color32 c) {
  return c.r > 250 && c.g > 250 && c.b > 250;
}
bool Red(Color32 c) {
  return c.r > 140 && c.g < 90 && c.b < 90;
}
bool GreyInk(Color32 c) {
  return c.r > 110 && c.r < 240 && std::abs(c.r - c.g) < 8 && std::abs(c.r - c.b) < 8;
}

TEST_F(ToastTest, InstanceMakesOneObjectAndANewOneAfterItIsDestroyed) {
  EXPECT_EQ(engine().Find("Toast"), nullptr);
  DIvade::Toast& first = DIvade::Toast::Instance();
  EXPECT_EQ(&DIvade::Toast::Instance(), &first);
  EXPECT_EQ(engine().Find("Toast"), &first.gameObject());
  engine().Destroy(first.gameObject());
  RunFrames(1);
  EXPECT_EQ(engine().Find("Toast"), nullptr);
  DIvade::Toast& second = DIvade::Toast::Instance();
  EXPECT_NE(engine().Find("Toast"), nullptr);
  EXPECT_EQ(engine().Find("Toast"), &second.gameObject());
}

// Fade in while TransitionIn runs 0 → 1, full while the time left runs t → 1, out over 1 → 0;
// both clocks advance by the frame time on each of the two GUI passes of a frame.
TEST_F(ToastTest, FadesInHoldsAndFadesOutOnTheGuiPassClock) {
  for (float seconds : {2.0f, 0.5f}) {
    SCOPED_TRACE(seconds);
    struct Pass {
      bool drew;
      float alpha;
    };
    std::vector<Pass> passes;
    bool drawing = false;
    auto& before = Probe([&] { drawing = DIvade::Toast::timeLeft() > 0; });
    DIvade::Toast& toast = DIvade::Toast::Instance();
    auto& after = Probe([&] { passes.push_back({drawing, gui().color().a}); });
    toast.ShowText("Hello", seconds);
    RunFrames(120);
    ASSERT_FALSE(passes.back().drew) << "still showing after 2 s";

    std::vector<float> alpha;
    for (const Pass& p : passes)
      if (p.drew) alpha.push_back(p.alpha);
    const float dt = 1.0f / 60;
    // 61 fade-in passes (0, dt, ..., 1), then one per dt of the time given.
    EXPECT_NEAR(static_cast<float>(alpha.size()), 61 + seconds / dt, 2);
    EXPECT_FLOAT_EQ(alpha.front(), 0);
    for (size_t i = 1; i <= 60; ++i) EXPECT_NEAR(alpha[i] - alpha[i - 1], dt, 1e-4) << i;
    const auto full =
        std::count_if(alpha.begin() + 61, alpha.end(), [](float a) { return a == 1; });
    EXPECT_NEAR(static_cast<float>(full), std::max(0.0f, (seconds - 1) / dt), 2);
    for (size_t i = 62; i < alpha.size(); ++i) EXPECT_LE(alpha[i], alpha[i - 1]) << i;
    EXPECT_LT(alpha.back(), 2 * dt);
    engine().Destroy(before.gameObject());
    engine().Destroy(after.gameObject());
    engine().Destroy(toast.gameObject());
    RunFrames(1);
  }
}

TEST_F(ToastTest, ZeroSecondsShowsNothing) {
  DIvade::Toast::Instance().ShowText("Never seen", 0);
  RunFrames(3);
  EXPECT_EQ(gui().lastFlushCommands(), 0);
  EXPECT_EQ(DIvade::Toast::drawDepth(), 0);  // never drew, so no depth was chosen
}

TEST_F(ToastTest, ASecondMessageReplacesTheFirstAndFadesInAgain) {
  float tint = -1;
  int depthSeen = 0;
  Probe([&] { gui().SetDepth(7); });  // what the toast must lie above
  DIvade::Toast& toast = DIvade::Toast::Instance();
  Probe([&] {
    tint = gui().color().a;
    depthSeen = gui().depth();
  });
  toast.ShowText("First", DIvade::Toast::LENGTH_LONG);
  RunFrames(40);  // faded in
  EXPECT_FLOAT_EQ(tint, 1);
  EXPECT_EQ(DIvade::Toast::drawDepth(), 6);
  EXPECT_EQ(depthSeen, 6);
  EXPECT_EQ(gui().lastFlushCommands(), 2);  // the box and the label

  toast.ShowText("Second");
  EXPECT_EQ(DIvade::Toast::message(), "Second");
  EXPECT_FLOAT_EQ(DIvade::Toast::TransitionIn(), 0);
  EXPECT_FLOAT_EQ(DIvade::Toast::timeLeft(), DIvade::Toast::LENGTH_SHORT);
  EXPECT_EQ(DIvade::Toast::drawDepth(), 0);
  RunFrames(1);
  EXPECT_NEAR(tint, 1.0f / 60, 1e-4);  // the repaint pass: one pass in, from transparent
}

// The toolkit toast raised through the log facade, rich text and all, as a player sees it.
TEST_F(ToastTest, AToastMessageShowsCentredNearTheBottomWithItsRichTextRendered) {
  DIvade::CDebug::ToastMsg("Saved <color=#FF0000>red</color>");
  RunFrames(40);  // past the fade-in
  const auto pixels = Screenshot("toast.png");
  const float width = gui().CalcSize("Saved red", DIvade::Toast::Instance().StyledText()).x;
  const int left = static_cast<int>((1080 - width) * 0.5f) - 5;
  const int top = static_cast<int>((1920 - 30) * 0.9f) - 5;  // 30: the style's fixed height

  // The box: the text's size grown by 5 on each side, 75 % black over white.
  int row = top + 2, boxLeft = -1, boxRight = -1;
  for (int x = 0; x < 1080; ++x)
    if (Dark(pixels.At(x, row))) {
      if (boxLeft < 0) boxLeft = x;
      boxRight = x;
    }
  EXPECT_NEAR(boxLeft, left, 2);
  // As wide as the shown text: the tags take no room.
  EXPECT_NEAR(boxRight - boxLeft + 1, width + 10, 3);
  EXPECT_TRUE(White(pixels.At(540, top - 4)));
  EXPECT_TRUE(White(pixels.At(540, top + 44)));
  EXPECT_TRUE(White(pixels.At(boxLeft - 3, top + 20)));

  // Grey ink in the first word, red in the second; none outside the box.
  int grey = 0, red = 0, redLeftHalf = 0, inkOutside = 0;
  for (int y = top - 20; y < top + 60; ++y)
    for (int x = 0; x < 1080; ++x) {
      const Color32 c = pixels.At(x, y);
      const bool inside = x >= boxLeft && x <= boxRight && y >= top && y < top + 40;
      if (!inside && !White(c)) ++inkOutside;
      if (!inside) continue;
      if (GreyInk(c)) ++grey;
      if (Red(c)) {
        ++red;
        if (x < 540) ++redLeftHalf;
      }
    }
  EXPECT_GT(grey, 40);
  EXPECT_GT(red, 20);
  EXPECT_EQ(redLeftHalf, 0);
  EXPECT_EQ(inkOutside, 0);
}

TEST_F(ToastTest, AMessageWiderThanTheScreenWrapsInsideIt) {
  const std::string message =
      "Could not save the recording replay-12.kbr into the data folder: no space is left on the "
      "device, so the match goes on without it and nothing else is lost";
  ASSERT_GT(gui().CalcSize(message, DIvade::Toast::Instance().StyledText()).x, 1080);
  DIvade::CDebug::ToastMsg(message);
  RunFrames(40);
  const auto pixels = Screenshot("toast_wrapped.png");
  // The box: inside the screen with white on both sides, and more than one line tall.
  int boxTop = -1, boxBottom = -1, inkLeft = 1080, inkRight = -1;
  for (int y = 0; y < 1920; ++y)
    if (Dark(pixels.At(540, y)) || GreyInk(pixels.At(540, y))) {
      if (boxTop < 0) boxTop = y;
      boxBottom = y;
    }
  ASSERT_GE(boxTop, 0);
  EXPECT_GT(boxBottom - boxTop, 30 + 10 + 8);  // taller than one line's box (30 and 5 a side)
  for (int y = boxTop; y <= boxBottom; ++y) {
    EXPECT_TRUE(White(pixels.At(2, y))) << y;
    EXPECT_TRUE(White(pixels.At(1077, y))) << y;
    for (int x = 0; x < 1080; ++x)
      if (GreyInk(pixels.At(x, y))) {
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
      }
  }
  EXPECT_GT(inkLeft, 15);
  EXPECT_LT(inkRight, 1065);
  EXPECT_GT(inkRight - inkLeft, 700);  // the lines use the width they have
}

TEST_F(ToastTest, TheScenesToastSpansTheScreenInItsOwnFont) {
  auto& placed = engine().CreateObject("Toast").AddComponent<Toast>();
  placed.toastFont = "DejaVuSans-Bold";
  ASSERT_EQ(Toast::Instance, &placed);
  Toast::Instance->ShowText("<b>Link</b> copied", Toast::LENGTH_SHORT);
  RunFrames(40);
  const auto pixels = Screenshot("scene_toast.png");
  const int top = static_cast<int>((1920 - 75) * 0.9f) - 5;  // 75: the style's fixed height
  for (int x : {0, 2, 540, 1077, 1079}) {
    EXPECT_TRUE(Dark(pixels.At(x, top + 3))) << x;
    EXPECT_TRUE(Dark(pixels.At(x, top + 82))) << x;
  }
  EXPECT_TRUE(White(pixels.At(540, top - 3)));
  EXPECT_TRUE(White(pixels.At(540, top + 88)));
  // Size 55 text, centred: ink around the middle, none near the edges.
  int inkLeft = 1080, inkRight = -1;
  for (int y = top; y < top + 85; ++y)
    for (int x = 0; x < 1080; ++x)
      if (GreyInk(pixels.At(x, y))) {
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
      }
  ASSERT_GE(inkRight, 0);
  EXPECT_NEAR((inkLeft + inkRight) * 0.5f, 540, 12);
  EXPECT_GT(inkRight - inkLeft, 250);  // 11 letters at 55 pixels, not the tags' 18 characters
  EXPECT_LT(inkRight - inkLeft, 540);

  engine().Destroy(placed.gameObject());
  RunFrames(1);
  EXPECT_EQ(Toast::Instance, nullptr);
}

}  // namespace
