/*
 * Keeps a graphic's mesh in step with its inputs: UpdateMesh compares them with those of the last
 * build and, on a difference, has the subclass fill the mesh and the object's effects alter it in
 * turn.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Adds the component when it is missing, so even this const getter can change the object.
RectTransform& Graphic::rectTransform() const {
  if (auto* rt = GetComponent<RectTransform>()) return *rt;
  return gameObject().AddComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
  return rectTransform().canvas();
}

const std::shared_ptr<Texture>& Graphic::mainTexture() {
  static const std::shared_ptr<Texture> none;  // immutable: no texture
  return none;
}

bool Graphic::UpdateMesh(const Rect& rect, float pixelsPerUnit) {
  // Asked before the test, not inside it: the call also records the inputs, and short-circuiting
  // past it would leave the change to cause a second rebuild.
  const bool own = InputsChanged();
  if (!own && !dirty_ && rect == builtRect_ && pixelsPerUnit == builtScale_ && color == builtColor_)
    return false;
  // Cleared before building, so a SetVerticesDirty call made by an effect still forces the next
  // rebuild.
  dirty_ = false;
  builtRect_ = rect;
  builtScale_ = pixelsPerUnit;
  builtColor_ = color;
  ++rebuilds_;
  mesh_.Clear();
  PopulateMesh(mesh_, rect, pixelsPerUnit);
  // By index: an effect may add components while it runs.
  const auto& components = gameObject().components();
  for (size_t i = 0; i < components.size(); ++i) {
    if (auto* effect = dynamic_cast<MeshEffect*>(components[i].get()))
      engine().Guarded(effect, "ModifyMesh", [&] { effect->ModifyMesh(mesh_); });
  }
  return true;
}

bool Graphic::UpdateMesh() {
  const Canvas* c = canvas();
  return UpdateMesh(rectTransform().rect(), c ? c->scaleFactor() : 1);
}

void Graphic::Awake() {
  (void)rectTransform();
}

void Graphic::Fields(FieldVisitor& v) {
  v("color", color);
  v("raycastTarget", raycastTarget);
}

}  // namespace engine
