/*
 * Translates SDL events into calls on Input. Feed picks a helper by event type, and positions pass
 * through the window mapping and a vertical flip on the way. Two small tables carry state between
 * events: touches_ gives each finger a small id from press to release, and pads_ holds the opened
 * controllers until they are unplugged or this object dies. Controllers are accepted only after
 * OpenGamepads has succeeded.
 */
#include "engine/backend/sdl/SdlInputEvents.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

// Scancodes name physical key positions, so the result does not change with the keyboard layout.
// The letter and digit ranges are mapped by offset: SDL_SCANCODE_C is 2 past A and gives Key::A +
// 2. This relies on Key listing A to Z, and Alpha1 to Alpha9, in unbroken order.
Key FromScancode(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Alpha1) + (code - SDL_SCANCODE_1));
  switch (code) {
    // SDL numbers 0 after 9, so it falls outside the range above and needs its own case.
    case SDL_SCANCODE_0:
      return Key::Alpha0;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Return;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_LSHIFT:
      return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
      return Key::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return Key::RightControl;
    case SDL_SCANCODE_LALT:
      return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
      return Key::RightAlt;
    case SDL_SCANCODE_UP:
      return Key::UpArrow;
    case SDL_SCANCODE_DOWN:
      return Key::DownArrow;
    case SDL_SCANCODE_LEFT:
      return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return Key::RightArrow;
    case SDL_SCANCODE_F9:
      return Key::F9;
    case SDL_SCANCODE_F12:
      return Key::F12;
    default:
      return Key::None;
  }
}

// SDL's mouse buttons 1, 3, 2 are our 0 (primary), 1 (right), 2 (middle); -1 for the others.
int FromMouseButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// The buttons the game reads; none for the others.
std::optional<GamepadButton> FromControllerButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return GamepadButton::DpadRight;
    case SDL_CONTROLLER_BUTTON_A:
      return GamepadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
      return GamepadButton::East;
    default:
      return std::nullopt;
  }
}

// SDL's raw range is -32768 to 32767. Dividing by 32767 makes the positive end exactly 1, while
// -32768 would come out just below -1, hence the clamp. A raw 16384 gives about 0.5.
float StickValue(Sint16 raw) {
  return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

SdlInputEvents::SdlInputEvents(Input& input, const Screen& screen)
    : input_(input), screen_(screen) {}

SdlInputEvents::~SdlInputEvents() {
  // Controllers are closed while their subsystem is still running, so this must come before the
  // quit below.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (gamepadsOpen_) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // The last SDL user out releases SDL's global state too.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
}

bool SdlInputEvents::OpenGamepads() {
  // SDL counts each subsystem start, and the destructor quits only once, so a repeated call must
  // not start it again.
  if (gamepadsOpen_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Info(std::string("No gamepads: ") + SDL_GetError());
    return false;
  }
  gamepadsOpen_ = true;
  return true;
}

Vec2 SdlInputEvents::ToScreen(Vec2 windowPixel) const {
  // The mapping works from the top left on both sides; only then is y flipped against the screen
  // height. On a screen 1920 high, a mapped y of 100 becomes 1820.
  const Vec2 p = mapping_ ? mapping_(windowPixel) : windowPixel;
  return {p.x, static_cast<float>(screen_.height) - p.y};
}

Vec2 SdlInputEvents::TouchToScreen(uint32_t windowId, float x, float y) const {
  // SDL gives touch positions as fractions of the window.
  if (SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // Fractions become window pixels first, so touches take the same mapping and flip as the
    // mouse. In a window 540 wide, x = 0.5 is pixel 270.
    return ToScreen({x * static_cast<float>(w), y * static_cast<float>(h)});
  }
  // With no window to measure, the fractions are applied to the screen itself. The window mapping
  // is skipped and the flip is done here: y = 0.25 on a height of 1920 gives 1440.
  const auto height = static_cast<float>(screen_.height);
  return {x * static_cast<float>(screen_.width), height - y * height};
}

int SdlInputEvents::TouchId(int64_t sdlFinger) const {
  for (const auto& [finger, id] : touches_)
    if (finger == sdlFinger) return id;
  return -1;
}

// Returns the id a finger already has, or gives it the lowest one not in use. If fingers 1 and 2
// are down and the first lifts, the next new finger gets 1 again, so ids stay small however large
// SDL's own finger ids are.
int SdlInputEvents::AddTouch(int64_t sdlFinger) {
  if (int id = TouchId(sdlFinger); id >= 0) return id;
  int id = 1;  // 0 is the mouse
  while (
      std::any_of(touches_.begin(), touches_.end(), [id](const auto& t) { return t.second == id; }))
    ++id;
  touches_.emplace_back(sdlFinger, id);
  return id;
}

void SdlInputEvents::RemoveTouch(int64_t sdlFinger) {
  std::erase_if(touches_, [sdlFinger](const auto& t) { return t.first == sdlFinger; });
}

bool SdlInputEvents::Feed(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      return FeedMouseMotion(event);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return FeedMouseButton(event);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      return FeedFinger(event);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return FeedKey(event);
    case SDL_CONTROLLERDEVICEADDED:
      return FeedGamepadAdded(event);
    case SDL_CONTROLLERDEVICEREMOVED:
      return FeedGamepadRemoved(event);
    case SDL_CONTROLLERAXISMOTION:
      return FeedGamepadAxis(event);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      return FeedGamepadButton(event);
    case SDL_WINDOWEVENT:
      if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
      // Other window events are not input and return false. touches_ is left as it is here; a
      // finger's entry goes when its own release arrives.
      input_.CancelAll();
      return true;
    default:
      return false;
  }
}

