#pragma once

#include <array>
#include <bitset>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"
#include "engine/input/Finger.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Key.h"
#include "engine/input/PointerOverUi.h"
#include "engine/input/Touch.h"
#include "engine/math/Vec2.h"

namespace engine {

// This frame's input: the primary pointer, touches, fingers, keys and named axes.
//
// Everything that happens (platform events from SdlInputEvents, scripted calls from tests and the
// simulator) is queued and takes effect in the next BeginFrame, so a frame sees one consistent
// state. A key or pointer changes at most once a frame: a press and its release queued for the
// same frame are seen down in one frame and up in the next, so no tap is lost.
//
// Positions are screen pixels with the origin at the bottom left. Pointer ids: 0 is the mouse's
// main button, touches get 1, 2, … (the lowest free id).
//
// Axes by name: "Horizontal" (left arrow, A / right arrow, D) and "Vertical" (down arrow, S / up
// arrow, W) read −1, 0 or 1 from the keyboard (both directions held: 0), and the gamepads' left
// stick and d-pad. While the UI navigates with the arrows (SetArrowKeysDriveAxes(false)) only
// W, A, S, D and the gamepads count. Any name may also carry a virtual value (SetVirtualAxis,
// written by on-screen joysticks). A name reads the one of these with the largest magnitude; a
// scripted override (SetAxisOverride) replaces them all until cleared. GetAxis applies no
// smoothing: it reads the same value as GetAxisRaw.
class Input final : public EngineSystem {
 public:
  static constexpr int kMouseFinger = 0;
  // At most this many pointers are down at once (a phone tracks ten); a touch beyond them is
  // ignored for its whole life, as one is with multi-touch off. Every id lookup is then bounded,
  // whatever ids a platform or a replay file sends.
  static constexpr size_t kMaxFingers = 32;
  // At most this many events wait for a frame; a further one is dropped (and not tapped), so a
  // recording never holds a frame that a player refuses. Real input queues a few dozen.
  static constexpr uint32_t kMaxQueued = 4096;
  // At most this many gamepads count; a further pad id is ignored until one is removed.
  static constexpr size_t kMaxPads = 16;

  // --- the primary pointer: the mouse (button 0) or the first touch
  // `button` 0 is the primary pointer; 1 and 2 are the mouse's right and middle buttons.
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;  // went down this frame
  bool GetMouseButtonUp(int button) const;    // went up this frame
  Vec2 mousePosition() const { return mousePosition_; }
  // The primary pointer has been somewhere (the mouse moved or pressed, or a first touch), so
  // mousePosition() is a place on the screen; until then nothing lies under it.
  bool hasPointerPosition() const { return pointerPlaced_; }
  // Something lies under the primary pointer for a highlight: the mouse once it has been
  // somewhere, a touch only while it is down (a lifted finger points at nothing).
  bool pointerHovers() const { return pointerPlaced_ && (!pointerIsTouch_ || primaryTouch_ >= 0); }

  // --- touches (the mouse is not one)
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // 0 ≤ index < touchCount(), in the order they went down; throws EngineError otherwise.
  const Touch& GetTouch(int index) const;
  // Off: while a touch is down, further touches are ignored for their whole life. Changing it
  // affects touches that begin afterwards. On by default.
  bool multiTouchEnabled() const { return multiTouchEnabled_; }
  void SetMultiTouchEnabled(bool enabled) { multiTouchEnabled_ = enabled; }

  // --- fingers: every pointer that is down (the mouse's button 0 counts as finger 0)
  const std::vector<Finger>& fingers() const { return fingers_; }
  const Finger* FindFinger(int id) const;
  // Raised in BeginFrame, for each finger: when it goes down, every frame it is down (its first
  // frame included, its last not), when it is lifted. Positions and overUi as of that frame.
  Event<const Finger&> onFingerDown;
  Event<const Finger&> onFingerSet;
  Event<const Finger&> onFingerUp;
  // A finger taken by one user (an on-screen joystick) is refused to others until it lifts.
  // True when `owner` has it now.
  bool TryClaimFinger(int id, const void* owner);
  void ReleaseFingerClaim(int id, const void* owner);

  // --- UI
  // Not owned; must outlive its use or be reset to nullptr. Until one is set nothing is over UI.
  void SetPointerOverUi(const PointerOverUi* test) { pointerOverUi_ = test; }
  // The primary pointer, at mousePosition().
  bool IsPointerOverUi() const;
  // A finger that is down; false for any other id.
  bool IsPointerOverUi(int fingerId) const;

  // --- keyboard
  bool GetKey(Key key) const { return held_.test(Index(key)); }
  bool GetKeyDown(Key key) const { return pressed_.test(Index(key)); }
  bool GetKeyUp(Key key) const { return released_.test(Index(key)); }
  bool anyKey() const { return held_.any(); }
  // A UI control acted on this frame's press of `key`: GetKeyDown reads false for it until the
  // frame ends, so the game does not act on the same press (GetKey still reads it held).
  void TakeKeyDown(Key key) { pressed_.reset(Index(key)); }

  // --- gamepads: a button held (or gone down this frame) on any pad
  bool GetGamepadButton(GamepadButton button) const;
  bool GetGamepadButtonDown(GamepadButton button) const;

