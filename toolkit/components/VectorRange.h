#pragma once

namespace DIvade {

// Editor annotation: limits for the two parts of a 2-vector field. The arguments come as
// (minX, minY, maxX, maxY); the fields are kept x first. A plain record; nothing draws it.
struct VectorRange {
  float minX;
  float maxX;
  float minY;
  float maxY;

  VectorRange(float minX, float minY, float maxX, float maxY)
      : minX(minX), maxX(maxX), minY(minY), maxY(maxY) {}
};

}  // namespace DIvade
