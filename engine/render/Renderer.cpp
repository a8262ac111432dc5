#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {

const std::vector<Renderer*> kNoRenderers;

}  // namespace

// The engine's renderers, and the serial the next one gets.
struct Renderer::Registry {
  std::vector<Renderer*> renderers;
  uint64_t made = 0;
};

Renderer::Renderer() = default;

void Renderer::Attached() {
  registry_ = &engine().PerEngine<Registry>();
  serial_ = ++registry_->made;
  registryIndex_ = registry_->renderers.size();
  registry_->renderers.push_back(this);
}

Renderer::~Renderer() {
  if (!registry_) return;  // never put on an object
  // Swap-remove: the drawing order comes from the serials, not from the registry's order.
  auto& renderers = registry_->renderers;
  Renderer* last = renderers.back();
  renderers[registryIndex_] = last;
  last->registryIndex_ = registryIndex_;
  renderers.pop_back();
}

const std::vector<Renderer*>& Renderer::registry(const Engine& engine) {
  const Registry* registry = engine.FindPerEngine<Registry>();
  return registry ? registry->renderers : kNoRenderers;
}

Material* Renderer::EditMaterial(int index) {
  if (index < 0 || static_cast<size_t>(index) >= materials.size()) return nullptr;
  std::shared_ptr<Material>& slot = materials[static_cast<size_t>(index)];
  if (!slot) return nullptr;
  if (slot.use_count() > 1) slot = std::make_shared<Material>(*slot);
  return slot.get();
}

void Renderer::Fields(FieldVisitor& v) {
  v("sortingOrder", sortingOrder);
  v("materials", materials);
}

}  // namespace engine
