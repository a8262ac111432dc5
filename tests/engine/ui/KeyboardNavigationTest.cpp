/*
 * Feeds simulated keys, gamepad buttons and pointer presses to a small canvas menu and checks
 * which control becomes selected, what it does, and whether the press goes to the UI or stays with
 * the game. The fixture builds the menu and counts clicks on one button. Input takes effect when a
 * frame runs, so the tests set it, run a frame and then read the event system's selection, the
 * control's value and the game's own view of the key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Key.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Button;
using engine::GamepadButton;
using engine::Key;
using engine::Selectable;
using engine::Slider;
using engine::Toggle;
using engine::UiBuilder;
using engine::Vec2;

// A menu of three rows (canvas units, centre of the screen at 0, 0):
//   y ≈ 300: buttons A (x −200) and B (x 200, 20 higher: still the same row), made B first;
//   y = 0:   slider S, 0..1;
//   y = −300: toggle T (x −200) and button Hidden (x 200, its object hidden);
//   y = −500: button Off (not interactable).
class KeyboardNavigationTest : public uitest::UiFixture {
 protected:
  KeyboardNavigationTest() {
    engine::Transform& root = UiBuilder::CreateCanvas(engine()).transform();
    b_ = &UiBuilder::CreateButton(root, "B", "B", {200, 320}, {300, 120});
    a_ = &UiBuilder::CreateButton(root, "A", "A", {-200, 300}, {300, 120});
    slider_ = &UiBuilder::CreateSlider(root, "S", {0, 0}, {600, 50}, 0, 1, 0.5f);
    toggle_ = &UiBuilder::CreateToggle(root, "T", "T", {-200, -300}, false);
    hidden_ = &UiBuilder::CreateButton(root, "Hidden", "H", {200, -300}, {300, 120});
    hidden_->gameObject().SetActive(false);
    off_ = &UiBuilder::CreateButton(root, "Off", "O", {0, -500}, {300, 120});
    off_->interactable = false;
    a_->onClick.Add(this, [this] { ++aClicks_; });
    RunFrames(1);
  }
  // The click handler captures this fixture, so it is unsubscribed under the same key before the
  // fixture's members go. The call goes through a_, so a test may hide button A but must not
  // destroy it.
  ~KeyboardNavigationTest() override { a_->onClick.Remove(this); }

  engine::EventSystem& events() { return ui().events(); }
  Selectable* selected() { return events().selected(); }

  // A key pressed for one frame and let go the next; what it did is seen after the first.
  void Tap(Key key) {
    // Two frames have passed on return, so a test that asks GetKeyDown about the press calls
    // KeyDown and RunFrames itself and looks before the second frame.
    input().KeyDown(key);
    RunFrames(1);
    input().KeyUp(key);
    RunFrames(1);
  }
  std::string SelectedName() { return selected() ? selected()->gameObject().name : "none"; }

  Button* a_;
  Button* b_;
  Slider* slider_;
  Toggle* toggle_;
  Button* hidden_;
  Button* off_;
  int aClicks_ = 0;
};

TEST_F(KeyboardNavigationTest, TabVisitsTheUsableControlsInReadingOrderAndWraps) {
  EXPECT_EQ(selected(), nullptr) << "nothing is selected before a navigation key";
  std::vector<std::string> visited;
  // Four controls are usable, so the fifth Tab shows the wrap. A comes before B although B is 20
  // higher and was created first: within a row the order is left to right.
  for (int i = 0; i < 5; ++i) {
    Tap(Key::Tab);
    visited.push_back(SelectedName());
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"A", "B", "S", "T", "A"}))
      << "the hidden and the non-interactable buttons are skipped";

  // Shift stays down across both Tabs, and gets a frame of its own on release so that the next Tab
  // goes forward again.
  input().KeyDown(Key::LeftShift);
  Tap(Key::Tab);
  EXPECT_EQ(SelectedName(), "T") << "Shift+Tab goes back, wrapping";
  Tap(Key::Tab);
  EXPECT_EQ(SelectedName(), "S");
  input().KeyUp(Key::LeftShift);
  RunFrames(1);

  // A control that appears joins the order in its place.
  hidden_->gameObject().SetActive(true);
  // The selection is still S, so Tab reaches T first; Hidden shares T's row but lies to its right.
  Tap(Key::Tab);
  EXPECT_EQ(SelectedName(), "T");
  Tap(Key::Tab);
  EXPECT_EQ(SelectedName(), "Hidden");
}

TEST_F(KeyboardNavigationTest, ShiftTabFromNothingSelectsTheLast) {
  input().KeyDown(Key::RightShift);
  Tap(Key::Tab);
  EXPECT_EQ(SelectedName(), "T");
}

TEST_F(KeyboardNavigationTest, ArrowsMoveToTheNearestControlThatWayOrStay) {
  Tap(Key::Tab);  // A
  // The steps run in sequence, each from the selection the last one left, so reordering them
  // changes the expected names. Right from T stays because S's centre is 200 to the right but 300
  // up. Up from S picks A because its lower edge is at 300 − 60 = 240, while B's is at 320 − 60 =
  // 260.
  const struct {
    Key key;
    const char* then;
  } steps[] = {
      {Key::LeftArrow, "A"},   // nothing to the left
      {Key::RightArrow, "B"},  //
      {Key::DownArrow, "S"},   // the slider takes only left and right
      {Key::DownArrow, "T"},   //
      {Key::RightArrow, "T"},  // the slider is more above than right; the hidden one is skipped
      {Key::DownArrow, "T"},   // only the non-interactable one
      {Key::UpArrow, "S"},     //
      {Key::UpArrow, "A"},     // A's lower edge is nearer than B's
  };
  for (const auto& step : steps) {
    Tap(step.key);
    EXPECT_EQ(SelectedName(), step.then) << "after key " << static_cast<int>(step.key);
  }
}

TEST_F(KeyboardNavigationTest, ArrowsDriveTheGameUntilTabStartsNavigation) {
  input().KeyDown(Key::RightArrow);
  RunFrames(1);
  EXPECT_EQ(input().GetAxisRaw("Horizontal"), 1);
  EXPECT_TRUE(input().GetKeyDown(Key::RightArrow)) << "the game sees the press";
  EXPECT_EQ(selected(), nullptr) << "an arrow alone starts no navigation";
  input().KeyUp(Key::RightArrow);
  RunFrames(1);

  Tap(Key::Tab);
  input().KeyDown(Key::RightArrow);
  // With D and the arrow both held, the axis has two sources; releasing D later leaves only the
  // arrow, which shows that navigation withholds it.
  input().KeyDown(Key::D);
  RunFrames(1);
  EXPECT_EQ(SelectedName(), "B");
  EXPECT_FALSE(input().GetKeyDown(Key::RightArrow)) << "the UI took the press";
  EXPECT_EQ(input().GetAxisRaw("Horizontal"), 1) << "D still drives the axis";
  input().KeyUp(Key::D);
  RunFrames(1);
  EXPECT_EQ(input().GetAxisRaw("Horizontal"), 0) << "a held arrow does not, while navigating";

  // Using the pointer (anywhere) ends navigation: the held arrow drives the axis again.
  input().PressPointer(Screen({0, -800}));
  // The press at y −800 is below Off's lower edge at −560, so it lands on no control and still
  // clears the selection.
  RunFrames(1);
  EXPECT_EQ(selected(), nullptr);
  EXPECT_EQ(input().GetAxisRaw("Horizontal"), 1);
  input().ReleasePointer();
  input().KeyUp(Key::RightArrow);
  RunFrames(1);
}

TEST_F(KeyboardNavigationTest, EnterSpaceAndTheGamepadSubmitTheSelectedControlOnly) {
  Tap(Key::Space);
  Tap(Key::Return);
  EXPECT_EQ(aClicks_, 0) << "nothing is selected: the keys are the game's";

  Tap(Key::Tab);  // A
  input().KeyDown(Key::Return);
  RunFrames(1);
  EXPECT_EQ(aClicks_, 1);
  EXPECT_FALSE(input().GetKeyDown(Key::Return)) << "the game does not act on it too";
  input().KeyUp(Key::Return);
  RunFrames(1);

  // One frame down and one frame up make a single press, which takes the count from 1 to 2.
  input().SetGamepadButton(2, GamepadButton::South, true);
  RunFrames(1);
  input().SetGamepadButton(2, GamepadButton::South, false);
  RunFrames(1);
  EXPECT_EQ(aClicks_, 2);

  Tap(Key::Tab);
  Tap(Key::Tab);
  Tap(Key::Tab);  // T
  ASSERT_EQ(SelectedName(), "T");
  Tap(Key::Space);
  EXPECT_TRUE(toggle_->isOn());
  Tap(Key::Return);
  EXPECT_FALSE(toggle_->isOn());

  // Made not interactable while selected: the selection is dropped and Space is the game's.
  toggle_->interactable = false;
  input().KeyDown(Key::Space);
  RunFrames(1);
  EXPECT_EQ(selected(), nullptr);
  EXPECT_FALSE(toggle_->isOn());
  EXPECT_TRUE(input().GetKeyDown(Key::Space));
}

TEST_F(KeyboardNavigationTest, LeftAndRightStepASelectedSlider) {
  const struct {
    float min, max, value;
    bool whole;
    engine::SliderDirection direction;
    Key key;
    float expected;
  } cases[] = {
      {0, 1, 0.5f, false, engine::SliderDirection::LeftToRight, Key::RightArrow, 0.55f},
      {0, 1, 0.5f, false, engine::SliderDirection::LeftToRight, Key::LeftArrow, 0.45f},
      {0, 1, 0.98f, false, engine::SliderDirection::LeftToRight, Key::RightArrow, 1},  // clamped
      {0, 1, 0.5f, false, engine::SliderDirection::RightToLeft, Key::RightArrow, 0.45f},
      {0, 100, 50, true, engine::SliderDirection::LeftToRight, Key::RightArrow, 55},
      {0, 10, 5, true, engine::SliderDirection::LeftToRight, Key::LeftArrow, 4},  // at least 1
      {0, 3, 1, true, engine::SliderDirection::LeftToRight, Key::RightArrow, 2},
  };
  // A step is a twentieth of the range: 0.05 on 0..1 and 5 on 0..100. With whole numbers it is at
  // least 1, so 0..10 moves by 1 and not 0.5. RightToLeft reverses the sign, so the right arrow
  // lowers the value.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max << " at " << c.value);
    // The range is set before the value because the slider clamps to it: setting 50 while the
    // maximum is still 1 would leave 1.
    slider_->SetWholeNumbers(c.whole);
    slider_->SetMinValue(c.min);
    slider_->SetMaxValue(c.max);
    slider_->SetValue(c.value);
    slider_->direction = c.direction;
    events().SetSelected(slider_);
    Tap(c.key);
    EXPECT_FLOAT_EQ(slider_->value(), c.expected);
    EXPECT_EQ(selected(), slider_) << "a step does not move the selection";
  }
}

TEST_F(KeyboardNavigationTest, EscapeOrHidingTheSelectedControlEndsNavigation) {
  Tap(Key::Tab);
  ASSERT_EQ(SelectedName(), "A");
  input().KeyDown(Key::Escape);
  RunFrames(1);
  EXPECT_EQ(selected(), nullptr);
  EXPECT_FALSE(input().GetKeyDown(Key::Escape)) << "the first Escape only leaves navigation";
  input().KeyUp(Key::Escape);
  RunFrames(1);
  // The key was let go for a frame, so this counts as a new press and not the first one still
  // held.
  input().KeyDown(Key::Escape);
  RunFrames(1);
  EXPECT_TRUE(input().GetKeyDown(Key::Escape)) << "with nothing selected it is the game's";
  input().KeyUp(Key::Escape);
  RunFrames(1);

  Tap(Key::Tab);
  a_->gameObject().SetActive(false);
  // The arrow goes down before any frame has run since A was hidden, so one frame must both drop
  // the selection and give the arrow to the axis.
  input().KeyDown(Key::LeftArrow);
  RunFrames(1);
  EXPECT_EQ(selected(), nullptr);
  EXPECT_EQ(input().GetAxisRaw("Horizontal"), -1) << "the arrows are the game's again";
  input().KeyUp(Key::LeftArrow);
  RunFrames(1);

  events().SetSelected(off_);
  EXPECT_EQ(selected(), nullptr) << "a control that cannot be used is never selected";
}

TEST_F(KeyboardNavigationTest, TheSelectedControlIsOutlined) {
  // Canvas units are screen pixels here; the outline lies 6..14 pixels outside button A
  // (x −350..−50, y 240..360).
  const Vec2 onOutline = Screen({-200, 370});
  // Both outline points lie 10 pixels outside A, mid-band: 370 is above its top edge at 360 and
  // −360 is left of its edge at −350. This one is well within the button, where the pixels must
  // match exactly.
  const Vec2 inside = Screen({-300, 330});
  const engine::Color32 highlight(events().highlightColor);
  const auto before = Frame();
  EXPECT_FALSE(uitest::Near(uitest::UiFixture::At(before, onOutline), highlight));

  Tap(Key::Tab);
  const auto after = Frame();
  EXPECT_TRUE(uitest::Near(uitest::UiFixture::At(after, onOutline), highlight));
  EXPECT_TRUE(uitest::Near(uitest::UiFixture::At(after, Screen({-360, 300})), highlight));
  EXPECT_EQ(uitest::UiFixture::At(after, inside), uitest::UiFixture::At(before, inside))
      << "the button itself is drawn as before";
}

}  // namespace
