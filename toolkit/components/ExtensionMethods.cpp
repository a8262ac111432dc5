/*
 * Free helper functions over engine objects: switching, searching and rearranging transform trees,
 * copying poses, and shortcuts for animators, renderers, bodies and dates. They keep no state of
 * their own and work directly on the objects passed in. Tree searches share FindDescendant and
 * layer changes share SetLayerBelow, both of which start below the given transform and leave it
 * out. Tree lookups that find nothing return null, and helpers that look for a component do
 * nothing when the object lacks it.
 */
#include "toolkit/components/ExtensionMethods.h"

#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/FloatText.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ToggleGroup.h"
#include "toolkit/components/IZone.h"
#include "toolkit/components/SyncTransform.h"
#include "toolkit/components/WorldInfo.h"

using engine::Transform;
using engine::Vec3;

namespace {

// Depth-first in child order: a child is tested, then its whole subtree, before the next sibling.
// A match deep under the first child therefore wins over a direct second child.
template <class Field>
Transform* FindDescendant(const Transform& transform, Field field, std::string_view wanted) {
  for (Transform* child : transform.children()) {
    if (field(*child) == wanted) return child;
    if (child->childCount() > 0)
      if (Transform* found = FindDescendant(*child, field, wanted)) return found;
  }
  return nullptr;
}

void SetLayerBelow(Transform& transform, int layer) {
  for (Transform* child : transform.children()) {
    child->gameObject().SetLayer(layer);
    SetLayerBelow(*child, layer);
  }
}

}  // namespace

void SetActive(Transform& transform, bool isActive) {
  transform.gameObject().SetActive(isActive);
}

void SetActive(engine::Component& mBehaviour, bool isActive) {
  mBehaviour.gameObject().SetActive(isActive);
}

void Show(Transform& transform) {
  transform.gameObject().SetActive(true);
}

void Hide(Transform& transform) {
  transform.gameObject().SetActive(false);
}

// Each object flips its own flag, so the two trade places only if they start opposite; two shown
// objects both end up hidden.
void SwitchState(Transform& transform, Transform& nextState) {
  transform.gameObject().SetActive(!transform.gameObject().activeSelf());
  nextState.gameObject().SetActive(!nextState.gameObject().activeSelf());
}

void SetActiveInHierarchy(Transform& transform) {
  // Activates upwards until the current object is active in the hierarchy; from there every
  // ancestor is already on, so climbing further would change nothing.
  for (Transform* current = &transform; current; current = current->parent()) {
    current->gameObject().SetActive(true);
    if (current->gameObject().activeInHierarchy()) return;
  }
}

int GetActiveChildCount(const Transform& transform) {
  int count = 0;
  for (const Transform* child : transform.children())
    if (child->gameObject().activeSelf()) ++count;
  return count;
}

Transform* GetLastActiveChild(const Transform& transform) {
  const auto& children = transform.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if ((*it)->gameObject().activeSelf()) return *it;
  return nullptr;
}

Transform* GetLastChild(const Transform& transform) {
  return transform.children().empty() ? nullptr : transform.children().back();
}

bool isLastSibling(const Transform& transform) {
  const Transform* parent = transform.parent();
  return parent && transform.GetSiblingIndex() + 1 == parent->childCount();
}

// Turns the child list like a wheel: the last child goes to the front and is hidden, then inactive
// ones follow until an active child is last. With A and C active in A, B, C, the order becomes C,
// A, B, then B, C, A, and A is last.
void SetNextActiveChildAtLast(Transform& transform) {
  const int count = transform.childCount();
  if (count == 0) return;
  Transform* last = transform.children().back();
  last->SetAsFirstSibling();
  last->gameObject().SetActive(false);
  // Bounded to one full turn, so the loop also ends when no child is active.
  for (int moves = 0; moves < count; ++moves) {
    last = transform.children().back();
    if (last->gameObject().activeSelf()) return;
    last->SetAsFirstSibling();
  }
}

Transform* GetFromChilds(const Transform& transform, std::string_view name) {
  // The spelled-out return type keeps this a reference; a deduced one would copy the string for
  // each object tested.
  return FindDescendant(
      transform, [](const Transform& t) -> const std::string& { return t.gameObject().name; },
      name);
}

