#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the user-files saver writes in its round n, so that whoever reads the files back can tell
// a whole round's file from anything else.
namespace userfiles {

inline constexpr const char* kRoundKey = "SaveRound";
inline constexpr const char* kCheckKey = "SaveCheck";
inline constexpr const char* kBundleUrl = "https://cdn.example.test/bundles/ver1/saves";
inline constexpr const char* kBundleText = "message";
// Large enough that a save takes a while and most kills land inside one.
inline constexpr size_t kPrefsFiller = 32 * 1024;
inline constexpr size_t kBundleFiller = 128 * 1024;

// Letters that differ from round to round all along the text, so that a file mixing two rounds
// is told from either.
inline std::string Filler(int32_t round, size_t size) {
  std::string text(size, ' ');
  uint32_t state = 2166136261u ^ static_cast<uint32_t>(round);
  for (char& c : text) {
    state = state * 1664525u + 1013904223u;  // LCG; its top bits are the well-mixed ones
    c = static_cast<char>('a' + (state >> 24) % 26);
  }
  return text;
}

inline std::string PrefsCheck(int32_t round) {
  return std::to_string(round) + ":" + Filler(round, kPrefsFiller);
}

inline std::string BundleText(int32_t round) {
  return std::to_string(round) + ":" + Filler(round, kBundleFiller);
}

}  // namespace userfiles
