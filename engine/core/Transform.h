#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class Scene;

enum class Space { World, Self };

// Placement of a scene object: local position, rotation and scale relative to the parent, and
// the ordered list of children. World values (matrix, its inverse, position, rotation, scale) are
// each derived from the parent chain on request and kept until this transform or an ancestor
// changes.
class Transform : public Component {
 public:
  Transform();

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat r);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }

  Vec3 position() const;
  void SetPosition(Vec3 p);
  Quat rotation() const;
  void SetRotation(Quat r);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
  // World scale as the product of the chain's scales (exact without rotated non-uniform scale).
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(Vec3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
  Vec3 InverseTransformPoint(Vec3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }
  Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(Vec3 d) const { return rotation().Inverse() * d; }

  void Translate(Vec3 delta, Space relativeTo = Space::Self);
  void Rotate(Vec3 eulerDegrees, Space relativeTo = Space::Self);
  void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::Up());

  Transform* parent() const { return parent_; }
  // Re-parents; with `worldPositionStays` the world placement is kept, else the local values.
  // A null parent makes the object a root of its scene. Refuses cycles.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  bool IsChildOf(const Transform& ancestor) const;

  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;

  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  // Bumped on every local change here; lets services notice moves made through the transform.
  uint32_t changeCount() const { return changeCount_; }

 private:
  friend class Engine;
  friend class GameObject;

  static void SetSceneRecursive(Transform& t, Scene* scene);
  // One bit per kept world value; a set bit means it must be worked out again.
  enum StaleBits : uint8_t {
    kMatrixStale = 1,
    kInverseStale = 2,
    kPositionStale = 4,
    kRotationStale = 8,
    kScaleStale = 16,
    kAllStale = 31,
  };
  // Drops the kept world values here and below. Refreshing any value refreshes values of every
  // ancestor first, so below a transform with all its values dropped everything is dropped too,
  // and the walk stops there.
  void MarkWorldStale();
  void RefreshMatrix() const;
  const Mat4& world() const {
    if (stale_ & kMatrixStale) RefreshMatrix();
    return world_;
  }
  const Quat& worldRotation() const {
    if (stale_ & kRotationStale) {
      worldRotation_ = parent_ ? parent_->worldRotation() * localRotation_ : localRotation_;
      stale_ &= ~kRotationStale;
    }
    return worldRotation_;
  }

  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint32_t changeCount_ = 0;
  // World values, each computed exactly as from the parent chain when asked for.
  mutable Mat4 world_;
  mutable Mat4 inverse_;
  mutable Vec3 worldPosition_;
  mutable Quat worldRotation_;
  mutable Vec3 worldScale_;
  mutable uint8_t stale_ = kAllStale;
};

}  // namespace engine
