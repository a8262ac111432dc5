#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/input/Finger.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Button;
using engine::Slider;
using engine::Toggle;
using engine::UiBuilder;
using engine::Vec2;

// Counts what the controls tell it; its operations are bound by name.
class Listener final : public engine::Component {
 public:
  int clicks = 0;
  int named = 0;
  std::vector<float> values;
  std::vector<bool> states;
  void OnClick() { ++clicks; }
  void OnNamed() { ++named; }
  void OnValue(float v) { values.push_back(v); }
  void OnState(bool on) { states.push_back(on); }
  void Operations(engine::OperationTable& ops) override {
    ops.Add("OnNamed", &Listener::OnNamed);
    ops.Add("OnValue", &Listener::OnValue);
  }
};

class ControlsTest : public uitest::UiFixture {
 protected:
  ControlsTest() {
    canvas_ = &UiBuilder::CreateCanvas(engine());
    listener_ = &engine().CreateObject("Listener").AddComponent<Listener>();
  }
  engine::Transform& root() { return canvas_->transform(); }
  Listener& listener() { return *listener_; }

  // Two buttons side by side: A spans canvas x −300..−100, B 100..300, both y −50..50.
  void MakeTwoButtons() {
    a_ = &UiBuilder::CreateButton(root(), "A", "A", {-200, 0}, {200, 100});
    b_ = &UiBuilder::CreateButton(root(), "B", "B", {200, 0}, {200, 100});
    a_->onClick.Add(listener_, &Listener::OnClick);
    b_->onClick.Add(&bClicks_, [this] { ++bClicks_; });
  }

  engine::Canvas* canvas_;
  Listener* listener_;
  Button* a_ = nullptr;
  Button* b_ = nullptr;
  int bClicks_ = 0;
};

TEST_F(ControlsTest, APressAndReleaseOnTheSameButtonClicksItOnce) {
  MakeTwoButtons();
  Tap(Screen({-200, 0}));
  EXPECT_EQ(listener().clicks, 1);
  EXPECT_EQ(bClicks_, 0);
  // The finger may wander while down, as long as it is lifted over the button.
  Tap(Screen({-290, 40}), Screen({-110, -40}));
  EXPECT_EQ(listener().clicks, 2);
}

TEST_F(ControlsTest, APressThatEndsOnAnotherButtonClicksNeither) {
  MakeTwoButtons();
  Tap(Screen({-200, 0}), Screen({200, 0}));
  Tap(Screen({200, 0}), Screen({-200, 0}));
  Tap(Screen({-200, 0}), Screen({0, 300}));  // lifted over nothing
  EXPECT_EQ(listener().clicks, 0);
  EXPECT_EQ(bClicks_, 0);
}

TEST_F(ControlsTest, ANonInteractableButtonNeitherClicksNorLetsThePressThrough) {
  MakeTwoButtons();
  a_->interactable = false;
  Tap(Screen({-200, 0}));
  EXPECT_EQ(listener().clicks, 0);
  a_->Press();  // from code too
  EXPECT_EQ(listener().clicks, 0);

  // A disabled button lying over B swallows the press meant for B.
  Button& cover = UiBuilder::CreateButton(root(), "Cover", "", {200, 0}, {200, 100});
  cover.interactable = false;
  Tap(Screen({200, 0}));
  EXPECT_EQ(bClicks_, 0);

  a_->interactable = true;
  Tap(Screen({-200, 0}));
  EXPECT_EQ(listener().clicks, 1);
}

TEST_F(ControlsTest, ASubscriberAddedAtRunTimeCanBeRemoved) {
  MakeTwoButtons();
  a_->onClick.Remove(listener_, &Listener::OnClick);
  b_->onClick.Remove(&bClicks_);
  Tap(Screen({-200, 0}));
  Tap(Screen({200, 0}));
  EXPECT_EQ(listener().clicks, 0);
  EXPECT_EQ(bClicks_, 0);
}

