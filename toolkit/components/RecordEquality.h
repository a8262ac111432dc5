#pragma once

#include <cmath>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace DIvade {

// The approximate equality of the placement records: vectors closer than 0.00001 (squared
// distance below 1e-10), rotations whose quaternions' dot product is above 0.999999 in size
// (q and −q are one orientation).
struct RecordEquality {
  static bool Same(engine::Vec3 a, engine::Vec3 b) { return (a - b).SqrMagnitude() < 1e-10f; }
  static bool Same(engine::Quat a, engine::Quat b) {
    return std::fabs(engine::Quat::Dot(a, b)) > 0.999999f;
  }
};

}  // namespace DIvade
