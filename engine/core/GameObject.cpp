/*
 * Keeps a scene object's own flags and component list, and hands the engine each activation change
 * or new component once the object's own state is set.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

GameObject::GameObject(Engine& engine, Scene& scene, std::string objectName)
    : name(std::move(objectName)), engine_(&engine), scene_(&scene) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount) {
    Log::Error("Layer " + std::to_string(layer) + " for '" + name + "' is outside 0..31.");
    return;
  }
  layer_ = layer;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool wasActive = activeInHierarchy_;
  activeSelf_ = active;
  engine_->HierarchyActivationChanged(*this, wasActive);
}

// Owner and type are set before Attached() runs, so that hook can use them. The reference outlives
// the move, which transfers only the pointer.
void GameObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
  Component& c = *component;
  c.owner_ = this;
  c.type_ = &type;
  components_.push_back(std::move(component));
  c.Attached();
  engine_->ComponentAttached(c);
}

// The size is reread each pass, so a component appended by an operation also gets this message.
int GameObject::SendMessage(std::string_view operation, const OpArg& argument) {
  int calls = 0;
  // Index loop: an operation may add components to this object.
  for (size_t i = 0; i < components_.size(); ++i)
    if (components_[i]->CallOperation(operation, argument)) ++calls;
  return calls;
}

}  // namespace engine