Transform* GetTagChild(const Transform& transform, std::string_view tag) {
  return FindDescendant(
      transform, [](const Transform& t) -> const std::string& { return t.gameObject().tag; }, tag);
}

bool IsChildExist(const Transform& transform, std::string_view tag) {
  return GetTagChild(transform, tag) != nullptr;
}

void DestroyChilds(Transform& transform) {
  const int count = transform.childCount();
  // Indexing upwards relies on Destroy leaving the child in the list for the rest of the loop; a
  // list that shrank at once would shift the indices.
  for (int i = 0; i < count; ++i) transform.engine().Destroy(transform.GetChild(i)->gameObject());
}

void DestroyChildChilds(Transform& transform) {
  for (Transform* child : transform.children()) DestroyChilds(*child);
}

void ChangeLayersRecursively(Transform& transform, int layer) {
  // The given transform keeps its own layer, unlike in SetLayer.
  SetLayerBelow(transform, layer);
}

void SetLayer(Transform& transform, int index) {
  transform.gameObject().SetLayer(index);
  SetLayerBelow(transform, index);
}

void Reset(Transform& transform) {
  transform.SetLocalPosition(Vec3::Zero());
  transform.SetLocalRotation(engine::Quat::Identity());
  transform.SetLocalScale(Vec3::One());
}

void SetParentReset(Transform& transform, Transform& parent) {
  transform.SetParent(&parent, false);
  Reset(transform);
}

void ResetChilds(Transform& transform) {
  for (Transform* child : transform.children()) Reset(*child);
}

void ResetOnlyParent(Transform& transform) {
  const int count = transform.childCount();
  std::vector<Transform*> children;
  children.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Detaching shortens the list, so the next child is at index 0 each time; the vector keeps the
    // original order for reattaching.
    Transform* child = transform.GetChild(0);
    child->SetParent(nullptr, true);
    children.push_back(child);
  }
  // Reset while no child is attached, so the children are not dragged along.
  Reset(transform);
  for (Transform* child : children) child->SetParent(&transform, true);
}

void CopyAll(Transform& transform, const Transform& target) {
  transform.SetPosition(target.position());
  transform.SetRotation(target.rotation());
  // Position and rotation are world values but scale is local, so parents of different scale still
  // give different sizes.
  transform.SetLocalScale(target.localScale());
}

void CopyAll(Transform& transform, const DIvade::WorldInfo& target) {
  transform.SetPosition(target.position);
  transform.SetRotation(target.rotation);
  transform.SetLocalScale(target.scaling);
}

void CopyLocalAll(Transform& transform, const DIvade::WorldInfo& target) {
  transform.SetLocalPosition(target.position);
  transform.SetLocalRotation(target.rotation);
  transform.SetLocalScale(target.scaling);
}

Vec3 GetForwardPosition(const Transform& transform, const Transform& target) {
  const Vec3 own = transform.position();
  return {own.x, own.y, target.position().z};
}

Vec3 GetOffsetPosition(const Transform& obj, const Transform& target, Vec3 offset, Vec3 direction) {
  const Vec3 own = obj.position();
  const Vec3 goal = target.position() + offset;
  // direction is only a mask: a nonzero component, negative too, takes that axis from the goal.
  // With (0, -1, 0) only y changes.
  return {direction.x != 0 ? goal.x : own.x, direction.y != 0 ? goal.y : own.y,
          direction.z != 0 ? goal.z : own.z};
}

void SetScrollViewDown(engine::RectTransform& rTransform) {
  rTransform.anchoredPosition.y = -0.5f * rTransform.rect().height;
  const engine::Vec2 at = rTransform.anchoredPosition;
  engine::Log::Info("Scroll Position (" + engine::FloatToText(at.x) + ", " +
                    engine::FloatToText(at.y) + ", " +
                    engine::FloatToText(rTransform.transform().localPosition().z) + ")");
}

