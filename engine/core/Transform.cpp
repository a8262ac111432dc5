/*
 * Keeps a scene object's placement as local values and works out world values from the parent
 * chain when they are asked for. Each local setter writes its field, bumps the change count and
 * drops the world values of the whole subtree; each getter recomputes what is stale and clears its
 * own bit. World setters convert their argument into the parent's space and go through the local
 * setters. SetParent also keeps the ordered child lists, the scene's root list and the scene
 * pointers in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// A zero divisor gives 0 instead of infinity or NaN, so a child placed under a parent flattened on
// one axis gets scale 0 on that axis.
float SafeDivide(float a, float b) {
  return b == 0 ? 0 : a / b;
}

}  // namespace

Transform::Transform() {}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  ++changeCount_;
  MarkWorldStale();
}

void Transform::SetLocalRotation(Quat r) {
  localRotation_ = r.Normalized();
  ++changeCount_;
  MarkWorldStale();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  ++changeCount_;
  MarkWorldStale();
}

void Transform::MarkWorldStale() {
  if (stale_ == kAllStale) return;
  stale_ = kAllStale;
  for (Transform* child : children_) child->MarkWorldStale();
}

void Transform::RefreshMatrix() const {
  const Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  // The parent's world() refreshes the chain up to the root first. The parent stands on the left,
  // so a point goes through the local matrix before the parent's.
  world_ = parent_ ? parent_->world() * local : local;
  stale_ &= ~kMatrixStale;
}

Mat4 Transform::localToWorldMatrix() const {
  return world();
}

Mat4 Transform::worldToLocalMatrix() const {
  if (stale_ & kInverseStale) {
    inverse_ = world().Inverse();
    stale_ &= ~kInverseStale;
  }
  return inverse_;
}

Vec3 Transform::position() const {
  // A root leaves its position bit set, which does no harm: children read the parent's matrix, not
  // its kept position.
  if (!parent_) return localPosition_;
  if (stale_ & kPositionStale) {
    worldPosition_ = parent_->world().MultiplyPoint(localPosition_);
    stale_ &= ~kPositionStale;
  }
  return worldPosition_;
}

void Transform::SetPosition(Vec3 p) {
  SetLocalPosition(parent_ ? parent_->worldToLocalMatrix().MultiplyPoint(p) : p);
}

Quat Transform::rotation() const {
  return worldRotation();
}

void Transform::SetRotation(Quat r) {
  // World rotation is parent times local, so the local one is the parent's inverse times the
  // wanted rotation.
  SetLocalRotation(parent_ ? parent_->rotation().Inverse() * r : r);
}

Vec3 Transform::lossyScale() const {
  // Kept for a root too: a child's refresh must leave its parent's value fresh (MarkWorldStale).
  if (stale_ & kScaleStale) {
    worldScale_ = parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
    stale_ &= ~kScaleStale;
  }
  return worldScale_;
}

void Transform::Translate(Vec3 delta, Space relativeTo) {
  // The delta is rotated but not scaled, so a step of 2 along the own axes stays 2 world units
  // under a scaled parent.
  if (relativeTo == Space::Self) delta = TransformDirection(delta);
  SetPosition(position() + delta);
}

void Transform::Rotate(Vec3 eulerDegrees, Space relativeTo) {
  Quat turn = Quat::Euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * turn);
  else
    SetRotation(turn * rotation());
}

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp) {
  Vec3 forward = worldTarget - position();
  // A target at the own position gives no direction, so the rotation is kept.
  if (forward.SqrMagnitude() == 0) return;
  SetRotation(Quat::LookRotation(forward, worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // The walk starts at this transform, so it counts as its own child; SetParent relies on that to
  // refuse an object as its own parent.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  // For "A/B" the first round looks for A and leaves "B", the second looks for B and leaves
  // nothing. A missing name ends the walk with null, and an empty path gives null too.
  while (at && !path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    // Of equal names the first sibling wins, and later ones are not tried if the rest of the path
    // fails under it.
    for (Transform* child : at->children_) {
      if (child->gameObject().name == part) {
        next = child;
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  const auto& roots = gameObject().scene().roots_;
  auto it = std::find(roots.begin(), roots.end(), &gameObject());
  return static_cast<int>(it - roots.begin());
}

template <class T>
static void MoveInList(std::vector<T*>& list, T* item, int index) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  list.erase(it);
  // The range is taken after the removal: moving a to 2 in [a, b, c] leaves [b, c] and inserts at
  // the end, giving [b, c, a].
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, item);
}

void Transform::SetSiblingIndex(int index) {
  if (parent_)
    MoveInList(parent_->children_, this, index);
  else
    MoveInList(gameObject().scene_->roots_, &gameObject(), index);
}

void Transform::SetAsLastSibling() {
  // Any index past the end will do, since MoveInList clamps it.
  SetSiblingIndex(1 << 30);
}

void Transform::SetSceneRecursive(Transform& t, Scene* scene) {
  t.gameObject().scene_ = scene;
  for (Transform* child : t.children()) SetSceneRecursive(*child, scene);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Error("Cannot parent '" + gameObject().name + "' under its own descendant '" +
               newParent->gameObject().name + "'.");
    return;
  }
  // World values and the active state must be read before the object leaves its old parent,
  // because they depend on the old chain.
  Vec3 worldPosition = position();
  Quat worldRotation = rotation();
  Vec3 worldScale = lossyScale();
  GameObject& object = gameObject();
  bool wasActive = object.activeInHierarchy();

  if (parent_) {
    std::erase(parent_->children_, this);
  } else {
    std::erase(object.scene_->roots_, &object);
  }
  parent_ = newParent;
  // When the local values are kept, no setter runs later, so this is what drops the world values
  // taken from the old chain.
  MarkWorldStale();
  if (parent_) {
    parent_->children_.push_back(this);
    if (parent_->gameObject().scene_ != object.scene_)
      SetSceneRecursive(*this, parent_->gameObject().scene_);
  } else {
    object.scene_->roots_.push_back(&object);
  }

  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    if (parent_) {
      // Undoes the new parent's scale per axis: world scale 2 under a parent of 4 becomes local
      // 0.5.
      Vec3 p = parent_->lossyScale();
      SetLocalScale({SafeDivide(worldScale.x, p.x), SafeDivide(worldScale.y, p.y),
                     SafeDivide(worldScale.z, p.z)});
    } else {
      SetLocalScale(worldScale);
    }
  }
  // Counts the re-parenting itself, even if no local value changed; a move that keeps the world
  // placement adds 4 in all.
  ++changeCount_;
  object.engine().HierarchyActivationChanged(object, wasActive);
}

}  // namespace engine
