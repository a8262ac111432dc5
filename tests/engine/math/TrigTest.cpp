#include "engine/math/Trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Distance in units in the last place between two doubles of the same sign.
int64_t UlpsApart(double a, double b) {
  int64_t ia = 0;
  int64_t ib = 0;
  std::memcpy(&ia, &a, sizeof a);
  std::memcpy(&ib, &b, sizeof b);
  return ia > ib ? ia - ib : ib - ia;
}

// Within `ulps` of the C library's (correctly rounded or nearly) answer, or within a tiny
// absolute distance where the result is close to zero.
void ExpectNear(double ours, double library, int64_t ulps, const char* what, double at) {
  if (std::fabs(library) < 1e-12) {
    EXPECT_NEAR(ours, library, 1e-16) << what << " at " << at;
    return;
  }
  EXPECT_EQ(std::signbit(ours), std::signbit(library)) << what << " at " << at;
  EXPECT_LE(UlpsApart(ours, library), ulps)
      << what << " at " << at << ": " << ours << " vs " << library;
}

TEST(TrigTest, AgreesWithTheCLibraryToAnUlpOrTwoOverTheGamesAngles) {
  // Whole turns either way, as the game's angles go, and a few far ones.
  for (int i = -20000; i <= 20000; ++i) {
    const double x = i * 0.00123456789;
    ExpectNear(engine::Sin(x), std::sin(x), 2, "Sin", x);
    ExpectNear(engine::Cos(x), std::cos(x), 2, "Cos", x);
  }
  for (double x : {1e3, -4321.5, 123456.789, 1e6}) {
    ExpectNear(engine::Sin(x), std::sin(x), 4, "Sin", x);
    ExpectNear(engine::Cos(x), std::cos(x), 4, "Cos", x);
  }
  for (int i = -2000; i <= 2000; ++i) {
    const double x = i * 0.0005;  // -1 .. 1
    ExpectNear(engine::Acos(x), std::acos(x), 2, "Acos", x);
    for (double y : {-3.0, -0.7, -1e-3, 0.25, 1.0, 42.0}) {
      ExpectNear(engine::Atan2(y, x * 7), std::atan2(y, x * 7), 2, "Atan2", x);
      ExpectNear(engine::Atan2(x * 7, y), std::atan2(x * 7, y), 2, "Atan2", x);
    }
  }
}

TEST(TrigTest, EdgesAsTheCLibraryGivesThem) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double y, x;
  };
  // Quadrants, axes and signed zeros of atan2.
  for (const Case c :
       {Case{0.0, 1.0}, Case{-0.0, 1.0}, Case{0.0, -1.0}, Case{-0.0, -1.0}, Case{1.0, 0.0},
        Case{-1.0, 0.0}, Case{1.0, -1.0}, Case{-1.0, -1.0}, Case{inf, inf}, Case{-inf, -inf},
        Case{2.0, inf}, Case{2.0, -inf}, Case{inf, 3.0}}) {
    const double ours = engine::Atan2(c.y, c.x);
    const double library = std::atan2(c.y, c.x);
    EXPECT_EQ(ours, library) << c.y << ", " << c.x;
    EXPECT_EQ(std::signbit(ours), std::signbit(library)) << c.y << ", " << c.x;
  }
  EXPECT_TRUE(std::isnan(engine::Sin(inf)));
  EXPECT_TRUE(std::isnan(engine::Cos(std::nan(""))));
  EXPECT_TRUE(std::isnan(engine::Acos(1.5)));
  EXPECT_EQ(engine::Sin(0.0), 0.0);
  EXPECT_TRUE(std::signbit(engine::Sin(-0.0)));
  EXPECT_EQ(engine::Cos(0.0), 1.0);
  EXPECT_EQ(engine::Acos(1.0), 0.0);
  EXPECT_EQ(engine::Hypot(3.0, 4.0), 5.0);
}

}  // namespace