TEST_F(ControlsTest, AButtonCallsAnOperationByNameAndReportsAMissingOne) {
  MakeTwoButtons();
  a_->onClickCalls.push_back(engine::PersistentCall::To(listener(), "OnNamed"));
  a_->onClickCalls.push_back(engine::PersistentCall::To(listener(), "NoSuchOperation"));
  Tap(Screen({-200, 0}));
  EXPECT_EQ(listener().named, 1);
  EXPECT_EQ(listener().clicks, 1);  // the run-time subscriber still runs
  EXPECT_EQ(log().Count(engine::LogLevel::Error, "NoSuchOperation"), 1);

  // A template copy calls the copy's counterpart when the target is inside the copied tree.
  auto& host = engine().CreateObject("Host", root());
  auto& local = host.AddComponent<Listener>();
  Button& inner = UiBuilder::CreateButton(host.transform(), "Inner", "", {0, 300}, {200, 100});
  inner.onClickCalls.push_back(engine::PersistentCall::To(local, "OnNamed"));
  engine::GameObject& copy = engine().Instantiate(host, &root());
  host.SetActive(false);
  Tap(Screen({0, 300}));
  EXPECT_EQ(local.named, 0);
  EXPECT_EQ(copy.GetComponent<Listener>()->named, 1);
}

TEST_F(ControlsTest, SliderNoticesComeFromDragsAndCodeButNotForTheSameValue) {
  // Track 600 wide at canvas x −300..300, value 0..10.
  Slider& slider = UiBuilder::CreateSlider(root(), "Slider", {0, 0}, {600, 50}, 0, 10, 0);
  slider.onValueChanged.Add(listener_, &Listener::OnValue);
  slider.onValueChangedCalls.push_back(engine::PersistentCall::To(listener(), "OnNamed"));

  slider.SetValue(2.5f);
  slider.SetValue(2.5f);  // unchanged: no notice
  slider.SetValue(40);    // clamped to 10
  slider.SetValue(10);    // unchanged after clamping
  slider.SetValueWithoutNotify(1);
  EXPECT_EQ(listener().values, (std::vector<float>{2.5f, 10}));
  EXPECT_EQ(listener().named, 2);
  EXPECT_EQ(slider.value(), 1);

  // A press on the track jumps there; dragging follows; the same place again says nothing.
  listener().values.clear();
  input().PressPointer(Screen({0, 0}));  // the middle: 5
  RunFrames(1);
  input().MovePointer(Screen({150, 10}));  // three quarters: 7.5
  RunFrames(1);
  input().MovePointer(Screen({150, -10}));
  RunFrames(1);
  input().MovePointer(Screen({900, 0}));  // past the end: 10
  RunFrames(1);
  input().ReleasePointer();
  RunFrames(1);
  EXPECT_EQ(listener().values, (std::vector<float>{5, 7.5f, 10}));
  // The handle and the fill follow the value.
  EXPECT_FLOAT_EQ(slider.handleRect->anchorMin.x, 1);
  EXPECT_FLOAT_EQ(slider.fillRect->anchorMax.x, 1);
}

TEST_F(ControlsTest, SliderWholeNumbersRoundHalvesToEvenAndRangeChangesClamp) {
  Slider& slider = UiBuilder::CreateSlider(root(), "Slider", {0, 0}, {600, 50}, 0, 10, 4);
  slider.onValueChanged.Add(listener_, &Listener::OnValue);
  slider.SetWholeNumbers(true);  // 4 stays 4: no notice
  slider.SetValue(2.5f);         // → 2
  slider.SetValue(3.5f);         // → 4
  slider.SetValue(4.4f);         // → 4: no notice
  slider.SetMaxValue(3);         // 4 → 3
  slider.SetMinValue(3);         // still 3
  EXPECT_EQ(listener().values, (std::vector<float>{2, 4, 3}));
  EXPECT_EQ(slider.normalizedValue(), 0);  // min == max

  // A grab on the handle does not jump: the value moves only as far as the finger does.
  Slider& fine = UiBuilder::CreateSlider(root(), "Fine", {0, 300}, {600, 50}, 0, 100, 50);
  fine.onValueChanged.Add(listener_, &Listener::OnValue);
  listener().values.clear();
  input().PressPointer(Screen({15, 300}));  // on the handle (50 wide), off its centre
  RunFrames(1);
  EXPECT_TRUE(listener().values.empty());
  input().MovePointer(Screen({75, 300}));  // 60 to the right: a tenth of the track
  RunFrames(1);
  input().ReleasePointer();
  RunFrames(1);
  ASSERT_EQ(listener().values.size(), 1u);
  EXPECT_NEAR(listener().values[0], 60, 1e-3f);
}

