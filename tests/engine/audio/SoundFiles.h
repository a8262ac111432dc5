#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/TempFolder.h"

namespace audiotest {

// A 16-bit PCM WAV of `frames` sample frames: a quiet square wave, so a real device has
// something to play.
inline std::vector<uint8_t> PcmWav(uint32_t frames, uint32_t rate = 8000, uint16_t channels = 1) {
  const uint16_t bits = 16;
  const uint32_t dataBytes = frames * channels * (bits / 8);
  std::vector<uint8_t> out;
  auto text = [&out](const char* s) { out.insert(out.end(), s, s + 4); };
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&out](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  text("RIFF");
  u32(36 + dataBytes);
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(channels);
  u32(rate);
  u32(rate * channels * (bits / 8));
  u16(static_cast<uint16_t>(channels * (bits / 8)));
  u16(bits);
  text("data");
  u32(dataBytes);
  for (uint32_t i = 0; i < frames * channels; ++i) u16((i / 20) % 2 ? 0x0400 : 0xFC00);
  return out;
}

}  // namespace audiotest
