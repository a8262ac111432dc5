#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/physics3d/Collider.h"

namespace engine {

class GameObject;

// Trigger notices between 3D colliders, found each fixed step by testing world bounds pairwise.
// A pair counts when at least one side is a trigger and at least one side has a Rigidbody;
// it is reported once when the overlap begins, again only after it has ended.
class Physics3D final : public EngineSystem {
 public:
  Physics3D() = default;
  ~Physics3D() override;
  Physics3D(const Physics3D&) = delete;
  Physics3D& operator=(const Physics3D&) = delete;

  void FixedStep(Engine& engine, float seconds) override;

  // Pairs overlapping after the last step.
  int overlapCount() const { return static_cast<int>(overlaps_.size()); }

 private:
  friend class Collider;

  struct Entry {
    Collider* collider;
    Bounds3D bounds;
    bool hasBody;
  };
  struct Overlap {
    Collider* a;
    Collider* b;
    int64_t seen;  // the step that last found it
  };
  struct Notice {
    Ref<Collider> self;
    Ref<Collider> other;
  };

  void Add(Collider& collider);
  void Remove(Collider& collider);
  void DeliverTo(GameObject& object, Collider& other);

  std::vector<Collider*> colliders_;
  std::vector<Entry> entries_;
  std::vector<Overlap> overlaps_;
  std::vector<Notice> outbox_;
  int64_t step_ = 0;
};

}  // namespace engine
