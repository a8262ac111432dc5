/*
 * Feeds hand-made SDL events to SdlInputEvents and reads the result from Input. Feed passes an
 * event on and returns whether it was used; the game sees the new state after the next frame, so
 * the tests feed, run a frame and then check. Covered are coordinate conversion, finger numbering,
 * duplicate events, keys, controllers and loss of focus.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlInputEvents.h"
#include "engine/input/Input.h"
#include "tests/support/HeadlessFixture.h"

namespace {

using engine::Input;
using engine::Key;
using engine::SdlInputEvents;
using engine::Vec2;

// Events are made by hand, as SDL would hand them to the window; no SDL subsystem is needed.
class SdlInputEventsTest : public testsupport::HeadlessFixture {
 protected:
  // events_ is built from input_, so input_ has to stay declared before it: members are
  // initialised in order of declaration.
  SdlInputEventsTest() : input_(engine().AddSystem<Input>()), events_(input_, engine().screen()) {}

  void Frame() { RunFrames(1); }

  bool MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    // Zeroing the event gives the fields that a helper does not set a known value.
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return events_.Feed(e);
  }
  bool MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return events_.Feed(e);
  }
  bool Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return events_.Feed(e);
  }
  bool KeyEvent(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return events_.Feed(e);
  }
  bool PadAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return events_.Feed(e);
  }

  Input& input_;
  SdlInputEvents events_;
};

TEST_F(SdlInputEventsTest, MousePositionsAreFlippedToTheBottomLeft) {
  // The expected heights below are worked out from this: SDL's y counts from the top, so 300
  // becomes 1920 - 300 = 1620.
  ASSERT_EQ(engine().screen().height, 1920);
  EXPECT_TRUE(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 300));
  Frame();
  EXPECT_TRUE(input_.GetMouseButtonDown(0));
  EXPECT_EQ(input_.mousePosition(), Vec2(100, 1620));
  MouseMotion(120, 0);
  Frame();
  EXPECT_EQ(input_.mousePosition(), Vec2(120, 1920)) << "the window's top row is the screen's top";
  MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 130, 1920);
  Frame();
  EXPECT_TRUE(input_.GetMouseButtonUp(0));
  EXPECT_EQ(input_.mousePosition(), Vec2(130, 0));

  // The window maps its pixels onto the screen (here: a window of half the size).
  events_.SetWindowToScreen([](Vec2 p) { return Vec2(p.x * 2, p.y * 2); });
  // The mapping is applied before the flip: (100, 300) becomes (200, 600), then 1920 - 600 gives
  // 1320. Flipping first would give a y of 3240, far off the screen.
  MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 300);
  Frame();
  // SDL numbers the right button 3; the game reads it as 1.
  EXPECT_TRUE(input_.GetMouseButtonDown(1));
  EXPECT_FALSE(input_.GetMouseButton(0));
  EXPECT_EQ(input_.mousePosition(), Vec2(200, 1320));
}

TEST_F(SdlInputEventsTest, TouchesAreScaledToScreenPixelsAndNumberedFromOne) {
  // SDL gives finger positions as fractions of the window. On a 1080 by 1920 screen this is x =
  // 0.5 * 1080 = 540 and y = (1 - 0.25) * 1920 = 1440.
  EXPECT_TRUE(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
  EXPECT_TRUE(Finger(SDL_FINGERDOWN, 77, 0.0f, 1.0f));
  Frame();
  ASSERT_EQ(input_.touchCount(), 2);
  EXPECT_EQ(input_.GetTouch(0).fingerId, 1);
  EXPECT_EQ(input_.GetTouch(0).position, Vec2(540, 1440));
  EXPECT_EQ(input_.GetTouch(1).fingerId, 2);
  EXPECT_EQ(input_.GetTouch(1).position, Vec2(0, 0));

  // Both events fall within one frame, and the touch must end at the position of the second: (1.0
  // * 1080, 0.5 * 1920).
  Finger(SDL_FINGERMOTION, 9001, 0.5f, 0.5f);
  Finger(SDL_FINGERUP, 9001, 1.0f, 0.5f);
  Frame();
  EXPECT_EQ(input_.GetTouch(0).position, Vec2(1080, 960)) << "lifted where the last event was";
  // Finger 77 is still down and holds id 2, while lifting 9001 has freed id 1, so the new finger
  // gets 1.
  Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f);
  Frame();
  EXPECT_NE(input_.FindFinger(1), nullptr) << "the lowest free id is used again";
  EXPECT_FALSE(Finger(SDL_FINGERUP, 123456, 0, 0)) << "a finger never seen down";
}

TEST_F(SdlInputEventsTest, SynthesisedEventsAreNotCountedTwice) {
  // SDL can turn touches into mouse events and mouse events into touches, and marks them with
  // these special ids. Accepting them would report one press as both a finger and a mouse button.
  EXPECT_FALSE(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID));
  EXPECT_FALSE(MouseMotion(20, 20, SDL_TOUCH_MOUSEID));
  EXPECT_FALSE(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
  Frame();
  EXPECT_TRUE(input_.fingers().empty());
  EXPECT_FALSE(input_.GetMouseButton(0));
}

TEST_F(SdlInputEventsTest, KeysAreReadByPlaceAndRepeatsIgnored) {
  // The keypad's Enter and the main Return share one game key. They do not disturb each other
  // because every pass of the loop releases its key before the next.
  const struct {
    SDL_Scancode code;
    Key key;
  } keys[] = {
      {SDL_SCANCODE_W, Key::W},
      {SDL_SCANCODE_A, Key::A},
      {SDL_SCANCODE_S, Key::S},
      {SDL_SCANCODE_D, Key::D},
      {SDL_SCANCODE_Z, Key::Z},
      {SDL_SCANCODE_1, Key::Alpha1},
      {SDL_SCANCODE_0, Key::Alpha0},
      {SDL_SCANCODE_UP, Key::UpArrow},
      {SDL_SCANCODE_LEFT, Key::LeftArrow},
      {SDL_SCANCODE_SPACE, Key::Space},
      {SDL_SCANCODE_KP_ENTER, Key::Return},
      {SDL_SCANCODE_ESCAPE, Key::Escape},
      {SDL_SCANCODE_TAB, Key::Tab},
      {SDL_SCANCODE_RETURN, Key::Return},
      {SDL_SCANCODE_F12, Key::F12},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(SDL_GetScancodeName(k.code));
    EXPECT_TRUE(KeyEvent(SDL_KEYDOWN, k.code));
    Frame();
    EXPECT_TRUE(input_.GetKeyDown(k.key));
    // Holding a key makes the system send more key-down events; they are flagged as repeats and
    // must not count as new presses.
    EXPECT_FALSE(KeyEvent(SDL_KEYDOWN, k.code, true));
    KeyEvent(SDL_KEYUP, k.code);
    Frame();
    EXPECT_TRUE(input_.GetKeyUp(k.key));
    EXPECT_FALSE(input_.GetKey(k.key));
  }
  EXPECT_FALSE(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F7)) << "not a key the game knows";
}

TEST_F(SdlInputEventsTest, ControllerStickAndDpadDriveTheAxes) {
  // Full right and full up give (1, 1), which is scaled to length 1: each axis becomes 1 / sqrt(2)
  // = 0.7071. SDL's stick y is negative when pushed away, so the sign is turned.
  EXPECT_TRUE(PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 32767));
  EXPECT_TRUE(PadAxis(3, SDL_CONTROLLER_AXIS_LEFTY, -32768));
  EXPECT_FALSE(PadAxis(3, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767));
  Frame();
  EXPECT_NEAR(input_.GetAxisRaw("Horizontal"), 0.7071f, 1e-4) << "a full diagonal has length 1";
  EXPECT_NEAR(input_.GetAxisRaw("Vertical"), 0.7071f, 1e-4) << "pushed away is up";

  PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 0);
  // About 0.12 of full travel. With the stick reading as centred, the -1 below can come from the
  // d-pad alone.
  PadAxis(3, SDL_CONTROLLER_AXIS_LEFTY, 4000);  // within the dead zone
  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.which = 3;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
  EXPECT_TRUE(events_.Feed(button));
  Frame();
  EXPECT_EQ(input_.GetAxisRaw("Horizontal"), -1);
  EXPECT_EQ(input_.GetAxisRaw("Vertical"), 0);

  // The d-pad button is still held and no button-up follows, so the axis returns to 0 only if
  // removal drops that controller's state.
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 3;
  EXPECT_TRUE(events_.Feed(removed));
  Frame();
  EXPECT_EQ(input_.GetAxisRaw("Horizontal"), 0);
}

TEST_F(SdlInputEventsTest, ControllerAAndBAreTheSubmitAndBackButtons) {
  // Pairs SDL's letter names with the game's names by position: A is the lower button, B the right
  // one.
  const struct {
    SDL_GameControllerButton sdl;
    engine::GamepadButton ours;
  } buttons[] = {{SDL_CONTROLLER_BUTTON_A, engine::GamepadButton::South},
                 {SDL_CONTROLLER_BUTTON_B, engine::GamepadButton::East}};
  for (const auto& b : buttons) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = 1;
    e.cbutton.button = static_cast<Uint8>(b.sdl);
    EXPECT_TRUE(events_.Feed(e));
    Frame();
    EXPECT_TRUE(input_.GetGamepadButtonDown(b.ours));
    // The same event is reused with only its type changed, so controller and button match the
    // press.
    e.type = SDL_CONTROLLERBUTTONUP;
    events_.Feed(e);
    Frame();
    EXPECT_FALSE(input_.GetGamepadButton(b.ours));
  }
  SDL_Event start{};
  start.type = SDL_CONTROLLERBUTTONDOWN;
  start.cbutton.button = SDL_CONTROLLER_BUTTON_START;
  EXPECT_FALSE(events_.Feed(start)) << "not a button the game reads";
}

TEST_F(SdlInputEventsTest, LosingFocusLetsGoOfEverything) {
  // A key and a finger are both held when the focus goes; their releases would then not reach the
  // window.
  KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
  Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f);
  Frame();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_TRUE(events_.Feed(focus));
  Frame();
  EXPECT_EQ(input_.GetAxisRaw("Horizontal"), 0);
  // The touch stays in the list for this frame, so the game can see that it was cancelled and not
  // lifted.
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.GetTouch(0).phase, engine::TouchPhase::Canceled);
}

}  // namespace
