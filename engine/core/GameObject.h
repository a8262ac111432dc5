#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/OpArg.h"
#include "engine/core/Transform.h"

namespace engine {

class Engine;
class Scene;

// `c` as a T (a class or an interface), or nullptr: what dynamic_cast says, remembered per
// component type so that the common miss costs one table read instead of a walk of type names.
template <class T>
T* ComponentAs(Component& c) {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, Component>) {
    return &c;
  } else {
    const ComponentType& type = c.type();
    const size_t slot = TypeSlotOf<U>();
    ComponentType::Cast known = type.KnownCast(slot);
    if (known == ComponentType::Cast::kUnknown) {
      known = dynamic_cast<U*>(&c) ? ComponentType::Cast::kYes : ComponentType::Cast::kNo;
      type.LearnCast(slot, known);
    }
    if (known == ComponentType::Cast::kNo) return nullptr;
    // Every component of this type is a U, so a component class converts statically.
    if constexpr (std::is_base_of_v<Component, U>)
      return static_cast<U*>(&c);
    else
      return dynamic_cast<U*>(&c);
  }
}

// A scene object: a name, a tag, a layer 0..31, an own active flag, a transform and components.
// Made by Engine::CreateObject or Engine::Instantiate; destroyed by Engine::Destroy (deferred to
// the end of the frame).
class GameObject final : public Object {
 public:
  static constexpr int kLayerCount = 32;

  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";

  int layer() const { return layer_; }
  // Out-of-range layers are refused with an error in the log.
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Showing an object already shown (or hiding a hidden one) does nothing.
  void SetActive(bool active);

  bool CompareTag(std::string_view t) const { return tag == t; }

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }
  Engine& engine() const { return *engine_; }
  bool IsDestroyRequested() const { return destroyRequested_; }

  template <class T>
  T& AddComponent() {
    auto* component = new T();
    Attach(std::unique_ptr<Component>(component), ComponentTypeOf<T>());
    return *component;
  }

  // First component of type T (a class or an interface), or nullptr.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (T* t = ComponentAs<T>(*c)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (T* t = ComponentAs<T>(*c)) out.push_back(t);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // Depth first, this object first. Inactive objects are skipped unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* child : transform_->children())
      child->gameObject().GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
      if (T* found = t->gameObject().GetComponent<T>()) return found;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the named operation on every component whose type has it. Returns how many did.
  int SendMessage(std::string_view operation, const OpArg& argument = {});

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;

  GameObject(Engine& engine, Scene& scene, std::string name);
  void Attach(std::unique_ptr<Component> component, const ComponentType& type);

  Engine* engine_;
  Scene* scene_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  size_t storeIndex_ = 0;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace engine
