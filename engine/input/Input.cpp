/*
 * Turns queued pointer, key, mouse button and gamepad events into one state per frame, which the
 * getters read. The press, move, release and override calls only append to queue_ through Queue.
 * BeginFrame then clears last frame's edges (StartFrame), applies what it can (ApplyQueue),
 * rebuilds the touch list (ListTouches) and raises the finger events, in that order. An Apply
 * function returns false when its event conflicts with an edge already set this frame, and
 * ApplyQueue then leaves the event queued for the next one. Virtual axes, finger claims and
 * settings bypass the queue and change at once.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"

namespace engine {
namespace {

// std::clamp hands a NaN back unchanged, because comparisons with it are false, so NaN becomes 0
// before it can reach a stored axis.
float ClampAxis(float value) {
  return std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
}

// The one of two values with the larger magnitude; the first on a tie.
float Stronger(float a, float b) {
  return std::fabs(b) > std::fabs(a) ? b : a;
}

}  // namespace

// ---------------------------------------------------------------- reading

bool Input::GetMouseButton(int button) const {
  // Only the primary touch acts as button 0, so a second finger still down after the first has
  // lifted does not hold the button.
  if (button == 0) return mouseHeld_[0] || primaryTouch_ >= 0;
  return button > 0 && button < kMouseButtons && mouseHeld_[static_cast<size_t>(button)];
}

bool Input::GetMouseButtonDown(int button) const {
  if (button == 0) return mouseDown_[0] || primaryDown_;
  return button > 0 && button < kMouseButtons && mouseDown_[static_cast<size_t>(button)];
}

bool Input::GetMouseButtonUp(int button) const {
  if (button == 0) return mouseUp_[0] || primaryUp_;
  return button > 0 && button < kMouseButtons && mouseUp_[static_cast<size_t>(button)];
}

// The reference points into touches_, which the next BeginFrame rebuilds, so a caller must copy
// what it needs for longer.
const Touch& Input::GetTouch(int index) const {
  if (index < 0 || index >= touchCount())
    throw EngineError("GetTouch(" + std::to_string(index) + "): there are " +
                      std::to_string(touchCount()) + " touches this frame");
  return touches_[static_cast<size_t>(index)];
}

// Also finds a finger in the frame it is lifted, because StartFrame removes it only a frame later;
// a caller that needs one still down must test `up`.
const Finger* Input::FindFinger(int id) const {
  for (const Finger& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

Finger* Input::Find(int id) {
  for (Finger& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

// Needs a finger that is still down and a non-null owner. Repeating a claim by the same owner
// succeeds without a second entry. StartFrame drops the claims of a lifted finger, so a later
// touch that reuses the id starts unclaimed.
bool Input::TryClaimFinger(int id, const void* owner) {
  const Finger* f = FindFinger(id);
  if (!f || f->up || !owner) return false;
  for (const auto& [claimed, by] : claims_)
    if (claimed == id) return by == owner;
  claims_.emplace_back(id, owner);
  return true;
}

void Input::ReleaseFingerClaim(int id, const void* owner) {
  std::erase_if(claims_, [&](const auto& c) { return c.first == id && c.second == owner; });
}

bool Input::OverUi(Vec2 position, int id) const {
  return pointerOverUi_ && pointerOverUi_->IsOverUi(position, id);
}

bool Input::IsPointerOverUi() const {
  // Without a primary touch the test uses the mouse's id even while its button is up, so hovering
  // counts.
  return OverUi(mousePosition_, primaryTouch_ >= 0 ? primaryTouch_ : kMouseFinger);
}

bool Input::IsPointerOverUi(int fingerId) const {
  const Finger* f = FindFinger(fingerId);
  return f && !f->canceled && OverUi(f->screenPosition, fingerId);
}

float Input::GetAxisRaw(std::string_view name) const {
  // An override wins even when it is 0: with D held, an override of 0 makes "Horizontal" read 0,
  // while a virtual value of 0 would leave the keyboard's 1.
  if (auto o = overrides_.find(name); o != overrides_.end()) return o->second;
  float value = DeviceAxis(name);
  if (auto v = virtual_.find(name); v != virtual_.end()) value = Stronger(value, v->second);
  return value;
}

float Input::virtualAxis(std::string_view name) const {
  auto v = virtual_.find(name);
  return v != virtual_.end() ? v->second : 0.0f;
}

void Input::SetVirtualAxis(std::string_view name, float value) {
  value = ClampAxis(value);
  if (auto v = virtual_.find(name); v != virtual_.end())
    v->second = value;
  else
    virtual_.emplace(std::string(name), value);
}

void Input::SetGamepadDeadZone(float deadZone) {
  // The cap of 0.95 keeps 1 − deadZone_ above zero, as PadStick divides by it.
  deadZone_ = std::isnan(deadZone) ? 0.0f : std::clamp(deadZone, 0.0f, 0.95f);
}

// Works on the stick's length, so its direction is kept. With a dead zone of 0.2, a stick at
// (0.36, 0.48) has magnitude 0.6, which scales to 0.4 / 0.8 = 0.5 and gives (0.3, 0.4).
Vec2 Input::PadStick(const Pad& pad) const {
  const Vec2 raw{pad.x, pad.y};
  const float magnitude = raw.Magnitude();
  // Also catches a centred stick when the dead zone is 0, where dividing by the magnitude would be
  // 0 / 0.
  if (magnitude <= deadZone_) return {};
  // Radial dead zone, rescaled so the first step past it is small rather than a jump.
  const float scaled = std::min(1.0f, (magnitude - deadZone_) / (1.0f - deadZone_));
  return {ClampAxis(raw.x / magnitude * scaled), ClampAxis(raw.y / magnitude * scaled)};
}

// Any name but the two built-in ones reads 0 here and gets its value from virtual_ or overrides_
// alone. A tie keeps the earlier source, keyboard first: with D held (1) and a stick fully left
// (−1) the result is 1.
float Input::DeviceAxis(std::string_view name) const {
  const bool horizontal = name == "Horizontal";
  if (!horizontal && name != "Vertical") return 0;
  auto keys = [this](Key arrow, Key letter) {
    return (arrowsDriveAxes_ && GetKey(arrow)) || GetKey(letter) ? 1.0f : 0.0f;
  };
  float value = horizontal ? keys(Key::RightArrow, Key::D) - keys(Key::LeftArrow, Key::A)
                           : keys(Key::UpArrow, Key::W) - keys(Key::DownArrow, Key::S);
  for (const Pad& pad : pads_) {
    const Vec2 stick = PadStick(pad);
    auto button = [&pad](GamepadButton b) {
      return pad.buttons[static_cast<size_t>(b)] ? 1.0f : 0.0f;
    };
    const float dpad = horizontal
                           ? button(GamepadButton::DpadRight) - button(GamepadButton::DpadLeft)
                           : button(GamepadButton::DpadUp) - button(GamepadButton::DpadDown);
    value = Stronger(Stronger(value, horizontal ? stick.x : stick.y), dpad);
  }
  return value;
}

bool Input::GetGamepadButton(GamepadButton button) const {
  const auto b = static_cast<size_t>(button);
  // Count itself, or a value cast from beyond it, would index past the pad's arrays.
  if (b >= static_cast<size_t>(kGamepadButtonCount)) return false;
  return std::any_of(pads_.begin(), pads_.end(), [b](const Pad& p) { return p.buttons[b]; });
}

bool Input::GetGamepadButtonDown(GamepadButton button) const {
  const auto b = static_cast<size_t>(button);
  if (b >= static_cast<size_t>(kGamepadButtonCount)) return false;
  return std::any_of(pads_.begin(), pads_.end(), [b](const Pad& p) { return p.pressed[b]; });
}

// ---------------------------------------------------------------- queueing

bool Input::FoldsInto(const InputEvent& last, const InputEvent& next) {
  return next.kind == Kind::Move && last.kind == Kind::Move && last.id == next.id;
}

void Input::Queue(Queued event) {
  // A move right after a move of the same pointer only changes where it ends: the two are kept
  // as one, so a fast mouse costs one event a frame. The tap sees both; a recorder folds them
  // the same way (FoldsInto), and a player's queue folds what it replays as this one did.
  if (!queue_.empty() && FoldsInto(queue_.back(), event)) {
    if (tap_) tap_(event);
    queue_.back().position = event.position;
    return;
  }
  // Tested after the fold, so a full queue that ends in a move still follows that pointer to its
  // latest position.
  if (queue_.size() >= kMaxQueued) return;
  if (tap_) tap_(event);
  queue_.push_back(std::move(event));
}

void Input::PressPointer(Vec2 position, int finger) {
  Queue({Kind::Press, finger, 0, position, 0, {}});
}

void Input::MovePointer(Vec2 position, int finger) {
  Queue({Kind::Move, finger, 0, position, 0, {}});
}

void Input::ReleasePointer(int finger) {
  Queue({Kind::Release, finger, 0, {}, 0, {}});
}

void Input::PressMouseButton(int button, Vec2 position) {
  // Button 0 travels as finger 0, so that ApplyPress and ApplyRelease keep mouseHeld_[0] in step
  // with the finger list; ApplyMouseButton skips id 0.
  if (button == 0) return PressPointer(position, kMouseFinger);
  Queue({Kind::MouseDown, button, 0, position, 0, {}});
}

void Input::ReleaseMouseButton(int button) {
  if (button == 0) return ReleasePointer(kMouseFinger);
  Queue({Kind::MouseUp, button, 0, {}, 0, {}});
}

void Input::KeyDown(Key key) {
  Queue({Kind::KeyDown, 0, static_cast<int>(key), {}, 0, {}});
}

void Input::KeyUp(Key key) {
  Queue({Kind::KeyUp, 0, static_cast<int>(key), {}, 0, {}});
}

void Input::SetGamepadAxis(int pad, GamepadAxis axis, float value) {
  Queue({Kind::PadAxis, pad, static_cast<int>(axis), {}, value, {}});
}

void Input::SetGamepadButton(int pad, GamepadButton button, bool down) {
  Queue({Kind::PadButton, pad, static_cast<int>(button), {}, down ? 1.0f : 0.0f, {}});
}

void Input::RemoveGamepad(int pad) {
  Queue({Kind::PadRemove, pad, 0, {}, 0, {}});
}

void Input::SetAxisOverride(std::string name, float value) {
  Queue({Kind::Override, 0, 0, {}, value, std::move(name)});
}

void Input::ClearAxisOverride(std::string name) {
  Queue({Kind::ClearOverride, 0, 0, {}, 0, std::move(name)});
}

void Input::CancelAll() {
  Queue({Kind::CancelAll, 0, 0, {}, 0, {}});
}

// ---------------------------------------------------------------- the frame

void Input::BeginFrame(Engine& engine) {
  // Must come first: the Apply functions decide whether to wait by looking at this frame's edges,
  // and stale ones would hold events back. ListTouches comes after the queue because it reads the
  // flags the queue sets.
  StartFrame(engine.time().unscaledDeltaTime);
  ApplyQueue();
  ListTouches();
  // Subscribers may queue input or claim fingers, but the finger list stays as it is until the
  // next frame, so indexes hold.
  for (size_t i = 0; i < fingers_.size(); ++i)
    if (fingers_[i].down) Raise(engine, onFingerDown, "Input.onFingerDown", fingers_[i]);
  // One loop per event keeps all downs ahead of all sets, and all sets ahead of all ups.
  for (size_t i = 0; i < fingers_.size(); ++i)
    if (!fingers_[i].up) Raise(engine, onFingerSet, "Input.onFingerSet", fingers_[i]);
  for (size_t i = 0; i < fingers_.size(); ++i)
    if (fingers_[i].up) Raise(engine, onFingerUp, "Input.onFingerUp", fingers_[i]);
}

void Input::StartFrame(float delta) {
  // Fingers lifted last frame leave; the others age.
  for (const Finger& f : fingers_)
    if (f.up) std::erase_if(claims_, [&f](const auto& c) { return c.first == f.id; });
  std::erase_if(fingers_, [](const Finger& f) { return f.up; });
  for (Finger& f : fingers_) {
    f.down = false;
    f.deltaPosition = {};
    f.age += delta;
  }
  // Only the edges clear; held_ and mouseHeld_ carry over until a release or CancelAll changes
  // them.
  pressed_.reset();
  released_.reset();
  mouseDown_ = {};
  mouseUp_ = {};
  primaryDown_ = false;
  primaryUp_ = false;
  for (Pad& pad : pads_) pad.pressed = {};
}

// Example: KeyDown, KeyUp, KeyDown of one key queued together take three frames. The first applies
// the press and blocks the key at the release; the second applies the release and blocks at the
// second press; the third applies that press.
void Input::ApplyQueue() {
  // An event that must wait holds back the later events of the same key or pointer, so each
  // one's events keep their order; the others go ahead.
  blocked_.clear();
  bool holdAll = false;
  size_t kept = 0;
  for (size_t i = 0; i < queue_.size(); ++i) {
    Queued& e = queue_[i];
    const Subject subject = SubjectOf(e);
    const bool everything = e.kind == Kind::CancelAll;
    // Apply changes state, so it is tested last and runs only for an event that nothing holds
    // back. CancelAll also waits behind any blocked subject; otherwise a press queued before it
    // could apply after it and stay down.
    const bool wait = holdAll || (everything && !blocked_.empty()) ||
                      std::find(blocked_.begin(), blocked_.end(), subject) != blocked_.end() ||
                      !Apply(e);
    if (!wait) continue;
    if (everything)
      holdAll = true;
    else
      blocked_.push_back(subject);
    // Waiting events are packed to the front in their order; the index test avoids moving an event
    // onto itself.
    if (kept != i) queue_[kept] = std::move(e);
    ++kept;
  }
  queue_.resize(kept);
}

void Input::ListTouches() {
  touches_.clear();
  for (Finger& f : fingers_) {
    // Set before the mouse is skipped, because finger 0 needs overUi as well.
    f.overUi = !f.canceled && OverUi(f.screenPosition, f.id);
    if (f.id == kMouseFinger) continue;
    // The order of the tests ranks the phases: a touch pressed and moved within one frame reports
    // Began with a non-zero delta, and one moved and lifted reports Ended.
    TouchPhase phase = TouchPhase::Stationary;
    if (f.down)
      phase = TouchPhase::Began;
    else if (f.up)
      phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    else if (f.deltaPosition != Vec2{})
      phase = TouchPhase::Moved;
    touches_.push_back({f.id, f.screenPosition, f.deltaPosition, phase});
  }
}

void Input::Raise(Engine& engine, Event<const Finger&>& notice, const char* where,
                  const Finger& f) {
  engine.Guarded(nullptr, where, [&] { notice.Raise(f); });
}

// The type keeps equal numbers apart: touch 1, mouse button 1 and key code 1 do not hold each
// other back.
Input::Subject Input::SubjectOf(const Queued& e) {
  switch (e.kind) {
    case Kind::Press:
    case Kind::Move:
    case Kind::Release:
      return {0, e.id};
    case Kind::MouseDown:
    case Kind::MouseUp:
      return {1, e.id};
    case Kind::KeyDown:
    case Kind::KeyUp:
      return {2, e.code};
    default:
      return {3, e.id};  // never has to wait on its own
  }
}

bool Input::Apply(const Queued& e) {
  switch (e.kind) {
    case Kind::Press:
      return ApplyPress(e.position, e.id);
    case Kind::Move:
      ApplyMove(e.position, e.id);
      return true;
    case Kind::Release:
      return ApplyRelease(e.id, false);
    case Kind::MouseDown:
    case Kind::MouseUp:
      return ApplyMouseButton(e);
    case Kind::KeyDown:
    case Kind::KeyUp:
      return ApplyKey(e);
    case Kind::PadAxis:
    case Kind::PadButton:
      ApplyPad(e);
      return true;
    case Kind::PadRemove:
      std::erase_if(pads_, [&e](const Pad& p) { return p.id == e.id; });
      return true;
    case Kind::Override:
      overrides_.insert_or_assign(e.name, ClampAxis(e.value));
      return true;
    case Kind::ClearOverride:
      if (auto o = overrides_.find(e.name); o != overrides_.end()) overrides_.erase(o);
      return true;
    case Kind::CancelAll:
      return ApplyCancelAll();
  }
  return true;
}

bool Input::ApplyMouseButton(const Queued& e) {
  if (e.id <= 0 || e.id >= kMouseButtons) return true;
  const auto b = static_cast<size_t>(e.id);
  const bool press = e.kind == Kind::MouseDown;
  // A press waits if the button went up this frame, a release if it went down, so one button never
  // shows both edges in a frame.
  if (press ? mouseUp_[b] : mouseDown_[b]) return false;
  if (mouseHeld_[b] == press) return true;
  mouseHeld_[b] = press;
  (press ? mouseDown_ : mouseUp_)[b] = true;
  if (press) PlacePointer(e.position);
  return true;
}

bool Input::ApplyKey(const Queued& e) {
  const auto k = static_cast<size_t>(e.code);
  // A negative code becomes a huge size_t and fails the upper bound too, so the bitsets are never
  // indexed out of range.
  if (k == 0 || k >= static_cast<size_t>(kKeyCount)) return true;
  const bool press = e.kind == Kind::KeyDown;
  if (press ? released_.test(k) : pressed_.test(k)) return false;
  // A repeated KeyDown for a key already held is consumed here without a new edge.
  if (held_.test(k) == press) return true;
  held_.set(k, press);
  (press ? pressed_ : released_).set(k);
  return true;
}

// Pad events never wait. A button pressed and released within one frame leaves `pressed` true and
// `buttons` false, so GetGamepadButtonDown still reports it while GetGamepadButton does not.
void Input::ApplyPad(const Queued& e) {
  // Checked before PadFor, so a bad button code does not use up a pad slot.
  if (e.kind == Kind::PadButton && (e.code < 0 || e.code >= kGamepadButtonCount)) return;
  Pad* pad = PadFor(e.id);
  if (!pad) return;
  if (e.kind == Kind::PadAxis) {
    (static_cast<GamepadAxis>(e.code) == GamepadAxis::LeftX ? pad->x : pad->y) = ClampAxis(e.value);
    return;
  }
  const auto b = static_cast<size_t>(e.code);
  const bool down = e.value != 0;
  if (down && !pad->buttons[b]) pad->pressed[b] = true;
  pad->buttons[b] = down;
}

bool Input::ApplyPress(Vec2 position, int id) {
  if (id < 0) return true;
  if (Finger* f = Find(id)) return !f->up;  // lifted this frame: down again next frame
  if (id == kMouseFinger) {
    mouseHeld_[0] = true;
    mouseDown_[0] = true;
    PlacePointer(position);
  } else {
    if (std::find(ignoredTouches_.begin(), ignoredTouches_.end(), id) != ignoredTouches_.end())
      return true;
    const bool otherTouch = std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) {
      return f.id != kMouseFinger && !f.up;
    });
    // A finger lifted this frame still fills a slot in fingers_ and counts towards the limit,
    // though not as another touch.
    if ((otherTouch && !multiTouchEnabled_) || fingers_.size() >= kMaxFingers) {
      IgnoreTouch(id);
      return true;
    }
    // A touch becomes primary only when no other touch is down. If touch 1 lifts while touch 2
    // stays, neither touch 2 nor a new touch 3 takes over until all have lifted.
    if (!otherTouch && primaryTouch_ < 0) {
      primaryTouch_ = id;
      primaryDown_ = true;
      PlacePointer(position, true);
    }
  }
  Finger f;
  f.id = id;
  f.screenPosition = position;
  f.startScreenPosition = position;
  f.down = true;
  fingers_.push_back(f);
  return true;
}

void Input::ApplyMove(Vec2 position, int id) {
  Finger* f = Find(id);
  // After a lift in this frame the mouse still moves the pointer, but finger 0 keeps the place
  // where it was lifted.
  if (!f || f->up) {
    if (id == kMouseFinger) PlacePointer(position);  // hovering
    return;
  }
  // Adds up, since moves separated by other events are not folded: x from 10 to 14 and then to 20
  // gives 4 + 6 = 10.
  f->deltaPosition += position - f->screenPosition;
  f->screenPosition = position;
  if (id == kMouseFinger || id == primaryTouch_) PlacePointer(position, id != kMouseFinger);
}

bool Input::ApplyRelease(int id, bool canceled) {
  // The release ends an ignored touch's life, so a later press with the same id is considered
  // afresh.
  if (auto ignored = std::find(ignoredTouches_.begin(), ignoredTouches_.end(), id);
      ignored != ignoredTouches_.end()) {
    ignoredTouches_.erase(ignored);
    return true;
  }
  Finger* f = Find(id);
  if (!f || f->up) return true;
  if (f->down) return false;  // pressed this frame: lifted next frame
  f->up = true;
  f->canceled = canceled;
  if (id == kMouseFinger) {
    mouseHeld_[0] = false;
    mouseUp_[0] = true;
  } else if (id == primaryTouch_) {
    primaryTouch_ = -1;
    primaryUp_ = true;
  }
  return true;
}

bool Input::ApplyCancelAll() {
  // Waits a frame if anything went down in this one, so that press is seen before it is canceled.
  const bool pressedNow =
      pressed_.any() ||
      std::any_of(mouseDown_.begin(), mouseDown_.end(), [](bool b) { return b; }) ||
      std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.down; });
  if (pressedNow) return false;
  for (Finger& f : fingers_)
    if (!f.up) ApplyRelease(f.id, true);
  ignoredTouches_.clear();
  // held_ must be copied into released_ before it is cleared, or no key would report its release.
  released_ |= held_;
  held_.reset();
  // Starts at 1 because button 0 was released together with finger 0.
  for (size_t b = 1; b < mouseHeld_.size(); ++b) {
    if (mouseHeld_[b]) mouseUp_[b] = true;
    mouseHeld_[b] = false;
  }
  return true;
}

// Creates the pad on its first event. The pointer holds only until pads_ next grows or shrinks, so
// it must not be stored.
Input::Pad* Input::PadFor(int id) {
  for (Pad& p : pads_)
    if (p.id == id) return &p;
  if (pads_.size() >= kMaxPads) return nullptr;
  pads_.push_back({id, 0, 0, {}, {}});
  return &pads_.back();
}

void Input::IgnoreTouch(int id) {
  // Bounded like the fingers. A touch not remembered here is ignored all the same: its moves
  // and release find no finger.
  if (ignoredTouches_.size() < kMaxFingers) ignoredTouches_.push_back(id);
}

}  // namespace engine
