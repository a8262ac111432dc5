#pragma once

#include "engine/core/Component.h"

// Keeps the foot's row of loaded rounds inside its place beside the toe. The magazine (the
// refill animation's object, a child of this one) sets its rounds `step` world units apart at
// this object's scale 1; with more rounds than fit in `span` (first to last round, world units)
// this object shrinks the row so the last one still fits. Each round keeps its own size: it is
// placed with its world scale kept, so only the gaps between the rounds shrink.
class MagazineFit : public engine::Component {
 public:
  float span = 3.6f;
  float step = 0.6f;

  // The scale for `rounds` loaded rounds: 1 when they fit, smaller when they would not.
  float ScaleFor(int rounds) const;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override { Fit(); }
  // The tuning panel changes the round count between matches, never with rounds loaded.
  void LateUpdate() override { Fit(); }

 private:
  void Fit();
  int fittedRounds_ = -1;
};
