#pragma once

namespace DIvade {

// Editor annotation: a two-handled slider from min to max. A plain record of its arguments;
// nothing in the program draws it.
struct DualRange {
  float min;
  float max;

  DualRange(float min, float max) : min(min), max(max) {}
};

}  // namespace DIvade
