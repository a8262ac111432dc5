#pragma once

#include <string>
#include <string_view>

// A room code as the player enters it: symbol by symbol (typed or tapped on the keypad), or
// pasted whole. Only the code's own symbols count (lower case is raised); nothing goes past the
// code's length.
class RoomCodeEntry {
 public:
  // Adds one symbol. False, and nothing changes, for a character that is not one of the code's
  // or when the code is already whole.
  bool Add(char symbol);
  void Backspace();
  void Clear() { symbols_.clear(); }
  // A pasted text replaces what was entered when it holds one code: the whole text with
  // spaces, dashes and any case ("k7qm 2xrp"), or one word or two neighbouring words of it
  // ("Room: K7QM-2XRP!", "join K7QM 2XRP"). False, and nothing changes, otherwise (no code,
  // a code too long, two different codes).
  bool Paste(std::string_view text);

  // The symbols entered so far, without the dash.
  const std::string& symbols() const { return symbols_; }
  bool complete() const;

 private:
  std::string symbols_;
};
