/*
 * Pins down the conversion between float colours and byte colours, then the arithmetic on float
 * colours. Going to bytes clamps and rounds, going to floats loses nothing, and the operators work
 * on alpha as on the other channels without clamping.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"

namespace engine {
namespace {

TEST(Color, ToBytesClampsAndRoundsToNearest) {
  struct Case {
    float in;
    uint8_t out;
  };
  // Scaling is by 255 with rounding: 0.5 gives 127.5 and becomes 128, while 0.499 gives about
  // 127.2 and becomes 127. NaN has to be caught before the integer cast, which is undefined for
  // it.
  const Case cases[] = {
      {0.0f, 0},
      {1.0f, 255},
      {-0.5f, 0},
      {2.0f, 255},
      {0.5f, 128},
      {0.499f, 127},
      {1.0f / 255.0f, 1},
      {0.51f / 255.0f, 1},
      {0.49f / 255.0f, 0},
      {254.6f / 255.0f, 255},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    const Color32 b(Color(c.in, c.in, c.in, c.in));
    EXPECT_EQ(b.r, c.out) << c.in;
    EXPECT_EQ(b, (Color32{c.out, c.out, c.out, c.out})) << c.in;
  }
  EXPECT_EQ(Color32::FromColor(Color(1, 0, 0.2f, 0.6f)), (Color32{255, 0, 51, 153}));
}

TEST(Color, BytesSurviveRoundTripThroughFloat) {
  for (int v = 0; v < 256; ++v) {
    // Red and blue sum to 255, an odd number, so they are never equal and a swap of the two
    // channels would show.
    const Color32 b{static_cast<uint8_t>(v), 0, static_cast<uint8_t>(255 - v), 255};
    EXPECT_EQ(Color32(b.ToColor()), b) << v;
    const Color widened = b;  // implicit, lossless
    EXPECT_EQ(widened, b.ToColor());
  }
  EXPECT_EQ(Color32{}.ToColor(), Color(0, 0, 0, 1));
}

TEST(Color, LerpClampsAndOperatorsAreComponentwise) {
  const Color a(0, 0.5f, 1, 1);
  const Color b(1, 0.5f, 0, 0);
  EXPECT_EQ(Color::Lerp(a, b, 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(Color::Lerp(a, b, 2.0f), b);
  EXPECT_EQ(Color::Lerp(a, b, -1.0f), a);
  // Red is 0 + 2 * (1 - 0) = 2 and alpha is 1 + 2 * (0 - 1) = -1, both left outside 0..1.
  EXPECT_EQ(Color::LerpUnclamped(a, b, 2.0f), Color(2, 0.5f, -1, -1));
  EXPECT_EQ(Color(0.5f, 1, 0.25f, 1) * Color(0.5f, 0.5f, 4, 0.5f), Color(0.25f, 0.5f, 1, 0.5f));
  EXPECT_EQ(Color::White() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
  // Alpha is added too, 1 + 1 = 2.
  EXPECT_EQ(Color::Red() + Color::Green(), Color(1, 1, 0, 2));
  EXPECT_EQ(Color::Clear().a, 0.0f);
  EXPECT_EQ(Color(1, 2, 3).a, 1.0f);
  EXPECT_EQ(Color().a, 1.0f);
}

}  // namespace
}  // namespace engine
