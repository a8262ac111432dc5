#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec2.h"

// A little life for a still picture on a canvas: it bobs up and down by `bob` canvas units,
// rocks by `tilt` degrees and breathes (grows and shrinks) by the share `breathe` of its size,
// once every `period` seconds, `phase` (0..1) into the cycle at the start. Real time, so it
// moves at any game speed and stops only with the frames.
class IdleMotion : public engine::Component {
 public:
  float bob = 0;
  float tilt = 0;
  float breathe = 0;
  float period = 2;
  float phase = 0;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  engine::Vec2 rest_;
};
