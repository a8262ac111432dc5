/*
 * Feeds lists of input events through OwnInput::Keep, frame by frame, and checks which events come
 * out and under which key code. A case builds one OwnInput for the toe or the finger and uses it
 * for all its frames, so what went down in one frame can decide what a release becomes in the
 * next. Expected and kept lists are both turned into text by Describe, so a mismatch prints as two
 * short lines.
 */
#include "app/OwnInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Key.h"

namespace {

using Kind = engine::InputEvent::Kind;
using engine::Key;

// The border between the halves: the cases press at 1500 for the toe's half and at 400 for the
// finger's.
constexpr float kMiddle = 960;  // a 1920-pixel-high screen, y up

engine::InputEvent KeyEvent(Kind kind, Key key) {
  engine::InputEvent e;
  e.kind = kind;
  e.code = static_cast<int>(key);
  return e;
}

// The id defaults to 1 so that the press, move and release of a case belong to one pointer.
engine::InputEvent Pointer(Kind kind, float y, int id = 1) {
  engine::InputEvent e;
  e.kind = kind;
  e.id = id;
  e.position = {540, y};
  return e;
}

// Each event as "kind code" or "kind @y", to compare lists in one line.
std::string Describe(const std::vector<engine::InputEvent>& events) {
  // Only the kind and the key code or whole-number y go into the text; x and id take no part in
  // the comparison.
  std::string out;
  for (const auto& e : events) {
    if (!out.empty()) out += ", ";
    out += std::to_string(static_cast<int>(e.kind));
    if (e.kind == Kind::KeyDown || e.kind == Kind::KeyUp)
      out += " key " + std::to_string(e.code);
    else
      out += " @" + std::to_string(static_cast<int>(e.position.y));
  }
  return out;
}

TEST(OwnInputTest, EachPlayerWorksOnlyTheirOwnSide) {
  // The panel flag belongs to the frame, not the case, so the panel can close between a key going
  // down and coming up.
  struct Frame {
    bool readyPanel;
    std::vector<engine::InputEvent> in, kept;
  };
  struct Case {
    const char* label;
    bool finger;
    std::vector<Frame> frames;
  };
  const Case cases[] = {
      {"the toe's Space on the ready panel readies the toe",
       false,
       {{true, {KeyEvent(Kind::KeyDown, Key::Space)}, {KeyEvent(Kind::KeyDown, Key::T)}},
        {true, {KeyEvent(Kind::KeyUp, Key::Space)}, {KeyEvent(Kind::KeyUp, Key::T)}}}},
      {"the finger's Space on the ready panel readies the finger",
       true,
       {{true, {KeyEvent(Kind::KeyDown, Key::Space)}, {KeyEvent(Kind::KeyDown, Key::F)}}}},
      {"a Space let go after the panel went is let go as the key it went down as",
       false,
       {{true, {KeyEvent(Kind::KeyDown, Key::Space)}, {KeyEvent(Kind::KeyDown, Key::T)}},
        {false, {KeyEvent(Kind::KeyUp, Key::Space)}, {KeyEvent(Kind::KeyUp, Key::T)}}}},
      {"Space in the match stays Space",
       false,
       {{false,
         {KeyEvent(Kind::KeyDown, Key::Space), KeyEvent(Kind::KeyUp, Key::Space)},
         {KeyEvent(Kind::KeyDown, Key::Space), KeyEvent(Kind::KeyUp, Key::Space)}}}},
      {"the other side's key on the ready panel is dropped",
       false,
       {{true, {KeyEvent(Kind::KeyDown, Key::F)}, {}},
        {false, {KeyEvent(Kind::KeyDown, Key::F)}, {KeyEvent(Kind::KeyDown, Key::F)}}}},
      {"the toe's tap in the finger's half on the ready panel is dropped with its release",
       false,
       {{true, {Pointer(Kind::Press, 400), Pointer(Kind::Release, 400)}, {}},
        {true,
         {Pointer(Kind::Press, 1500), Pointer(Kind::Release, 1500)},
         {Pointer(Kind::Press, 1500), Pointer(Kind::Release, 1500)}}}},
      {"in the match the toe aims from anywhere",
       false,
       {{false,
         {Pointer(Kind::Press, 400), Pointer(Kind::Move, 500), Pointer(Kind::Release, 600)},
         {Pointer(Kind::Press, 400), Pointer(Kind::Move, 500), Pointer(Kind::Release, 600)}}}},
      {"the finger never touches the toe's half",
       true,
       {{false, {Pointer(Kind::Press, 1500), Pointer(Kind::Release, 1500)}, {}}}},
      {"the toe's movement keys and anyone's Esc are not shared",
       false,
       {{false,
         {KeyEvent(Kind::KeyDown, Key::W), KeyEvent(Kind::KeyDown, Key::Escape),
          KeyEvent(Kind::KeyDown, Key::LeftArrow)},
         {}}}},
  };
  for (const Case& c : cases) {
    // Must outlive the frame loop: a KeyUp of Space with the panel gone becomes T only because an
    // earlier frame sent T down.
    OwnInput own(c.finger);
    int n = 0;
    for (const Frame& frame : c.frames) {
      const auto kept = own.Keep(frame.in, kMiddle, frame.readyPanel);
      EXPECT_EQ(Describe(kept), Describe(frame.kept)) << c.label << ", frame " << n++;
    }
  }
}

}  // namespace
