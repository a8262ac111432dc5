/*
 * Feeds key, pointer and gamepad events to Input in a headless engine and checks what game code
 * can then read. Events wait until the next frame, so a test sends them, calls Frame(), and then
 * queries the state or compares the finger notices gathered by Listen(). Pointer id 0, the
 * default, is the mouse, and the touches here use ids from 1 up. Virtual axes and the arrow-key
 * setting are the exception, as they apply without a frame. Positions have y growing upwards.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/EngineError.h"
#include "engine/input/Input.h"
#include "tests/support/HeadlessFixture.h"

namespace {

using engine::Finger;
using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Input;
using engine::Key;
using engine::LogLevel;
using engine::TouchPhase;
using engine::Vec2;

// The UI covers the top of the screen: everything above y = 1500.
class TopBarUi final : public engine::PointerOverUi {
 public:
  // The finger id is ignored, and y = 1500 itself is not over the UI.
  bool IsOverUi(Vec2 screenPos, int) const override { return screenPos.y > 1500; }
};

// One finger event as a listener saw it. The defaulted comparison covers every field, so comparing
// whole lists checks the order, positions and flags of the notices together.
struct Notice {
  char kind;  // 'd'own, 's'et, 'u'p
  int id;
  Vec2 position;
  bool overUi;
  bool canceled;
  bool operator==(const Notice&) const = default;
};

class InputTest : public testsupport::HeadlessFixture {
 protected:
  // The base fixture is built first, so the engine already exists when the system is added to it.
  InputTest() : input_(engine().AddSystem<Input>()) {}

  // Applies the events sent since the previous frame; the one-frame down and up states last until
  // the next call.
  void Frame() { RunFrames(1); }

  // Records every finger notice from now on.
  void Listen() {
    // The listeners capture this fixture and append to notices_; tests clear that list to look at
    // later frames alone.
    input_.onFingerDown.Add(this, [this](const Finger& f) { Record('d', f); });
    input_.onFingerSet.Add(this, [this](const Finger& f) { Record('s', f); });
    input_.onFingerUp.Add(this, [this](const Finger& f) { Record('u', f); });
  }
  // Copies the fields, because the finger's own state goes on changing in later frames.
  void Record(char kind, const Finger& f) {
    notices_.push_back({kind, f.id, f.screenPosition, f.overUi, f.canceled});
  }

  Input& input_;
  std::vector<Notice> notices_;
};

TEST_F(InputTest, KeyboardAxesReadRawValuesFromArrowsAndWasd) {
  // Opposite directions cancel to 0 even across the two key sets, and two keys for one direction
  // still give 1, not 2.
  const struct {
    std::vector<Key> held;
    float horizontal;
    float vertical;
  } cases[] = {
      {{}, 0, 0},
      {{Key::LeftArrow}, -1, 0},
      {{Key::A}, -1, 0},
      {{Key::RightArrow}, 1, 0},
      {{Key::D}, 1, 0},
      {{Key::LeftArrow, Key::RightArrow}, 0, 0},
      {{Key::A, Key::D}, 0, 0},
      {{Key::LeftArrow, Key::D}, 0, 0},
      {{Key::LeftArrow, Key::A}, -1, 0},
      {{Key::UpArrow}, 0, 1},
      {{Key::W}, 0, 1},
      {{Key::DownArrow}, 0, -1},
      {{Key::S}, 0, -1},
      {{Key::W, Key::S}, 0, 0},
      {{Key::UpArrow, Key::A}, -1, 1},
      {{Key::Q, Key::Space}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.held.size() << " keys, expecting " << c.horizontal << ", " << c.vertical);
    for (Key k : c.held) input_.KeyDown(k);
    EXPECT_EQ(input_.GetAxisRaw("Horizontal"), 0) << "nothing changes before the next frame";
    Frame();
    EXPECT_EQ(input_.GetAxisRaw("Horizontal"), c.horizontal);
    EXPECT_EQ(input_.GetAxisRaw("Vertical"), c.vertical);
    EXPECT_EQ(input_.GetAxis("Horizontal"), c.horizontal) << "no smoothing";
    EXPECT_EQ(input_.GetAxis("Vertical"), c.vertical);
    for (Key k : c.held) input_.KeyUp(k);
    // This frame applies the releases, so the next case starts with no key held.
    Frame();
    EXPECT_EQ(input_.GetAxisRaw("Horizontal"), 0) << "released";
    EXPECT_EQ(input_.GetAxisRaw("Vertical"), 0);
  }
  // An unknown axis name reads as 0 and does not throw.
  EXPECT_EQ(input_.GetAxisRaw("NoSuchAxis"), 0);
}

TEST_F(InputTest, DownAndUpAreTrueOnlyInTheirFrame) {
  input_.KeyDown(Key::Space);
  input_.PressPointer({10, 20});
  Frame();
  EXPECT_TRUE(input_.GetKeyDown(Key::Space));
  EXPECT_TRUE(input_.GetKey(Key::Space));
  // A pointer pressed without an id is the mouse, and it drives button 0.
  EXPECT_TRUE(input_.GetMouseButtonDown(0));
  EXPECT_TRUE(input_.GetMouseButton(0));
  EXPECT_TRUE(input_.anyKey());
  Frame();
  EXPECT_FALSE(input_.GetKeyDown(Key::Space));
  EXPECT_TRUE(input_.GetKey(Key::Space));
  EXPECT_FALSE(input_.GetMouseButtonDown(0));
  EXPECT_TRUE(input_.GetMouseButton(0));
  input_.KeyUp(Key::Space);
  input_.ReleasePointer();
  Frame();
  EXPECT_TRUE(input_.GetKeyUp(Key::Space));
  EXPECT_FALSE(input_.GetKey(Key::Space));
  EXPECT_TRUE(input_.GetMouseButtonUp(0));
  EXPECT_FALSE(input_.GetMouseButton(0));
  Frame();
  EXPECT_FALSE(input_.GetKeyUp(Key::Space));
  EXPECT_FALSE(input_.GetMouseButtonUp(0));
}

TEST_F(InputTest, APressAndItsReleaseInOneFrameAreSeenOverTwo) {
  input_.KeyDown(Key::Return);
  input_.KeyUp(Key::Return);
  input_.PressPointer({5, 5});
  input_.ReleasePointer();
  input_.PressMouseButton(1, {5, 5});
  input_.ReleaseMouseButton(1);
  // Takes the presses only. Each release stays queued for the next frame, since applying both at
  // once would leave nothing held for a game to see.
  Frame();
  EXPECT_TRUE(input_.GetKeyDown(Key::Return));
  EXPECT_FALSE(input_.GetKeyUp(Key::Return));
  EXPECT_TRUE(input_.GetMouseButtonDown(0));
  EXPECT_TRUE(input_.GetMouseButton(0)) << "held for one frame at least";
  EXPECT_TRUE(input_.GetMouseButtonDown(1)) << "a key held back does not hold back the mouse";
  Frame();
  EXPECT_TRUE(input_.GetKeyUp(Key::Return));
  EXPECT_TRUE(input_.GetMouseButtonUp(0));
  EXPECT_FALSE(input_.GetMouseButton(0));
  EXPECT_TRUE(input_.GetMouseButtonUp(1));

  // Held back, a finger's later events keep their order: down, moved, up, down again.
  input_.PressPointer({1, 1}, 1);
  input_.ReleasePointer(1);
  input_.PressPointer({2, 2}, 1);
  input_.MovePointer({3, 3}, 1);
  // Only the first press, at (1, 1), is applied. The release has to wait a frame, and the second
  // press and the move wait behind it.
  Frame();
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Ended);
  // The touch ends where it was, untouched by the later press at (2, 2) that is still queued.
  EXPECT_EQ(input_.GetTouch(0).position, Vec2(1, 1));
  // The second press and the move do fit in one frame, so the touch is seen as Began but already
  // at (3, 3).
  Frame();
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input_.GetTouch(0).position, Vec2(3, 3));
}

TEST_F(InputTest, ThePrimaryPointerIsTheMouseOrTheFirstTouch) {
  // With no other pointer down, this touch becomes the primary one and drives mouse button 0 and
  // mousePosition().
  input_.PressPointer({100, 100}, 1);
  Frame();
  EXPECT_TRUE(input_.GetMouseButtonDown(0));
  EXPECT_EQ(input_.mousePosition(), Vec2(100, 100));

  input_.PressPointer({500, 500}, 2);
  input_.MovePointer({510, 510}, 2);
  Frame();
  EXPECT_FALSE(input_.GetMouseButtonDown(0));
  EXPECT_EQ(input_.mousePosition(), Vec2(100, 100)) << "a second touch is not the pointer";
  input_.MovePointer({120, 130}, 1);
  Frame();
  EXPECT_EQ(input_.mousePosition(), Vec2(120, 130));

  input_.ReleasePointer(1);
  Frame();
  EXPECT_TRUE(input_.GetMouseButtonUp(0));
  EXPECT_FALSE(input_.GetMouseButton(0)) << "the second touch does not take over";
  // Touch 2 is still down here, so touch 3 cannot become the pointer although the earlier one has
  // gone.
  input_.PressPointer({700, 700}, 3);
  Frame();
  EXPECT_FALSE(input_.GetMouseButtonDown(0)) << "a new pointer waits until every touch is up";
  // With both remaining touches up, the next press can become the primary pointer again.
  input_.ReleasePointer(2);
  input_.ReleasePointer(3);
  Frame();
  input_.PressPointer({50, 60}, 1);
  Frame();
  EXPECT_TRUE(input_.GetMouseButtonDown(0));

  // The mouse moving with no button down still moves the pointer.
  input_.ReleasePointer(1);
  input_.MovePointer({7, 8});
  Frame();
  EXPECT_EQ(input_.mousePosition(), Vec2(7, 8));
  // The one finger listed is touch 1 in its lifting frame; a mouse that moves with no button down
  // adds no finger.
  EXPECT_TRUE(input_.fingers().size() == 1 && input_.fingers()[0].up);
}

TEST_F(InputTest, TouchesReportTheirPhasesAndTheMouseIsNotOne) {
  input_.PressPointer({10, 10});  // the mouse
  input_.PressPointer({100, 200}, 1);
  Frame();
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.GetTouch(0).fingerId, 1);
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input_.GetTouch(0).position, Vec2(100, 200));
  Frame();
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Stationary);
  input_.MovePointer({110, 190}, 1);
  input_.MovePointer({130, 180}, 1);
  Frame();
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Moved);
  // Both moves fall in one frame, so the delta spans them: (130, 180) - (100, 200) = (30, -20).
  EXPECT_EQ(input_.GetTouch(0).deltaPosition, Vec2(30, -20));
  input_.ReleasePointer(1);
  Frame();
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input_.GetTouch(0).position, Vec2(130, 180));
  // An ended touch is still listed in the frame that reports its end and is gone in the next,
  // after which index 0 is out of range and GetTouch throws.
  Frame();
  EXPECT_EQ(input_.touchCount(), 0);
  EXPECT_THROW(input_.GetTouch(0), engine::EngineError);
}

TEST_F(InputTest, MultiTouchOffCountsOnlyTheFirstTouch) {
  Listen();
  input_.SetMultiTouchEnabled(false);
  input_.PressPointer({100, 100}, 1);
  input_.PressPointer({900, 900}, 2);
  Frame();
  EXPECT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.fingers().size(), 1u);
  // The ignored touch's later events must be dropped too; otherwise a set or up notice would
  // appear for a finger that never had a down.
  input_.MovePointer({910, 910}, 2);
  input_.ReleasePointer(2);
  Frame();
  for (const Notice& n : notices_) EXPECT_EQ(n.id, 1) << "the ignored touch gives no notice";

  input_.ReleasePointer(1);
  Frame();
  // Id 2 was ignored earlier because of the other touch, not for good, so a fresh press with it
  // counts.
  input_.PressPointer({300, 300}, 2);
  Frame();
  EXPECT_EQ(input_.touchCount(), 1) << "alone, a touch counts again";

  input_.SetMultiTouchEnabled(true);
  input_.PressPointer({400, 400}, 3);
  Frame();
  EXPECT_EQ(input_.touchCount(), 2);
}

TEST_F(InputTest, ThousandsOfNewIdsAFrameKeepTheFingersAndPadsBounded) {
  Listen();
  // As a damaged replay or a broken driver might send: new ids every frame, never released.
  for (int frame = 0; frame < 20; ++frame) {
    for (int i = 0; i < 1000; ++i) {
      // Frame 0 uses ids 1 to 1000 and frame 19 uses 19001 to 20000, so no id comes twice.
      const int id = 1 + frame * 1000 + i;
      input_.PressPointer({100, 100}, id);
      input_.SetGamepadButton(id, GamepadButton::South, true);
    }
    Frame();
    ASSERT_LE(input_.fingers().size(), Input::kMaxFingers);
    // A finger gives at most two notices in a frame here, a down and a set in the frame where it
    // is pressed.
    ASSERT_LE(notices_.size(), Input::kMaxFingers * 2) << "frame " << frame;
    notices_.clear();
  }
  EXPECT_EQ(input_.touchCount(), static_cast<int>(Input::kMaxFingers));
  // The first ones still count, and one let go makes room for a new touch.
  input_.ReleasePointer(1);
  // The first frame reports the lift, with the finger still listed; the second drops it and frees
  // its place.
  Frame();
  Frame();
  input_.PressPointer({200, 200}, 99999);
  Frame();
  ASSERT_NE(input_.FindFinger(99999), nullptr);
  EXPECT_TRUE(input_.GetGamepadButton(GamepadButton::South));
  // Pads beyond the bound are ignored, so removing the known ones lets go of the button.
  for (int pad = 1; pad <= static_cast<int>(Input::kMaxPads); ++pad) input_.RemoveGamepad(pad);
  Frame();
  EXPECT_FALSE(input_.GetGamepadButton(GamepadButton::South));
}

TEST_F(InputTest, FingerNoticesTellPositionAndWhetherOverAControl) {
  TopBarUi ui;
  Listen();
  input_.PressPointer({100, 1600});  // the mouse, on the bar
  Frame();
  // The frame of a press gives both a down and a set notice.
  EXPECT_EQ(notices_, (std::vector<Notice>{{'d', 0, {100, 1600}, false, false},
                                           {'s', 0, {100, 1600}, false, false}}))
      << "nothing is over UI until a test is set";

  input_.SetPointerOverUi(&ui);
  notices_.clear();
  // The mouse is already down, so these frames give set notices alone, one each.
  RunFrames(3);
  EXPECT_EQ(notices_.size(), 3u) << "held: one notice a frame";
  EXPECT_TRUE(notices_.back().overUi);
  EXPECT_TRUE(input_.IsPointerOverUi());

  notices_.clear();
  // The move takes the mouse from y = 1600 on the bar to 800, off it, so its next set notice is
  // not over UI.
  input_.MovePointer({100, 800});
  input_.PressPointer({200, 300}, 1);  // a touch, off the bar
  Frame();
  input_.ReleasePointer();
  input_.MovePointer({250, 1700}, 1);
  input_.ReleasePointer(1);
  Frame();
  Frame();
  // In the first frame the new touch's down comes before the sets, which follow for finger 0 and
  // then 1. The second frame gives only the ups, and the touch's is over UI because 1700 > 1500.
  // The third frame adds nothing.
  EXPECT_EQ(notices_, (std::vector<Notice>{
                          {'d', 1, {200, 300}, false, false},
                          {'s', 0, {100, 800}, false, false},
                          {'s', 1, {200, 300}, false, false},
                          {'u', 0, {100, 800}, false, false},
                          {'u', 1, {250, 1700}, true, false},
                      }))
      << "the lifting frame gives an up notice only, where the finger was lifted";
  EXPECT_FALSE(input_.IsPointerOverUi(1)) << "gone";
  // `ui` is a local and Input outlives this body, so the pointer has to be cleared before `ui` is
  // destroyed.
  input_.SetPointerOverUi(nullptr);
}

TEST_F(InputTest, AFailingListenerIsLoggedAndTheFrameGoesOn) {
  input_.onFingerDown.Add(this, [](const Finger&) { throw std::runtime_error("listener broke"); });
  int ups = 0;
  // The address of `ups` serves as the listener's owner, just as `this` does above.
  input_.onFingerUp.Add(&ups, [&ups](const Finger&) { ++ups; });
  input_.PressPointer({1, 1});
  EXPECT_NO_THROW(Frame());
  EXPECT_EQ(log().Count(LogLevel::Exception, "listener broke"), 1);
  input_.ReleasePointer();
  Frame();
  // The exception from the down listener did not keep the finger from being tracked through to its
  // up notice.
  EXPECT_EQ(ups, 1);
}

TEST_F(InputTest, VirtualAxesCompeteWithTheKeyboardByMagnitude) {
  input_.SetVirtualAxis("Horizontal_Finger", 0.4f);
  EXPECT_FLOAT_EQ(input_.GetAxisRaw("Horizontal_Finger"), 0.4f) << "written values apply at once";
  input_.SetVirtualAxis("Horizontal_Finger", 3);
  // Written values are limited to the axis range, so 3 reads as 1.
  EXPECT_EQ(input_.GetAxisRaw("Horizontal_Finger"), 1);

  input_.SetVirtualAxis("Horizontal", 0.5f);
  EXPECT_EQ(input_.GetAxisRaw("Horizontal"), 0.5f);
  input_.KeyDown(Key::LeftArrow);
  Frame();
  // The key's -1 beats the virtual 0.5 because its magnitude is larger; the two are not added,
  // which would give -0.5.
  EXPECT_EQ(input_.GetAxisRaw("Horizontal"), -1) << "the stronger of keyboard and virtual";

  input_.SetAxisOverride("Horizontal", 0);
  EXPECT_EQ(input_.GetAxisRaw("Horizontal"), -1) << "scripted input waits for the next frame";
  Frame();
  // The left arrow is still held and the virtual value still 0.5, yet the override's 0 wins: it is
  // not compared by magnitude.
  EXPECT_EQ(input_.GetAxisRaw("Horizontal"), 0) << "an override replaces every source";
  input_.ClearAxisOverride("Horizontal");
  Frame();
  // The held key was tracked all along, so it counts again once the override is gone.
  EXPECT_EQ(input_.GetAxisRaw("Horizontal"), -1);
}

TEST_F(InputTest, GamepadStickAndDpadDriveTheSameAxes) {
  // Beyond the dead zone the rest of the range is stretched to reach 1 and the sign is kept: -0.6
  // gives -(0.6 - 0.2) / 0.8 = -0.5.
  const struct {
    float x;
    float y;
    float horizontal;
    float vertical;
  } sticks[] = {
      {0.1f, 0.1f, 0, 0},    // inside the dead zone of 0.2
      {0.6f, 0, 0.5f, 0},    // (0.6 − 0.2) / 0.8
      {1, 0, 1, 0},          //
      {0, -1, 0, -1},        // down
      {-0.6f, 0, -0.5f, 0},  //
  };
  for (const auto& s : sticks) {
    SCOPED_TRACE(::testing::Message() << s.x << ", " << s.y);
    // A pad keeps its last values, so both axes are written each time to replace those of the case
    // before.
    input_.SetGamepadAxis(4, GamepadAxis::LeftX, s.x);
    input_.SetGamepadAxis(4, GamepadAxis::LeftY, s.y);
    Frame();
    EXPECT_NEAR(input_.GetAxisRaw("Horizontal"), s.horizontal, 1e-6);
    EXPECT_NEAR(input_.GetAxisRaw("Vertical"), s.vertical, 1e-6);
  }
  input_.SetGamepadAxis(4, GamepadAxis::LeftX, 0.6f);
  // Pad 4's stick gives +0.5 and pad 9's d-pad gives -1, so the larger magnitude decides between
  // pads as well.
  input_.SetGamepadButton(9, GamepadButton::DpadLeft, true);
  Frame();
  EXPECT_EQ(input_.GetAxisRaw("Horizontal"), -1) << "a second pad's d-pad is stronger";
  // No release or centring is sent first: removing a pad takes its held button and stick value
  // with it.
  input_.RemoveGamepad(9);
  input_.RemoveGamepad(4);
  Frame();
  EXPECT_EQ(input_.GetAxisRaw("Horizontal"), 0);
  EXPECT_EQ(input_.GetAxisRaw("Vertical"), 0);
}

TEST_F(InputTest, GamepadButtonsAreDownForOneFrameOnAnyPadAndNoTapIsLost) {
  input_.SetGamepadButton(5, GamepadButton::South, true);
  Frame();
  EXPECT_TRUE(input_.GetGamepadButtonDown(GamepadButton::South));
  EXPECT_TRUE(input_.GetGamepadButton(GamepadButton::South));
  EXPECT_FALSE(input_.GetGamepadButtonDown(GamepadButton::East));
  input_.SetGamepadButton(6, GamepadButton::South, true);  // a second pad, same button
  Frame();
  // Down is found for each pad by itself, so pad 5 already holding the button does not hide the
  // new press on pad 6.
  EXPECT_TRUE(input_.GetGamepadButtonDown(GamepadButton::South)) << "pad 6 went down";
  Frame();
  EXPECT_FALSE(input_.GetGamepadButtonDown(GamepadButton::South));
  EXPECT_TRUE(input_.GetGamepadButton(GamepadButton::South));
  input_.RemoveGamepad(5);
  input_.RemoveGamepad(6);
  Frame();
  EXPECT_FALSE(input_.GetGamepadButton(GamepadButton::South));

  input_.SetGamepadButton(5, GamepadButton::East, true);
  input_.SetGamepadButton(5, GamepadButton::East, false);
  // Unlike a key, a pad button's release is not held back a frame, so the tap shows as down while
  // the button already reads as not held.
  Frame();
  EXPECT_TRUE(input_.GetGamepadButtonDown(GamepadButton::East)) << "pressed and let go at once";
  EXPECT_FALSE(input_.GetGamepadButton(GamepadButton::East));
  EXPECT_EQ(input_.GetAxisRaw("Horizontal"), 0) << "face buttons drive no axis";
}

TEST_F(InputTest, ArrowsCanBeLeftOutOfTheAxesAndAPressTaken) {
  input_.KeyDown(Key::LeftArrow);
  input_.KeyDown(Key::W);
  Frame();
  input_.SetArrowKeysDriveAxes(false);
  // No frame is run between the setting and the reads, so the axes are worked out from the held
  // keys when asked.
  EXPECT_EQ(input_.GetAxisRaw("Horizontal"), 0);
  EXPECT_EQ(input_.GetAxisRaw("Vertical"), 1) << "W, A, S, D still count";
  input_.SetArrowKeysDriveAxes(true);
  EXPECT_EQ(input_.GetAxisRaw("Horizontal"), -1);

  input_.TakeKeyDown(Key::LeftArrow);
  // Taking a press clears only its down state for this frame; the key is still held and goes on
  // driving the axis.
  EXPECT_FALSE(input_.GetKeyDown(Key::LeftArrow));
  EXPECT_TRUE(input_.GetKey(Key::LeftArrow));
  EXPECT_TRUE(input_.GetKeyDown(Key::W)) << "only that key";
}

TEST_F(InputTest, CancelAllLetsGoOfEverythingOverNothing) {
  TopBarUi ui;
  input_.SetPointerOverUi(&ui);
  Listen();
  input_.KeyDown(Key::W);
  input_.PressPointer({100, 1700}, 1);
  input_.PressMouseButton(1, {0, 0});
  Frame();
  notices_.clear();
  // Like the events, the cancel takes effect in the next frame, which is why the notices are
  // cleared just before it.
  input_.CancelAll();
  Frame();
  EXPECT_TRUE(input_.GetKeyUp(Key::W));
  EXPECT_FALSE(input_.GetKey(Key::W));
  EXPECT_TRUE(input_.GetMouseButtonUp(1));
  // Button 0 was never pressed by a mouse: touch 1 is the primary pointer and holds it, so
  // canceling the touch lets it go.
  EXPECT_TRUE(input_.GetMouseButtonUp(0));
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::Canceled);
  // The position (100, 1700) is on the bar, where an ordinary lift would report overUi as true.
  EXPECT_EQ(notices_, (std::vector<Notice>{{'u', 1, {100, 1700}, false, true}}))
      << "a canceled finger is over nothing, so it triggers no control";
  input_.SetPointerOverUi(nullptr);
}

TEST_F(InputTest, AFingerClaimedByOneOwnerIsRefusedToOthers) {
  // Only the addresses of these two matter; each stands for a different owner.
  int a = 0;
  int b = 0;
  EXPECT_FALSE(input_.TryClaimFinger(1, &a)) << "no such finger yet";
  input_.PressPointer({1, 1}, 1);
  Frame();
  EXPECT_TRUE(input_.TryClaimFinger(1, &a));
  // Claiming again as the same owner succeeds, so an owner may ask every frame.
  EXPECT_TRUE(input_.TryClaimFinger(1, &a));
  EXPECT_FALSE(input_.TryClaimFinger(1, &b));
  input_.ReleaseFingerClaim(1, &a);
  EXPECT_TRUE(input_.TryClaimFinger(1, &b));
  input_.ReleasePointer(1);
  // One frame reports the lift and the next drops the finger. The press after them is a new finger
  // under the old id, free of the claim `b` still held.
  Frame();
  Frame();
  input_.PressPointer({1, 1}, 1);
  Frame();
  EXPECT_TRUE(input_.TryClaimFinger(1, &a)) << "a lifted finger's claim ends with it";
}

}  // namespace