  // --- axes
  float GetAxis(std::string_view name) const { return GetAxisRaw(name); }
  float GetAxisRaw(std::string_view name) const;
  // Takes effect at once (on-screen controls write during the frame); clamped to −1..1; kept
  // until written again.
  void SetVirtualAxis(std::string_view name, float value);
  float virtualAxis(std::string_view name) const;
  // Stick deflection below this (0..1) reads 0; above it the range is stretched back to 0..1.
  void SetGamepadDeadZone(float deadZone);
  float gamepadDeadZone() const { return deadZone_; }
  // Off while the UI takes the arrow keys for moving between controls. On by default.
  void SetArrowKeysDriveAxes(bool on) { arrowsDriveAxes_ = on; }
  bool arrowKeysDriveAxes() const { return arrowsDriveAxes_; }

  // --- queued input, from the platform or a script; effective at the next BeginFrame
  // Finger 0 is the mouse's main button; other ids are touches.
  void PressPointer(Vec2 position, int finger = 0);
  // For finger 0 also moves the mouse while no button is down.
  void MovePointer(Vec2 position, int finger = 0);
  // Lifts where it last was.
  void ReleasePointer(int finger = 0);
  // Button 0 is PressPointer/ReleasePointer of finger 0.
  void PressMouseButton(int button, Vec2 position);
  void ReleaseMouseButton(int button);
  void KeyDown(Key key);
  void KeyUp(Key key);
  // `pad` is any id the platform gives a gamepad; values −1..1 before the dead zone.
  void SetGamepadAxis(int pad, GamepadAxis axis, float value);
  void SetGamepadButton(int pad, GamepadButton button, bool down);
  void RemoveGamepad(int pad);
  void SetAxisOverride(std::string name, float value);
  void ClearAxisOverride(std::string name);
  // Lifts every finger (as canceled) and releases every key and mouse button: focus was lost.
  void CancelAll();
  // Any event as recorded (see InputEvent); for replays.
  void Enqueue(InputEvent event) { Queue(std::move(event)); }
  // Sees every event as it is queued, before it takes effect (a replay recorder). Empty: none.
  void SetEventTap(std::function<void(const InputEvent&)> tap) { tap_ = std::move(tap); }
  // `next`, queued right after `last`, is kept as `last` with `next`'s position: a move after a
  // move of the same pointer.
  static bool FoldsInto(const InputEvent& last, const InputEvent& next);

  void BeginFrame(Engine& engine) override;

 private:
  void PlacePointer(Vec2 position, bool touch = false) {
    mousePosition_ = position;
    pointerPlaced_ = true;
    pointerIsTouch_ = touch;
  }
  using Kind = InputEvent::Kind;
  using Queued = InputEvent;
  struct Pad {
    int id = 0;
    float x = 0;
    float y = 0;
    std::array<bool, kGamepadButtonCount> buttons{};
    std::array<bool, kGamepadButtonCount> pressed{};  // went down this frame
  };
  // What an event is about: a pointer, a mouse button, a key, or something that never waits.
  struct Subject {
    int type;
    int id;
    bool operator==(const Subject&) const = default;
  };
  static constexpr int kMouseButtons = 3;

  static size_t Index(Key key) { return static_cast<size_t>(key); }
  void Queue(Queued event);
  static Subject SubjectOf(const Queued& event);
  // The frame's start: lifted fingers leave, the others age by `delta` (s), this frame's
  // presses and releases clear.
  void StartFrame(float delta);
  // Applies the queued events in order; those that must wait for the next frame stay queued.
  void ApplyQueue();
  // The touches of this frame from the fingers (the mouse's is not one).
  void ListTouches();
  // False when the event must wait for the next frame.
  bool Apply(const Queued& event);
  bool ApplyMouseButton(const Queued& event);
  bool ApplyKey(const Queued& event);
  void ApplyPad(const Queued& event);
  bool ApplyPress(Vec2 position, int id);
  void ApplyMove(Vec2 position, int id);
  bool ApplyRelease(int id, bool canceled);
  bool ApplyCancelAll();
  Finger* Find(int id);
  // Null when kMaxPads others are known.
  Pad* PadFor(int id);
  void IgnoreTouch(int id);
  Vec2 PadStick(const Pad& pad) const;
  float DeviceAxis(std::string_view name) const;
  bool OverUi(Vec2 position, int id) const;
  void Raise(Engine& engine, Event<const Finger&>& notice, const char* where, const Finger& f);

  std::function<void(const InputEvent&)> tap_;
  std::vector<Queued> queue_;
  std::vector<Subject> blocked_;  // this frame's held-back subjects; kept to reuse its memory
  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
  std::vector<int> ignoredTouches_;
  std::vector<std::pair<int, const void*>> claims_;
  std::vector<Pad> pads_;
  std::map<std::string, float, std::less<>> virtual_;
  std::map<std::string, float, std::less<>> overrides_;
  std::bitset<kKeyCount> held_, pressed_, released_;
  std::array<bool, kMouseButtons> mouseHeld_{}, mouseDown_{}, mouseUp_{};
  Vec2 mousePosition_;
  bool pointerPlaced_ = false;
  bool pointerIsTouch_ = false;  // the primary pointer was last placed by a touch
  int primaryTouch_ = -1;
  bool primaryDown_ = false;
  bool primaryUp_ = false;
  bool multiTouchEnabled_ = true;
  bool arrowsDriveAxes_ = true;
  float deadZone_ = 0.2f;
  const PointerOverUi* pointerOverUi_ = nullptr;
};

}  // namespace engine