TEST_F(ControlsTest, AToggleFlipsOnAClickAndNotifiesOnlyOnChanges) {
  Toggle& toggle = UiBuilder::CreateToggle(root(), "Sound", "Sound", {0, 0}, true);
  toggle.onValueChanged.Add(listener_, &Listener::OnState);
  Tap(Screen({0, 0}));
  toggle.SetIsOn(false);  // already off
  toggle.SetIsOn(true);
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_EQ(listener().states, (std::vector<bool>{false, true}));
  EXPECT_FALSE(toggle.isOn());
  EXPECT_FALSE(toggle.graphic->enabled());  // the check mark follows
  toggle.interactable = false;
  Tap(Screen({0, 0}));
  EXPECT_FALSE(toggle.isOn());
}

TEST_F(ControlsTest, AGroupKeepsOneToggleOn) {
  auto& groupObject = engine().CreateObject("Group", root());
  auto& group = groupObject.AddComponent<engine::ToggleGroup>();
  std::vector<Toggle*> toggles;
  for (int i = 0; i < 3; ++i) {
    Toggle& t =
        UiBuilder::CreateToggle(root(), "T", "", {0, 200.0f * static_cast<float>(i)}, false);
    t.SetGroup(&group);
    t.onValueChanged.Add(listener_, &Listener::OnState);
    toggles.push_back(&t);
  }
  RunFrames(1);  // the group starts: with none on and no switch-off, the first goes on
  EXPECT_TRUE(toggles[0]->isOn());
  EXPECT_EQ(group.GetFirstActiveToggle(), toggles[0]);

  listener().states.clear();
  Tap(Screen({0, 400}));  // the third: on, the first off
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_EQ(listener().states, (std::vector<bool>{false, true}));

  Tap(Screen({0, 400}));  // clicking the one that is on keeps it on
  toggles[2]->SetIsOn(false);
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_EQ(group.ActiveToggles().size(), 1u);

  group.allowSwitchOff = true;
  Tap(Screen({0, 400}));
  EXPECT_FALSE(group.AnyTogglesOn());
  EXPECT_EQ(group.GetFirstActiveToggle(), nullptr);
}

TEST_F(ControlsTest, TheOverUiAnswerFollowsEdgesHiddenPanelsAndRaycastTargets) {
  // A panel 200 × 100 at screen 440..640 × 910..1010, and a label that takes no rays.
  auto& panel = UiBuilder::CreateImage(root(), "Panel", {0, 0}, {200, 100});
  auto& label = UiBuilder::CreateText(root(), "Label", "Hello", {0, 400}, {300, 100});
  label.raycastTarget = false;
  engine::EventSystem* events = engine::EventSystem::current(engine());
  ASSERT_NE(events, nullptr);
  struct Case {
    Vec2 point;
    bool over;
  };
  const Case edges[] = {{{440, 910}, true},   {{639.5f, 1009.5f}, true}, {{640, 960}, false},
                        {{540, 1010}, false}, {{439.5f, 960}, false},    {{540, 1360}, false}};
  for (const Case& c : edges)
    EXPECT_EQ(events->IsOverUi(c.point, 0), c.over) << c.point.x << ", " << c.point.y;

  // The mouse hovering counts; a finger pressed there reports it in its notice.
  std::vector<bool> overAtDown;
  input().onFingerDown.Add(&overAtDown,
                           [&](const engine::Finger& f) { overAtDown.push_back(f.overUi); });
  input().MovePointer({540, 960});
  RunFrames(1);
  EXPECT_TRUE(events->IsPointerOverGameObject());
  input().PressPointer({540, 960});
  RunFrames(1);
  EXPECT_TRUE(events->IsPointerOverGameObject(0));
  input().ReleasePointer();
  RunFrames(1);

  // Hidden: neither the panel nor anything inside it is over UI.
  panel.gameObject().SetActive(false);
  EXPECT_FALSE(events->IsOverUi({540, 960}, 0));
  input().PressPointer({540, 960});
  RunFrames(1);
  input().ReleasePointer();
  RunFrames(1);
  EXPECT_EQ(overAtDown, (std::vector<bool>{true, false}));

  // A switched-off canvas hides its whole tree.
  panel.gameObject().SetActive(true);
  canvas_->SetEnabled(false);
  EXPECT_FALSE(events->IsOverUi({540, 960}, 0));
}

