#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

class DrawContext;

// Base of the components that draw in the world (pictures, particle effects). Drawn by every
// camera whose culling mask holds the object's layer, while the component is enabled and its
// object shown: lower sortingOrder first, equal orders in the order the renderers were made (a
// template copy is newer than its template, so it draws over it).
class Renderer : public Component {
 public:
  ~Renderer() override;

  int32_t sortingOrder = 0;
  // The first is the one drawn with. Shared with template copies and anyone else who holds it.
  std::vector<std::shared_ptr<Material>> materials;

  // The first material, or null.
  Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
  // The material at `index` made this renderer's own (copied first when anything else holds
  // it), so changing it changes nothing else. Null for an index out of range or an empty slot.
  Material* EditMaterial(int index);

  // What the renderer covers in the world, axis aligned.
  virtual Bounds bounds() const = 0;

  // Counts the renderers of its engine, from 1, in the order they were made.
  uint64_t creationSerial() const { return serial_; }
  // Every renderer alive in `engine`, in no particular order (check isActiveAndEnabled).
  static const std::vector<Renderer*>& registry(const Engine& engine);

  void Fields(FieldVisitor& v) override;

 protected:
  Renderer();
  // Joins its engine's renderers.
  void Attached() override;

 private:
  friend class RenderSystem;
  // Adds this renderer's triangles for the context's camera (culling what it cannot see).
  virtual void Submit(DrawContext& context) const = 0;

  struct Registry;
  Registry* registry_ = nullptr;  // the engine's, which outlives its renderers
  uint64_t serial_ = 0;
  size_t registryIndex_ = 0;
};

}  // namespace engine