bool SdlInputEvents::FeedMouseMotion(const SDL_Event& event) {
  // Touches also arrive as mouse events; they are taken as touches instead.
  if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
  input_.MovePointer(
      ToScreen({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}),
      Input::kMouseFinger);
  return true;
}

bool SdlInputEvents::FeedMouseButton(const SDL_Event& event) {
  if (event.button.which == SDL_TOUCH_MOUSEID) return false;
  const int button = FromMouseButton(event.button.button);
  if (button < 0) return false;
  const Vec2 at =
      ToScreen({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    input_.PressMouseButton(button, at);
  } else {
    // A release call takes no position, so the pointer is moved first and the button comes up
    // where the mouse is now, even if no motion event came in between.
    input_.MovePointer(at, Input::kMouseFinger);
    input_.ReleaseMouseButton(button);
  }
  return true;
}

bool SdlInputEvents::FeedFinger(const SDL_Event& event) {
  const SDL_TouchFingerEvent& t = event.tfinger;
  // The mouse also arrives as touches when SDL is asked to; it is taken as the mouse.
  if (t.touchId == SDL_MOUSE_TOUCHID) return false;
  const Vec2 at = TouchToScreen(t.windowID, t.x, t.y);
  if (event.type == SDL_FINGERDOWN) {
    // The id must be assigned on the press, as later moves and the release look it up by SDL's
    // finger id.
    input_.PressPointer(at, AddTouch(t.fingerId));
    return true;
  }
  const int id = TouchId(t.fingerId);
  // A move or release of a finger whose press was not taken has no id and is ignored.
  if (id < 0) return false;
  input_.MovePointer(at, id);
  if (event.type == SDL_FINGERUP) {
    // The final position is sent before the release, and the id is given up last, once Input is
    // done with it.
    input_.ReleasePointer(id);
    RemoveTouch(t.fingerId);
  }
  return true;
}

bool SdlInputEvents::FeedKey(const SDL_Event& event) {
  // SDL repeats the key-down event while a key is held. Dropping the repeats leaves one press for
  // each time the key goes down.
  if (event.key.repeat) return false;
  const Key key = FromScancode(event.key.keysym.scancode);
  if (key == Key::None) return false;
  if (event.type == SDL_KEYDOWN)
    input_.KeyDown(key);
  else
    input_.KeyUp(key);
  return true;
}

bool SdlInputEvents::FeedGamepadAdded(const SDL_Event& event) {
  if (!gamepadsOpen_) return false;
  // `which` is a device index here, an instance id in every other controller event.
  SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
  if (!pad) {
    Log::Info(std::string("A gamepad could not be opened: ") + SDL_GetError());
    return false;
  }
  // The instance id stays with the pad while it is connected, unlike the device index. Axis,
  // button and removal events carry it, so it is the key for pads_.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (std::any_of(pads_.begin(), pads_.end(), [id](const auto& p) { return p.first == id; }))
    SDL_GameControllerClose(pad);  // already open: SDL counts each open
  else
    pads_.emplace_back(id, pad);
  return true;
}

bool SdlInputEvents::FeedGamepadRemoved(const SDL_Event& event) {
  const SDL_JoystickID id = event.cdevice.which;
  // pads_ holds raw pointers, so the controller has to be closed before its entry is erased;
  // erasing alone would leak it.
  for (auto& [padId, pad] : pads_)
    if (padId == id) SDL_GameControllerClose(pad);
  std::erase_if(pads_, [id](const auto& p) { return p.first == id; });
  // Sent even when the pad was not in pads_, so Input is told of every removal SDL reports.
  input_.RemoveGamepad(id);
  return true;
}

bool SdlInputEvents::FeedGamepadAxis(const SDL_Event& event) {
  const SDL_ControllerAxisEvent& a = event.caxis;
  // Just the left stick is used. Right stick and trigger events fall through to false, as events
  // that were not taken.
  if (a.axis == SDL_CONTROLLER_AXIS_LEFTX) {
    input_.SetGamepadAxis(a.which, GamepadAxis::LeftX, StickValue(a.value));
  } else if (a.axis == SDL_CONTROLLER_AXIS_LEFTY) {
    // SDL's y grows downward; ours grows upward.
    input_.SetGamepadAxis(a.which, GamepadAxis::LeftY, -StickValue(a.value));
  } else {
    return false;
  }
  return true;
}

bool SdlInputEvents::FeedGamepadButton(const SDL_Event& event) {
  const std::optional<GamepadButton> button = FromControllerButton(event.cbutton.button);
  if (!button) return false;
  input_.SetGamepadButton(event.cbutton.which, *button, event.type == SDL_CONTROLLERBUTTONDOWN);
  return true;
}

}  // namespace engine
