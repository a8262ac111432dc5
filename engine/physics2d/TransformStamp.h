#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Transform.h"

namespace engine {

// What a transform and each of its ancestors were when last read: which transforms (from the
// transform up to its root) and their change counts. Every local move, turn, scale and re-parent
// bumps the count of the transform it happens to, so while the stamp still matches, the world
// placement is the one read then, bit for bit (it is worked out from those local values alone).
// Lets the physics step skip the world maths of transforms nothing has touched since.
class TransformStamp {
 public:
  // Deeper chains are never taken to match: read afresh each time.
  static constexpr int kMaxDepth = 8;

  bool Matches(const Transform& transform) const {
    if (depth_ < 0) return false;
    int depth = 0;
    for (const Transform* t = &transform; t; t = t->parent(), ++depth) {
      if (depth == depth_) return false;  // more ancestors than then
      const auto i = static_cast<size_t>(depth);
      if (t != chain_[i] || t->changeCount() != counts_[i]) return false;
    }
    return depth == depth_;
  }

  void Take(const Transform& transform) {
    int depth = 0;
    for (const Transform* t = &transform; t; t = t->parent(), ++depth) {
      if (depth == kMaxDepth) {
        depth_ = -1;
        return;
      }
      const auto i = static_cast<size_t>(depth);
      chain_[i] = t;
      counts_[i] = t->changeCount();
    }
    depth_ = depth;
  }

  // Whether the chain is made of the same transforms as when taken, whatever their counts: false
  // once the transform or an ancestor was re-parented (or nothing was taken).
  bool SameChain(const Transform& transform) const {
    if (depth_ < 0) return false;
    int depth = 0;
    for (const Transform* t = &transform; t; t = t->parent(), ++depth)
      if (depth == depth_ || t != chain_[static_cast<size_t>(depth)]) return false;
    return depth == depth_;
  }

 private:
  std::array<const Transform*, kMaxDepth> chain_{};
  std::array<uint32_t, kMaxDepth> counts_{};
  int depth_ = -1;  // -1: nothing taken
};

}  // namespace engine
