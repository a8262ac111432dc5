/*
 * Scales RGBA pictures in plain integer arithmetic, without FFmpeg. Each target pixel blends four
 * source pixels: two columns in each of two rows. The column taps are kept in Impl and rebuilt
 * only when a width changes, while the row taps are worked out as each row is reached.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/video/RgbaScaler.h"

namespace engine {

// Bilinear, sampling at pixel centres, edges clamped. Per target column, the two source columns
// and the weight between them are worked out once for the size.
struct RgbaScaler::Impl {
  struct Tap {
    int first = 0;  // source pixel index
    int second = 0;
    int weight = 0;  // of `second`, 0..256
  };
  int width = 0;
  int targetWidth = 0;
  std::vector<Tap> columns;

  // Maps the centre of a target pixel back into the source. From 4 pixels to 2, index 0 lands at
  // 0.5: pixels 0 and 1, weight 128. From 2 to 4 it lands at -0.25: both clamp to pixel 0, so the
  // weight no longer matters.
  static Tap TapFor(int index, int from, int to) {
    const double at = (index + 0.5) * from / to - 0.5;
    const double low = std::floor(at);
    Tap tap;
    tap.first = std::clamp(static_cast<int>(low), 0, from - 1);
    tap.second = std::clamp(static_cast<int>(low) + 1, 0, from - 1);
    tap.weight = static_cast<int>(std::lround((at - low) * 256));
    return tap;
  }
};

RgbaScaler::RgbaScaler() : impl_(std::make_unique<Impl>()) {}
RgbaScaler::~RgbaScaler() = default;

bool RgbaScaler::Scale(const uint8_t* source, int stride, int width, int height, uint8_t* target,
                       int targetWidth, int targetHeight) {
  if (width <= 0 || height <= 0 || targetWidth <= 0 || targetHeight <= 0) return false;
  Impl& impl = *impl_;
  // Heights are not compared, as nothing kept depends on them.
  if (impl.width != width || impl.targetWidth != targetWidth) {
    impl.width = width;
    impl.targetWidth = targetWidth;
    impl.columns.resize(static_cast<size_t>(targetWidth));
    for (int x = 0; x < targetWidth; ++x)
      impl.columns[static_cast<size_t>(x)] = Impl::TapFor(x, width, targetWidth);
  }
  for (int y = 0; y < targetHeight; ++y) {
    const Impl::Tap row = Impl::TapFor(y, height, targetHeight);
    const uint8_t* top = source + static_cast<size_t>(row.first) * static_cast<size_t>(stride);
    const uint8_t* bottom = source + static_cast<size_t>(row.second) * static_cast<size_t>(stride);
    uint8_t* out = target + static_cast<size_t>(y) * static_cast<size_t>(targetWidth) * 4;
    for (const Impl::Tap& column : impl.columns) {
      for (int c = 0; c < 4; ++c) {
        // Each pair of weights sums to 256, so two passes scale a channel by 65536. The shift by
        // 16 undoes that, with 1 << 15 added to round to nearest; 255 everywhere comes out as 255.
        const int a = top[column.first * 4 + c] * (256 - column.weight) +
                      top[column.second * 4 + c] * column.weight;
        const int b = bottom[column.first * 4 + c] * (256 - column.weight) +
                      bottom[column.second * 4 + c] * column.weight;
        *out++ = static_cast<uint8_t>((a * (256 - row.weight) + b * row.weight + (1 << 15)) >> 16);
      }
    }
  }
  return true;
}

}  // namespace engine
