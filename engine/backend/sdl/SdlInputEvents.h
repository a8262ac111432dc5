#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/math/Vec2.h"

// Forward declarations keep SDL's headers out of game code.
union SDL_Event;
struct _SDL_GameController;

namespace engine {

class Input;
struct Screen;

// Turns SDL's events into Input's queued input: mouse, touch, keyboard, game controllers, and a
// lost focus (everything held is let go). The window calls Feed for every event it pumps, before
// the Input system's BeginFrame of the same frame.
class SdlInputEvents {
 public:
  // A window pixel (origin at the top left, as SDL reports the mouse) to a screen pixel, also
  // from the top left; the flip to the engine's bottom-left origin is done here afterwards.
  // The window sets it when the screen is not its pixels one for one (letterboxing, high-density
  // displays). Identity by default.
  using WindowToScreen = std::function<Vec2(Vec2 windowPixel)>;

  // Both must outlive this object. `screen` gives the height for the flip.
  SdlInputEvents(Input& input, const Screen& screen);
  ~SdlInputEvents();
  SdlInputEvents(const SdlInputEvents&) = delete;
  SdlInputEvents& operator=(const SdlInputEvents&) = delete;

  void SetWindowToScreen(WindowToScreen mapping) { mapping_ = std::move(mapping); }
  // Starts SDL's game-controller subsystem; pads then arrive as device-added events (those
  // already plugged in too). False, with a line in the log, when it cannot start.
  bool OpenGamepads();

  // True when the event was input and went to the Input system.
  bool Feed(const SDL_Event& event);

  // A window pixel as a screen pixel, origin at the bottom left.
  Vec2 ToScreen(Vec2 windowPixel) const;

 private:
  // Feed's steps, one per kind of event; each returns what Feed does.
  bool FeedMouseMotion(const SDL_Event& event);
  bool FeedMouseButton(const SDL_Event& event);
  bool FeedFinger(const SDL_Event& event);
  bool FeedKey(const SDL_Event& event);
  bool FeedGamepadAdded(const SDL_Event& event);
  bool FeedGamepadRemoved(const SDL_Event& event);
  bool FeedGamepadAxis(const SDL_Event& event);
  bool FeedGamepadButton(const SDL_Event& event);

  int TouchId(int64_t sdlFinger) const;
  int AddTouch(int64_t sdlFinger);
  void RemoveTouch(int64_t sdlFinger);
  Vec2 TouchToScreen(uint32_t windowId, float x, float y) const;

  Input& input_;
  const Screen& screen_;
  WindowToScreen mapping_;
  std::vector<std::pair<int64_t, int>> touches_;                // SDL finger → our finger id
  std::vector<std::pair<int32_t, _SDL_GameController*>> pads_;  // by joystick instance id
  bool gamepadsOpen_ = false;
};

}  // namespace engine
