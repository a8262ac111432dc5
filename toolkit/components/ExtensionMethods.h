#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec3.h"
#include "toolkit/components/Day.h"

namespace engine {
class Animator;
class Camera;
class RectTransform;
class Renderer;
class StoppableThread;
class Texture;
class Toggle;
class ToggleGroup;
}  // namespace engine

namespace DIvade {
class SyncTransform;
struct WorldInfo;
}  // namespace DIvade

// The toolkit's free functions on scene objects, components, animation controllers, dates and
// threads, each taking what it works on first:
//
//   SetActive(popup, false);
//   engine::Transform* label = GetFromChilds(card, "Title");   // depth first, inactive too
//   auto& body = GetOrAddComponent<engine::Rigidbody>(player);
//   engine::DateTime monday = Next(today, DIvade::Day::Monday);
//
// Searches return null when nothing matches. All but Destroy(thread) run on the main thread.

// --- activation (the object's own active flag)
void SetActive(engine::Transform& transform, bool isActive);
// The flag of the object that bears the component, not the component's switch.
void SetActive(engine::Component& mBehaviour, bool isActive);
void Show(engine::Transform& transform);
void Hide(engine::Transform& transform);
// Flips both flags, whatever they were.
void SwitchState(engine::Transform& transform, engine::Transform& nextState);
// Switches on the object and as many ancestors as needed, nearest first, until it is active in
// the hierarchy.
void SetActiveInHierarchy(engine::Transform& transform);
int GetActiveChildCount(const engine::Transform& transform);
engine::Transform* GetLastActiveChild(const engine::Transform& transform);

// --- children and hierarchy
engine::Transform* GetLastChild(const engine::Transform& transform);
// True when the object has a parent and is its last child (a root never is).
bool isLastSibling(const engine::Transform& transform);
// Moves the last child to the front and switches it off, then moves inactive last children to
// the front until an active one is last.
void SetNextActiveChildAtLast(engine::Transform& transform);
// The first descendant (depth first, pre-order, inactive ones too) with that name / tag.
engine::Transform* GetFromChilds(const engine::Transform& transform, std::string_view name);
engine::Transform* GetTagChild(const engine::Transform& transform, std::string_view tag);
bool IsChildExist(const engine::Transform& transform, std::string_view tag);
// Destruction happens at the end of the frame; the children stay listed until then.
void DestroyChilds(engine::Transform& transform);
void DestroyChildChilds(engine::Transform& transform);
// Every descendant gets `layer`; the object keeps its own.
void ChangeLayersRecursively(engine::Transform& transform, int layer);
// The object and every descendant.
void SetLayer(engine::Transform& transform, int index);

template <class T>
T& GetOrAddComponent(engine::GameObject& gObj) {
  if (T* found = gObj.GetComponent<T>()) return *found;
  return gObj.AddComponent<T>();
}
template <class T>
T& GetOrAddComponent(engine::Component& child) {
  return GetOrAddComponent<T>(child.gameObject());
}

// The object's own components of type T, then each child's, recursively; inactive included.
template <class T>
std::vector<T*> GetAllComponentsInChildren(const engine::GameObject& obj) {
  std::vector<T*> out;
  obj.GetComponentsInChildren(out, true);
  return out;
}

// --- placement
// Local position 0, rotation identity, scale 1.
void Reset(engine::Transform& transform);
void SetParentReset(engine::Transform& transform, engine::Transform& parent);
void ResetChilds(engine::Transform& transform);
// Resets the object's local placement without moving its children in the world.
void ResetOnlyParent(engine::Transform& transform);
// World position and rotation of `target`, local scale of `target`.
void CopyAll(engine::Transform& transform, const engine::Transform& target);
void CopyAll(engine::Transform& transform, const DIvade::WorldInfo& target);
void CopyLocalAll(engine::Transform& transform, const DIvade::WorldInfo& target);
// (own world x, own world y, target's world z).
engine::Vec3 GetForwardPosition(const engine::Transform& transform,
                                const engine::Transform& target);
// Per axis: target + offset where `direction` is not 0, else the object's own coordinate.
engine::Vec3 GetOffsetPosition(const engine::Transform& obj, const engine::Transform& target,
                               engine::Vec3 offset, engine::Vec3 direction);
// Scrolls a content rectangle to show its bottom: anchored y = −half its height.
void SetScrollViewDown(engine::RectTransform& rTransform);
// Always adds a new copying component.
DIvade::SyncTransform& StartSyncTarget(engine::Transform& transform, engine::Transform& target);
// Destroys the first copying component, if any.
void StopSyncTarget(engine::Transform& transform);

// --- other components
void ResetZone(engine::Transform& transform);
// Material `index` of the object's renderer (made its own) gets `texture`; nothing when there is
// no renderer or no such material.
void updateTexture(engine::GameObject& mObj, std::shared_ptr<engine::Texture> texture, int index);
// Every rigid body on the object and its active descendants.
void SetRagDoll(engine::Transform& tranform, bool isKinematic);
engine::Toggle* GetActive(const engine::ToggleGroup& aGroup);
bool IsVisibleFrom(const engine::Renderer& renderer, const engine::Camera& camera);
// Clears the trigger, then sets it: one pending trigger, never two.
void TriggerAnim(engine::Animator& animator, std::string_view id);
void ResetLayerWeight(engine::Animator& animator);
// A name that names no layer is warned about and changes nothing.
void SetLayerWeight(engine::Animator& animator, std::string_view name, int weight, bool resetOther);
void SetLayerMaxWeight(engine::Animator& animator, bool isReset,
                       std::span<const std::string> values);
bool isInArray(std::string_view mValue, std::span<const std::string> values);

// --- calendar (wall-clock arithmetic) and threads
// The date of `from` at the given time; no zone marking. Throws std::invalid_argument for a
// time that is not one of a day.
engine::DateTime SetHours(const engine::DateTime& from, int hour, int minutes, int seconds);
// 1 to 7 days later, on `dayOfWeek`; the same weekday gives a week later. Throws
// std::invalid_argument for Day::AnyDay.
engine::DateTime Next(const engine::DateTime& from, DIvade::Day dayOfWeek);
// Fewer than 7 whole days from `time` to `currentTIme`; a later `time` always gives true.
bool IsInSameWeek(const engine::DateTime& time, const engine::DateTime& currentTIme);
int GetWeekDayValue(const engine::DateTime& time);
// Asks the thread to stop; a refused request's call stack goes to the log at information level.
// Safe from any thread; a null thread does nothing.
void Destroy(engine::StoppableThread* thread);
