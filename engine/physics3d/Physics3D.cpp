/*
 * Finds trigger overlaps by testing each pair of registered colliders once per fixed step, then
 * tells the receivers. FixedStep snapshots bounds and bodies into entries_, matches the pairs
 * against overlaps_ to pick out new ones, and queues their notices in outbox_. Delivery waits
 * until the pair loops are done, so receiver code that adds or removes colliders cannot disturb
 * them.
 */
#include "engine/physics3d/Physics3D.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/TriggerReceiver.h"

namespace engine {

Physics3D::~Physics3D() {
  for (Collider* collider : colliders_) {
    collider->physics_ = nullptr;
    // An index of -1 keeps colliders that outlive the system from calling Remove through a null
    // physics_.
    collider->registryIndex_ = -1;
  }
}

void Physics3D::Add(Collider& collider) {
  if (collider.registryIndex_ >= 0) return;
  collider.physics_ = this;
  collider.registryIndex_ = static_cast<int32_t>(colliders_.size());
  colliders_.push_back(&collider);
}

void Physics3D::Remove(Collider& collider) {
  if (collider.registryIndex_ < 0) return;
  const auto index = static_cast<size_t>(collider.registryIndex_);
  // The last collider fills the gap, so removal needs no shifting: taking A from [A, B, C] leaves
  // [C, B] with C at index 0. The removed collider's index is cleared last because it may itself
  // be the last entry.
  colliders_[index] = colliders_.back();
  colliders_[index]->registryIndex_ = static_cast<int32_t>(index);
  colliders_.pop_back();
  collider.registryIndex_ = -1;
  // Switched on again later, it enters anew.
  std::erase_if(overlaps_, [&](const Overlap& o) { return o.a == &collider || o.b == &collider; });
}

void Physics3D::FixedStep(Engine&, float) {
  ++step_;
  entries_.clear();
  for (Collider* collider : colliders_)
    entries_.push_back({collider, collider->bounds(), collider->attachedRigidbody() != nullptr});

  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& a = entries_[i];
    for (size_t j = i + 1; j < entries_.size(); ++j) {
      const Entry& b = entries_[j];
      if (!a.collider->isTrigger() && !b.collider->isTrigger()) continue;
      if (!a.hasBody && !b.hasBody) continue;
      if (!a.bounds.Overlaps(b.bounds)) continue;
      // One order per pair, so a pair is found whichever side was registered first.
      Collider* first = std::min(a.collider, b.collider);
      Collider* second = std::max(a.collider, b.collider);
      auto known = std::find_if(overlaps_.begin(), overlaps_.end(),
                                [&](const Overlap& o) { return o.a == first && o.b == second; });
      if (known != overlaps_.end()) {
        // Marks a continuing contact as still present without a new notice. A pair found in steps
        // 5 and 6 but not 7 has seen == 6, is erased in step 7, and is reported anew if it touches
        // in step 8.
        known->seen = step_;
        continue;
      }
      overlaps_.push_back({first, second, step_});
      outbox_.push_back({first, second});
      // Each side gets its own notice, with the other collider as the argument.
      outbox_.push_back({second, first});
    }
  }
  std::erase_if(overlaps_, [this](const Overlap& o) { return o.seen != step_; });

  // Index loop: a receiver may switch colliders on, adding nothing here until the next step.
  for (size_t i = 0; i < outbox_.size(); ++i) {
    const Notice notice = outbox_[i];
    Collider* self = notice.self.Get();
    Collider* other = notice.other.Get();
    // An earlier receiver may have destroyed either collider, which leaves its Ref null.
    if (!self || !other) continue;
    GameObject& own = self->gameObject();
    DeliverTo(own, *other);
    // A body on the collider's own object was already served by the call above, so it is not told
    // twice.
    if (Rigidbody* body = self->attachedRigidbody(); body && &body->gameObject() != &own)
      DeliverTo(body->gameObject(), *other);
  }
  outbox_.clear();
}

void Physics3D::DeliverTo(GameObject& object, Collider& other) {
  // An object only marked for destruction is still here and hears what this step found.
  if (!object.activeInHierarchy()) return;
  Engine& engine = object.engine();
  // The size is read again on each pass, since a receiver may add components.
  for (size_t i = 0; i < object.components().size(); ++i) {
    Component* component = object.components()[i].get();
    if (auto* receiver = dynamic_cast<TriggerReceiver*>(component))
      engine.Guarded(component, "OnTriggerEnter", [&] { receiver->OnTriggerEnter(other); });
  }
}

}  // namespace engine
