#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

// Spins its object about the y axis at 100 degrees a second, keeping its starting x and z angles.
class Rotate : public engine::Component {
 public:
  static constexpr float kDegreesPerSecond = 100;

  void Fields(engine::FieldVisitor& v) override { v("angle", angle); }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Vec3 angle;  // Euler angles, degrees
};
