#pragma once

#include <array>
#include <cstdint>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

// Seedable xoshiro128** generator. The algorithm and every mapping to ints and floats are written
// out here, so a seed gives the same sequence on every run and standard library.
class Random {
 public:
  explicit Random(uint64_t seed = 0) { Seed(seed); }

  void Seed(uint64_t seed);

  uint32_t NextU32();
  // Uniform in [0, 1]; both ends reachable (24-bit resolution).
  float Value();
  // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // minInclusive + (maxInclusive - minInclusive) * Value(): both ends reachable, and the
  // bounds may come in either order.
  float Range(float minInclusive, float maxInclusive);
  // Uniform over the disc / ball of radius 1.
  Vec2 InsideUnitCircle();
  Vec3 InsideUnitSphere();

  // The generator's whole state (for replay checks): equal states give equal sequences.
  std::array<uint32_t, 4> state() const { return {state_[0], state_[1], state_[2], state_[3]}; }

 private:
  uint32_t state_[4] = {};
};

}  // namespace engine
