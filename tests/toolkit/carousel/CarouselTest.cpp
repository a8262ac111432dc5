/*
 * These tests build a carousel in a headless scene, act on it through pointer input, new settings
 * or direct calls, run frames, and read back strip position, card scales and the selected index.
 * The expected numbers come from the fixture's layout: with card i at rest in the centre, the
 * strip stands at 540 − 145·i. Input and glides take effect as frames run, so most tests settle
 * the strip before measuring. Table tests build a new scene for each case, and the fixture's
 * pointers then refer to the newest one. The last test uses the same engine for the select button,
 * without a carousel.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/ui/CanvasScaler.h"
#include "tests/toolkit/carousel/CarouselFixture.h"
#include "toolkit/carousel/ButtonSelect.h"

namespace {

using carouseltest::CarouselFixture;
namespace carousel = carouseltest::carousel;
using engine::Vec2;

class CarouselTest : public CarouselFixture {
 protected:
  // Counts active cards rather than the size of the list, because cards that are no longer needed
  // stay in it, switched off. An empty handle counts as 0.
  int ShownCards() const {
    int shown = 0;
    for (const auto& card : manager->elements()) shown += card && card->gameObject().activeSelf();
    return shown;
  }
  float ScaleOf(int i) const {
    return manager->elements()[static_cast<size_t>(i)]->transform().localScale().x;
  }
};

TEST_F(CarouselTest, TheSelectedCardRestsAtTheScreenCentreAndIsDrawnLargest) {
  Build({"A", "B", "C"}, 1);
  Settle();
  // 540 − 145 = 395 puts card 1 at 395 + 145 = 540, the middle of the screen, where the curve has
  // its peak of 1.
  EXPECT_NEAR(manager->leftPosition(), 395, 1e-3);
  ASSERT_EQ(manager->elements().size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(manager->elements()[static_cast<size_t>(i)]->RT().anchoredPosition.x,
                395 + kSlot * static_cast<float>(i), 1e-3)
        << i;
  EXPECT_FLOAT_EQ(ScaleOf(1), 1);
  // Card 0 stands at 395 / 1080 of the screen: the curve's value there, a frame behind.
  EXPECT_FLOAT_EQ(ScaleOf(0), config->curve.Evaluate(395.0f / 1080.0f));
  EXPECT_LT(ScaleOf(0), 1);
  // Cards 0 and 2 stand at 395 and 685, about 0.366 and 0.634 of the width: equally far from the
  // middle of a symmetric curve.
  EXPECT_FLOAT_EQ(ScaleOf(0), ScaleOf(2));
}

TEST_F(CarouselTest, PositionsAndScalesFollowTheCanvasScaleAndTheScreenFraction) {
  struct Case {
    int screenWidth, screenHeight;
    float constantScale;  // 0: the canvas's reference scaler
    float centre;         // screen centre in canvas units
    float canvasWidth;    // canvas units
  };
  // With two pixels to a unit, a 1080 pixel screen is 540 units wide and its centre is at 270, so
  // the strip should rest at 270 − 145 = 125.
  const std::vector<Case> cases = {
      {1080, 1920, 2, 270, 540},   // canvas units of two pixels
      {2160, 3840, 0, 540, 1080},  // the reference fitted to a larger screen
      {720, 1280, 1, 360, 720},    // units of one pixel on a smaller screen
  };
  for (const Case& c : cases) {
    // The screen size is set before Build creates the canvas; the scaler can be changed only
    // afterwards, and Settle then gives the strip time to reach its place under the new scale.
    engine().screen().width = c.screenWidth;
    engine().screen().height = c.screenHeight;
    Build({"A", "B", "C"}, 1);
    auto* scaler = canvas->GetComponent<engine::CanvasScaler>();
    if (c.constantScale > 0) {
      scaler->uiScaleMode = engine::CanvasScaleMode::ConstantPixelSize;
      scaler->scaleFactor = c.constantScale;
    }
    Settle();
    EXPECT_NEAR(manager->leftPosition(), c.centre - kSlot, 1e-3) << c.screenWidth;
    // The curve is read at the card's share of the screen width.
    EXPECT_FLOAT_EQ(ScaleOf(0), config->curve.Evaluate((c.centre - kSlot) / c.canvasWidth))
        << c.screenWidth;
    EXPECT_FLOAT_EQ(ScaleOf(1), 1) << c.screenWidth;

    // A drag of a fifth of the screen moves the strip a fifth of the canvas.
    const Vec2 from{c.screenWidth * 0.5f, c.screenHeight * 0.5f};
    // In the first case the pointer moves 216 pixels, which is 108 canvas units, so the strip goes
    // from 125 to 17.
    input().PressPointer(from);
    RunFrames(2);
    input().MovePointer(from - Vec2{c.screenWidth * 0.2f, 0});
    RunFrames(2);
    EXPECT_NEAR(manager->leftPosition(), c.centre - kSlot - c.canvasWidth * 0.2f, 1e-2)
        << c.screenWidth;
    input().ReleasePointer();
    RunFrames(1);
    // With the strip at 17, card 2 stands at 307 and card 1 at 162; the centre is 270, so card 2
    // is nearer. The other two rows also end with card 2 nearest.
    EXPECT_EQ(manager->indexSelect, 2) << c.screenWidth;
  }
}

TEST_F(CarouselTest, AGlideStepIsTheFrameTimesTheSpeedCappedAtTheTargetAndScalesLagAFrame) {
  struct Case {
    float frameSeconds;
    float closed;  // share of the distance closed by one frame
  };
  // The share closed is ten times the frame time, at most 1: 0.05 s closes half the gap, 0.1 s all
  // of it, and 0.25 s must not overshoot.
  const std::vector<Case> cases = {
      {1.0f / 60.0f, 1.0f / 6.0f}, {0.05f, 0.5f}, {0.1f, 1}, {0.25f, 1}};
  for (const Case& c : cases) {
    // The previous case left its own frame length on the clock; the starting position has to be
    // reached with the normal one.
    clock().SetFrameSeconds(1.0f / 60.0f);
    Build({"A", "B", "C"}, 0);
    Settle();
    ASSERT_NEAR(manager->leftPosition(), kCentre, 1e-3);
    clock().SetFrameSeconds(c.frameSeconds);
    manager->SetCarousel(Settings({"A", "B", "C"}), 2);
    RunFrames(1);
    // The target is 540 − 290 = 250, so a frame of 1/60 s moves the strip from 540 to about 491.7
    // and one of 0.05 s moves it to 395.
    const float target = kCentre - kSlot * 2;
    const float x = kCentre + (target - kCentre) * c.closed;
    EXPECT_NEAR(manager->leftPosition(), x, 1e-2) << c.frameSeconds;
    EXPECT_NEAR(manager->elements()[0]->RT().anchoredPosition.x, x, 1e-2) << c.frameSeconds;
    // Drawn at the size of where it stood before this frame's move.
    EXPECT_FLOAT_EQ(ScaleOf(0), 1) << c.frameSeconds;
    // Card 2 stood at 540 + 290 = 830 before the move, and its scale is still the curve's value
    // for that place.
    EXPECT_FLOAT_EQ(ScaleOf(2), config->curve.Evaluate((kCentre + kSlot * 2) / 1080))
        << c.frameSeconds;
    // The second frame draws card 0 at the size that belongs to where the first frame left it.
    RunFrames(1);
    EXPECT_FLOAT_EQ(ScaleOf(0), config->curve.Evaluate(x / 1080)) << c.frameSeconds;
  }
}

TEST_F(CarouselTest, AReleaseSelectsTheCardNearestTheCentreClampedToTheEnds) {
  struct Case {
    float strip;  // strip position at the release
    int selected;
  };
  // The chosen index is (540 − strip) / 145 rounded and kept within the cards: 1.4 gives 1 and 1.6
  // gives 2, 600 gives about −0.4 and so 0, and 20 is cut to 2.
  const std::vector<Case> cases = {
      {kCentre - kSlot * 1.4f, 1},
      {kCentre - kSlot * 1.6f, 2},
      {600, 0},                      // pulled past the left end
      {kCentre - kSlot * 20.0f, 2},  // far past the right end
  };
  for (const Case& c : cases) {
    Build({"A", "B", "C"}, 0);
    Settle();
    ASSERT_NEAR(manager->leftPosition(), kCentre, 1e-3);
    // Pressed between the cards, so only the position can decide.
    const float dx = c.strip - kCentre;
    // x is 612.5, in the gap between card 0, which ends at 610, and card 1, which starts at 615.
    // The height, 1050, is still inside the drag region that ends at 1060. The cards move along
    // with the pointer, so the release hits none of them either.
    input().PressPointer({kCentre + kSlot * 0.5f, kBandY + 90});
    RunFrames(2);
    input().MovePointer({kCentre + kSlot * 0.5f + dx, kBandY + 90});
    RunFrames(3);
    EXPECT_NEAR(manager->leftPosition(), c.strip, 1e-2) << c.strip;
    input().ReleasePointer();
    RunFrames(1);
    EXPECT_EQ(manager->indexSelect, c.selected) << c.strip;
    Settle();
    EXPECT_NEAR(manager->leftPosition(), kCentre - kSlot * static_cast<float>(c.selected), 1e-3)
        << c.strip;
  }
}

TEST_F(CarouselTest, ATapSelectsTheTappedCardEvenWhenAnotherIsNearer) {
  Build({"A", "B", "C"}, 0);
  Settle();
  // Card 1 at x 685, moved 20 px while down: still a tap; card 0 stays nearer the centre.
  Drag({CardX(1), kBandY}, {CardX(1) + 20, kBandY});
  // The strip was released at 560, with card 0 only 20 from the centre and card 1 at 165; position
  // alone would have chosen card 0.
  EXPECT_EQ(manager->indexSelect, 1);
  Settle();
  EXPECT_NEAR(manager->leftPosition(), kCentre - kSlot, 1e-3);
}

TEST_F(CarouselTest, ADragBeyondTheThresholdIgnoresTheTapAndSelectsByPosition) {
  Build({"A", "B", "C"}, 0);
  Settle();
  // Card 2 (at 830) dragged 120 px left: released over card 2 itself, which went along, while
  // card 1 is nearest the centre.
  const float x = CardX(2);
  Drag({x, kBandY}, {x - 120, kBandY});
  // The strip was released at 420, which puts the cards at 420, 565 and 710. Card 1 is 25 from the
  // centre, and the 120 pixels, a ninth of the screen width, are too far for a tap on card 2.
  EXPECT_EQ(manager->indexSelect, 1);
}

TEST_F(CarouselTest, ThePressStopsCountingAsATapBeyondTheThresholdTimesSensibility) {
  struct Case {
    float sensibility;
    Vec2 drag;  // fraction of the screen's width and height
    bool tap;
  };
  // The drag is multiplied by the sensibility before it is compared: at 2, a drag of 0.02 counts
  // as 0.04 and is still a tap, while 0.03 counts as 0.06 and is not. Vertical movement counts
  // too, in both directions.
  const std::vector<Case> cases = {
      {1, {0.04f, 0}, true},  {1, {0.06f, 0}, false},  {1, {0, 0.04f}, true},
      {1, {0, 0.06f}, false}, {1, {0, -0.06f}, false}, {2, {0.02f, 0}, true},
      {2, {0.03f, 0}, false},
  };
  for (const Case& c : cases) {
    Build({"A", "B", "C"}, 0);
    mouse->sensibility = c.sensibility;
    Settle();
    const Vec2 from{kCentre + 30, kBandY};
    input().PressPointer(from);
    RunFrames(1);
    // False means that a release now would still count as a tap. It turns true beyond the
    // threshold, and after every release.
    EXPECT_FALSE(mouse->IsBreakClick());
    input().MovePointer(from + Vec2{1080 * c.drag.x, 1920 * c.drag.y});
    RunFrames(2);
    EXPECT_TRUE(mouse->IsScrolling());
    EXPECT_EQ(!mouse->IsBreakClick(), c.tap)
        << c.sensibility << " " << c.drag.x << ", " << c.drag.y;
    // The strip follows the finger times the sensibility.
    EXPECT_NEAR(manager->leftPosition(), kCentre + 1080 * c.drag.x * c.sensibility, 1e-2);
    input().ReleasePointer();
    RunFrames(1);
    EXPECT_FALSE(mouse->IsScrolling());
    EXPECT_TRUE(mouse->IsBreakClick());
    // The release keeps the last offset and notes whether the pointer last moved upward.
    EXPECT_NEAR(mouse->GetOffsetX(), c.drag.x * c.sensibility, 1e-4);
    EXPECT_EQ(mouse->IsLastOrientation(), c.drag.y > 0) << c.drag.y;
  }
}

TEST_F(CarouselTest, AReleaseAfterAPressOutsideTheRegionStillReselectsByPosition) {
  Build({"A", "B", "C"}, 0);
  Settle();
  manager->SetCarousel(Settings({"A", "B", "C"}), 2);
  // Part of the way to card 2, with card 1 nearest the centre.
  while (manager->leftPosition() > kCentre - kSlot * 0.8f) RunFrames(1);
  ASSERT_GT(manager->leftPosition(), kCentre - kSlot * 1.5f);
  // Height 300 lies below the drag region of 860 to 1060, so no scrolling starts, yet the release
  // still changes the selection from 2 to 1.
  input().PressPointer({kCentre, 300});
  RunFrames(1);
  EXPECT_FALSE(mouse->IsScrolling());
  input().ReleasePointer();
  RunFrames(1);
  EXPECT_EQ(manager->indexSelect, 1);
  Settle();
  EXPECT_NEAR(manager->leftPosition(), kCentre - kSlot, 1e-3);
}

TEST_F(CarouselTest, FewerSettingsHideTheExtraCardsAndKeepThemForReuse) {
  Build({"A", "B", "C", "D"}, 0);
  ASSERT_EQ(ShownCards(), 4);
  // Plain pointers to the first four cards, to prove later that the same objects are used again
  // and not replaced by equal ones.
  const std::vector<carousel::CarouselElement*> made = {
      manager->elements()[0].Get(), manager->elements()[1].Get(), manager->elements()[2].Get(),
      manager->elements()[3].Get()};

  manager->SetCarousel(Settings({"E", "F"}), 0);
  EXPECT_EQ(ShownCards(), 2);
  EXPECT_EQ(cardList->transform().childCount(), 4);
  EXPECT_EQ(made[1]->nameLabel->text, "F");
  EXPECT_FALSE(made[2]->gameObject().activeSelf());
  Settle();
  // A release far past the right end selects the last shown card, not a hidden one.
  Drag({kCentre + 70, kBandY}, {kCentre - 1000, kBandY});
  // The strip ends near −530, which would be about index 7; the limit has to be the last of the
  // two shown cards, not the last of the four that exist.
  EXPECT_EQ(manager->indexSelect, 1);

  // The third card is switched on again with a new caption and index, while the fourth stays
  // hidden in the list.
  manager->SetCarousel(Settings({"G", "H", "I"}), 0);
  EXPECT_EQ(ShownCards(), 3);
  EXPECT_EQ(cardList->transform().childCount(), 4);
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(manager->elements()[i].Get(), made[i]);
  EXPECT_EQ(made[2]->nameLabel->text, "I");
  EXPECT_EQ(made[2]->indexElement, 2);
  // The template itself never joins the strip.
  EXPECT_FALSE(manager->elementTemplate->gameObject().activeSelf());
}

TEST_F(CarouselTest, OnlyExactlyOneSettingRaisesTheSingleSettingEventEveryFrame) {
  struct Case {
    std::vector<std::string> names;
    int raises;  // over three frames
  };
  for (const Case& c : {Case{{}, 0}, Case{{"Only"}, 3}, Case{{"A", "B"}, 0}}) {
    Build(c.names, 0);
    int raised = 0;
    manager->onSingleSetting.Add(this, [&raised] { ++raised; });
    RunFrames(3);
    EXPECT_EQ(raised, c.raises) << c.names.size() << " settings";
    // The handler refers to `raised`, which ends with this pass of the loop, so it has to be
    // removed first.
    manager->onSingleSetting.Remove(this);
  }
}

TEST_F(CarouselTest, TheSingleSettingEventStopsOnceASecondSettingArrives) {
  Build({"Only"}, 0);
  int raised = 0;
  manager->onSingleSetting.Add(this, [&raised] { ++raised; });
  RunFrames(2);
  manager->SetCarousel(Settings({"A", "B"}), 1);
  RunFrames(2);
  // Both raises come from the two frames before the second setting arrived; the two frames after
  // it add none.
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(manager->indexSelect, 1);
}

TEST_F(CarouselTest, AnEmptyCarouselKeepsRunningWithoutASelection) {
  Build({}, 0);
  Drag({kCentre, kBandY}, {kCentre - 300, kBandY});
  Settle();
  EXPECT_EQ(manager->indexSelect, 0);
  // With no card to choose, the calculation gives −1, but the stored selection keeps its 0 even
  // after a drag and release.
  EXPECT_EQ(manager->CalculateSelect(), -1);
  EXPECT_EQ(log().Count(engine::LogLevel::Exception), 0);
}

TEST_F(CarouselTest, ClearingWithDestroyRemovesEveryCardButTheTemplate) {
  Build({"A", "B", "C"}, 0);
  manager->ClearElements(true);
  RunFrames(1);
  EXPECT_EQ(cardList->transform().childCount(), 0);
  EXPECT_TRUE(manager->elements().empty());
  // The template has to outlive the clearing, since the next SetCarousel needs it for new cards.
  // It hangs under the strip and not under the card list, so the count of 0 above does not include
  // it.
  ASSERT_TRUE(manager->elementTemplate);
  manager->SetCarousel(Settings({"A", "B"}), 0);
  EXPECT_EQ(ShownCards(), 2);
}

TEST_F(CarouselTest, ABaseCardOnlyLogsWhenUnlocked) {
  Build({"A", "B"}, 0);
  carousel::CarouselElement& card = *manager->elements()[0];
  EXPECT_FALSE(card.IsLocked());
  EXPECT_FALSE(card.CanBeUnlocked());
  card.Unlock();
  EXPECT_EQ(log().Count(engine::LogLevel::Info, "Write your code to unlock in this site :)."), 1);
}

TEST_F(CarouselTest, TheTrackerSwitchesMultiTouchOffOnceAndBackOnWhenDisabled) {
  Build({"A", "B"}, 0);
  RunFrames(1);
  EXPECT_FALSE(input().multiTouchEnabled());
  mouse->SetEnabled(false);
  EXPECT_TRUE(input().multiTouchEnabled());
  mouse->SetEnabled(true);
  RunFrames(1);
  // Switching multi-touch off happens once per tracker: after it is disabled and enabled again, a
  // further frame leaves multi-touch on.
  EXPECT_TRUE(input().multiTouchEnabled());
}

TEST_F(CarouselTest, ACardCopyKeepsItsOwnPartsAndSharesItsSetting) {
  Build({"A", "B"}, 0);
  carousel::CarouselElement& card = *manager->elements()[1];
  EXPECT_EQ(card.dataElement, manager->elementSettings[1]);
  // A copied card must refer to the label below itself; if it kept the template's reference, every
  // card would write its name into the same hidden text.
  EXPECT_NE(card.nameLabel.Get(), manager->elementTemplate->nameLabel.Get());
  EXPECT_TRUE(card.nameLabel->transform().IsChildOf(card.transform()));
  EXPECT_EQ(card.carouselManager.Get(), manager);
}

// Builds its own scene without Build, so the fixture's manager, mouse and canvas pointers stay
// null here.
class ButtonSelectTest : public CarouselFixture {};

TEST_F(ButtonSelectTest, CaptionsSwitchThePriceAndEveryControlFollowsTheButton) {
  carousel::ButtonSelect* picker = nullptr;
  engine::Button* extra = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    engine::Canvas& c = engine::UiBuilder::CreateCanvas(e);
    engine::Button& b = engine::UiBuilder::CreateButton(c.transform(), "Select", "", {0, 0});
    extra = &engine::UiBuilder::CreateButton(c.transform(), "Extra", "", {0, 300});
    engine::GameObject& cost = e.CreateObject("Cost", b.transform());
    picker = &b.gameObject().AddComponent<carousel::ButtonSelect>();
    picker->b = &b;
    picker->t = {extra, nullptr};  // a missing control is passed over
    // Looked up before the price text is added below the same button, so the search cannot return
    // the price in place of the caption.
    picker->t_title = b.gameObject().GetComponentInChildren<engine::Text>();
    picker->t_price = &cost.AddComponent<engine::Text>();
    picker->cost = &cost;
  });

  // The plain caption hides the cost object, and the false flag switches off the extra control
  // together with the main button; the second call has to undo both and write the number as text.
  picker->ButtonTextSelect(false, "Select");
  EXPECT_FALSE(picker->Interactable());
  EXPECT_FALSE(extra->enabled());
  EXPECT_FALSE(picker->cost->activeSelf());
  EXPECT_EQ(picker->t_title->text, "Select");

  picker->ButtonTextUnloked(true, "Unloked", 250);
  EXPECT_TRUE(picker->Interactable());
  EXPECT_TRUE(picker->b->enabled());
  EXPECT_TRUE(extra->enabled());
  EXPECT_TRUE(picker->cost->activeSelf());
  EXPECT_EQ(picker->t_title->text, "Unloked");
  EXPECT_EQ(picker->t_price->text, "250");
  EXPECT_EQ(log().Count(engine::LogLevel::Exception), 0);
}

}  // namespace