DIvade::SyncTransform& StartSyncTarget(Transform& transform, Transform& target) {
  // Adds a component on each call, and StopSyncTarget removes one per call, so starts and stops
  // should be paired.
  auto& sync = transform.gameObject().AddComponent<DIvade::SyncTransform>();
  sync.target = engine::Ref<Transform>(&target);
  return sync;
}

void StopSyncTarget(Transform& transform) {
  if (auto* sync = transform.gameObject().GetComponent<DIvade::SyncTransform>())
    transform.engine().Destroy(*sync);
}

void ResetZone(Transform& transform) {
  if (auto* zone = transform.gameObject().GetComponent<DIvade::IZone>()) zone->ResetZoneState();
}

void updateTexture(engine::GameObject& mObj, std::shared_ptr<engine::Texture> texture, int index) {
  auto* renderer = mObj.GetComponent<engine::Renderer>();
  if (!renderer) return;
  if (engine::Material* material = renderer->EditMaterial(index))
    material->mainTexture = std::move(texture);
}

void SetRagDoll(Transform& tranform, bool isKinematic) {
  std::vector<engine::Rigidbody*> bodies;
  tranform.gameObject().GetComponentsInChildren(bodies, false);
  for (engine::Rigidbody* body : bodies) body->SetKinematic(isKinematic);
}

engine::Toggle* GetActive(const engine::ToggleGroup& aGroup) {
  return aGroup.GetFirstActiveToggle();
}

bool IsVisibleFrom(const engine::Renderer& renderer, const engine::Camera& camera) {
  return camera.IsVisible(renderer.bounds());
}

void TriggerAnim(engine::Animator& animator, std::string_view id) {
  animator.ResetTrigger(id);
  animator.SetTrigger(id);
}

void ResetLayerWeight(engine::Animator& animator) {
  const int count = animator.layerCount();
  for (int i = 0; i < count; ++i) animator.SetLayerWeight(i, 0);
}

void SetLayerWeight(engine::Animator& animator, std::string_view name, int weight,
                    bool resetOther) {
  const int index = animator.GetLayerIndex(name);
  // Checked before the reset, so an unknown name leaves all weights as they were.
  if (index < 0) {
    engine::Log::Warning("Layer Name is not defined " + std::string(name));
    return;
  }
  if (resetOther) ResetLayerWeight(animator);
  animator.SetLayerWeight(index, static_cast<float>(weight));
}

void SetLayerMaxWeight(engine::Animator& animator, bool isReset,
                       std::span<const std::string> values) {
  if (isReset) ResetLayerWeight(animator);
  // Passes false for resetOther, or each name would clear the weight just given to the one before.
  for (const std::string& v : values) SetLayerWeight(animator, v, 1, false);
}

bool isInArray(std::string_view mValue, std::span<const std::string> values) {
  for (const std::string& v : values)
    if (v == mValue) return true;
  return false;
}

engine::DateTime SetHours(const engine::DateTime& from, int hour, int minutes, int seconds) {
  return engine::DateTime(from.year(), from.month(), from.day(), hour, minutes, seconds);
}

engine::DateTime Next(const engine::DateTime& from, DIvade::Day dayOfWeek) {
  const int wanted = static_cast<int>(dayOfWeek);
  // Rejects Day::AnyDay (-1) as well, since it names no single date.
  if (wanted < 0 || wanted > 6)
    throw std::invalid_argument("Next: " + std::to_string(wanted) + " is not a day of the week");
  const int today = from.dayOfWeek();
  // Strictly later, so today's own weekday gives 7 days. From Wednesday (3), Friday (5) is 5 - 3 =
  // 2 days on and Monday (1) is 1 + 7 - 3 = 5.
  const int days = wanted > today ? wanted - today : wanted + 7 - today;
  return from.AddDays(days);
}

bool IsInSameWeek(const engine::DateTime& time, const engine::DateTime& currentTIme) {
  // A rolling span, not a calendar week: 6 days 23 hours is 6 whole days and passes, 7 days does
  // not.
  return engine::DateTime::WholeDays(currentTIme - time) < 7;
}

int GetWeekDayValue(const engine::DateTime& time) {
  return time.dayOfWeek();
}
