#include "app/OwnInput.h"

#include <algorithm>

#include "engine/input/Key.h"
#include "online/NetMessage.h"

namespace {

using Kind = engine::InputEvent::Kind;
using engine::Key;

bool MovementKey(int code) {
  const Key key = static_cast<Key>(code);
  return key == Key::W || key == Key::A || key == Key::S || key == Key::D || key == Key::UpArrow ||
         key == Key::DownArrow || key == Key::LeftArrow || key == Key::RightArrow;
}

bool Is(int code, Key key) {
  return code == static_cast<int>(key);
}

}  // namespace

std::vector<engine::InputEvent> OwnInput::Keep(std::vector<engine::InputEvent> events, float middle,
                                               bool readyPanel) {
  std::vector<engine::InputEvent> kept;
  for (auto& e : events) {
    if (!NetMessage::IsPlayerInput(e)) continue;
    bool keep = true;
    switch (e.kind) {
      case Kind::KeyDown:
      case Kind::KeyUp:
        keep = KeepKey(e, readyPanel);
        break;
      case Kind::PadAxis:
        keep = finger_;
        break;
      default:
        keep = KeepPointer(e, middle, readyPanel);
        break;
    }
    if (keep) kept.push_back(std::move(e));
  }
  return kept;
}

bool OwnInput::KeepKey(engine::InputEvent& e, bool readyPanel) {
  // The toe's player does not run the finger. Esc is this player's own way out (Leave), not a
  // key both games should see.
  if (!finger_ && MovementKey(e.code)) return false;
  if (Is(e.code, Key::Escape)) return false;
  const Key own = finger_ ? Key::F : Key::T;
  const Key other = finger_ ? Key::T : Key::F;
  if (readyPanel && Is(e.code, other)) return false;
  if (Is(e.code, Key::Space)) {
    // On the ready panel Space taps the first side not yet ready, which may be the other
    // player's: it becomes this side's own key there.
    if (e.kind == Kind::KeyDown) spaceIsSideKey_ = readyPanel;
    if (spaceIsSideKey_) e.code = static_cast<int>(own);
    if (e.kind == Kind::KeyUp) spaceIsSideKey_ = false;
  }
  return true;
}

bool OwnInput::KeepPointer(const engine::InputEvent& e, float middle, bool readyPanel) {
  switch (e.kind) {
    case Kind::Press:
    case Kind::MouseDown: {
      // The finger's player touches its own half (the stick and its panels), not the toe's
      // aiming area above; on the ready panel the toe's player keeps to its half likewise.
      const bool upper = e.position.y >= middle;
      if (finger_ && upper) return false;
      if (!finger_ && readyPanel && !upper) return false;
      if (e.kind == Kind::MouseDown && e.id != 0) return true;
      pointers_.push_back(e.id);
      return true;
    }
    case Kind::Move:
    case Kind::Release:
    case Kind::MouseUp: {
      const auto own = std::find(pointers_.begin(), pointers_.end(), e.id);
      const bool untracked = own == pointers_.end() && !(e.kind == Kind::MouseUp && e.id != 0);
      if (untracked && (finger_ || readyPanel)) return false;
      if (e.kind != Kind::Move && own != pointers_.end()) pointers_.erase(own);
      return true;
    }
    default:
      return true;
  }
}
