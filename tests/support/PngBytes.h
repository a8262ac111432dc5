#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/support/TempFolder.h"

namespace testsupport {

// The bytes of a PNG of `rgba` pixels, as a server would send them; empty if it cannot be
// written. Written in a folder of its own, since tests of one program run side by side.
inline std::string PngBytes(int width, int height, const std::vector<uint8_t>& rgba) {
  const TempFolder folder;
  const auto file = folder / "picture.png";
  if (!engine::Texture::SavePng(file, width, height, rgba)) return {};
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testsupport
