#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/math/Color.h"
#include "engine/render/RenderSystem.h"

namespace gametest {

// A rectangle of a screenshot in fractions of its size, from the top left.
struct Region {
  float left, top, right, bottom;
};

// The share (0..1) of the region's pixels within `tolerance` (0..255 per channel) of `color`.
inline float ShareNear(const engine::RenderSystem::Pixels& p, Region r, engine::Color color,
                       int tolerance = 24) {
  const int x0 = static_cast<int>(r.left * p.width), x1 = static_cast<int>(r.right * p.width);
  const int y0 = static_cast<int>(r.top * p.height), y1 = static_cast<int>(r.bottom * p.height);
  const int want[3] = {static_cast<int>(color.r * 255 + 0.5f),
                       static_cast<int>(color.g * 255 + 0.5f),
                       static_cast<int>(color.b * 255 + 0.5f)};
  int near = 0, all = 0;
  for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) {
      const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      ++all;
      if (std::abs(px[0] - want[0]) <= tolerance && std::abs(px[1] - want[1]) <= tolerance &&
          std::abs(px[2] - want[2]) <= tolerance)
        ++near;
    }
  }
  return all ? static_cast<float>(near) / static_cast<float>(all) : 0;
}

// Pixels of the region whose brightest channel is above `level`.
inline int BrightPixels(const engine::RenderSystem::Pixels& p, int cx, int cy, int half,
                        int level = 170) {
  int n = 0;
  for (int y = std::max(0, cy - half); y < std::min(p.height, cy + half); ++y) {
    for (int x = std::max(0, cx - half); x < std::min(p.width, cx + half); ++x) {
      const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      if (std::max({px[0], px[1], px[2]}) > level) ++n;
    }
  }
  return n;
}

}  // namespace gametest
