#include "engine/render/Renderer.h"

namespace engine {

namespace {

std::vector<Renderer*>& Registry() {
  static std::vector<Renderer*> renderers;
  return renderers;
}

uint64_t NextSerial() {
  static uint64_t next = 0;
  return ++next;
}

}  // namespace

Renderer::Renderer() : serial_(NextSerial()) {
  registryIndex_ = Registry().size();
  Registry().push_back(this);
}

Renderer::~Renderer() {
  // Swap-remove: the drawing order comes from the serials, not from the registry's order.
  auto& renderers = Registry();
  Renderer* last = renderers.back();
  renderers[registryIndex_] = last;
  last->registryIndex_ = registryIndex_;
  renderers.pop_back();
}

const std::vector<Renderer*>& Renderer::registry() {
  return Registry();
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
