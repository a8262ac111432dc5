#pragma once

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
// the ordered list of children. World values are derived from the parent chain on request and
// kept until this transform or an ancestor changes.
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
  Mat4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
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
  // Drops the kept world values here and below. A stale transform's descendants are all stale
  // (one is refreshed only after its parent), so the walk stops at the first stale one.
  void MarkWorldStale();
  void RefreshWorld() const;
  const Mat4& world() const {
    if (worldStale_) RefreshWorld();
    return world_;
  }
  const Quat& worldRotation() const {
    if (worldStale_) RefreshWorld();
    return worldRotation_;
  }

  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint32_t changeCount_ = 0;
  // Local-to-world matrix and world rotation, computed exactly as from the parent chain.
  mutable Mat4 world_;
  mutable Quat worldRotation_;
  mutable bool worldStale_ = true;
};

}  // namespace engine