TEST_F(ControlsTest, TheHoveredControlIsTheTopOneUnderTheMouseAsTheTreeChanges) {
  MakeTwoButtons();
  engine::EventSystem& events = ui().events();
  auto hoveredName = [&]() -> std::string {
    engine::Selectable* s = events.hovered();
    return s ? s->gameObject().name : "none";
  };
  auto hoverAt = [&](Vec2 canvasPoint) {
    input().MovePointer(Screen(canvasPoint));
    RunFrames(1);
    return hoveredName();
  };
  // Before the pointer was anywhere, the control at the screen's origin is not under it.
  UiBuilder::CreateButton(root(), "Corner", "", {-490, -910}, {100, 100});
  RunFrames(2);
  EXPECT_EQ(hoveredName(), "none");
  EXPECT_EQ(hoverAt({-540, -960}), "Corner");
  EXPECT_EQ(hoverAt({-200, 0}), "A");
  EXPECT_EQ(hoverAt({200, 0}), "B");
  EXPECT_EQ(hoverAt({0, 0}), "none");
  EXPECT_EQ(hoverAt({-299, 49}), "A");  // inside the corner
  EXPECT_EQ(hoverAt({-301, 0}), "none");

  // A canvas sorted on top covers A: its button takes the hover as soon as it is there.
  engine::Canvas& over = UiBuilder::CreateCanvas(engine(), "Over", 5);
  Button& top = UiBuilder::CreateButton(over.transform(), "Top", "", {-200, 0}, {200, 100});
  EXPECT_EQ(hoverAt({-200, 0}), "Top");
  top.interactable = false;  // a control that takes no input is hovered by nobody
  EXPECT_EQ(hoverAt({-200, 0}), "none");
  over.SetEnabled(false);
  EXPECT_EQ(hoverAt({-200, 0}), "A");

  // Hidden or destroyed after the last frame was drawn: never hovered in the next.
  EXPECT_EQ(hoverAt({200, 0}), "B");
  b_->gameObject().SetActive(false);
  EXPECT_EQ(hoverAt({200, 0}), "none");
  EXPECT_EQ(hoverAt({-200, 0}), "A");
  engine().Destroy(a_->gameObject());
  EXPECT_EQ(hoverAt({-200, 0}), "none");
  EXPECT_EQ(hoverAt({-200, 0}), "none");

  // A button that moves under the resting pointer is hovered once it is drawn there.
  b_->gameObject().SetActive(true);
  b_->GetComponent<engine::RectTransform>()->anchoredPosition = {-200, 0};
  RunFrames(2);
  EXPECT_EQ(hoveredName(), "B");

  // A touch (finger 1) is under its finger while down; once lifted, nothing is highlighted,
  // until the mouse moves again.
  input().PressPointer(Screen({-200, 0}), 1);
  RunFrames(1);
  EXPECT_EQ(hoveredName(), "B");
  input().ReleasePointer(1);
  RunFrames(2);
  EXPECT_EQ(hoveredName(), "none");
  EXPECT_EQ(hoverAt({-200, 0}), "B");
}

TEST_F(ControlsTest, TheCanvasSortedOnTopTakesThePress) {
  MakeTwoButtons();
  engine::Canvas& over = UiBuilder::CreateCanvas(engine(), "Over", 5);
  Button& top = UiBuilder::CreateButton(over.transform(), "Top", "", {-200, 0}, {200, 100});
  int topClicks = 0;
  top.onClick.Add(&topClicks, [&] { ++topClicks; });
  Tap(Screen({-200, 0}));
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(listener().clicks, 0);

  over.sortingOrder = -5;  // now below the first canvas
  Tap(Screen({-200, 0}));
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(listener().clicks, 1);
}

TEST_F(ControlsTest, AThrowingHandlerIsLoggedAndTheGameGoesOn) {
  MakeTwoButtons();
  a_->onClick.Add(this, [] { throw std::runtime_error("broken handler"); });
  Tap(Screen({-200, 0}));
  EXPECT_EQ(log().Count(engine::LogLevel::Exception, "broken handler"), 1);
  Tap(Screen({200, 0}));
  EXPECT_EQ(bClicks_, 1);
}

}  // namespace
