#pragma once

#include <optional>
#include <string>
#include <string_view>

// Room codes: eight symbols of an alphabet without the look-alikes (no 0, 1, I, L, O), drawn
// from the system's cryptographic source, shown as two groups of four ("K7QM-2XRP").
//
// How long a code must be: the relay refuses wrong codes beyond 20 a second in all (and one a
// second from any one address), so a day of guessing tries at most 20 × 86 400 ≈ 1.7 million
// codes. There are 31^8 ≈ 8.5 × 10^11 codes: the chance of finding one given room in a day is
// about 2 × 10^-6, and of finding any room while the relay holds its most (10 000 rooms) about
// 2 %, after which the room is full anyway once its guest is in.
class RoomCode {
 public:
  static constexpr int kLength = 8;
  static constexpr std::string_view kAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";

  // A new code, or nothing when the system's random source fails.
  static std::optional<std::string> Generate();
  // A code as a person typed or pasted it: case, spaces and dashes do not matter. Nothing when
  // it is not a code.
  static std::optional<std::string> Normalize(std::string_view text);
  // "K7QM2XRP" as "K7QM-2XRP".
  static std::string Display(std::string_view code);
};
