/*
 * Finds the graphic beside an effect and marks its vertices dirty, if there is one.
 */
#include "engine/ui/MeshEffect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

Graphic* MeshEffect::graphic() const {
  return GetComponent<Graphic>();
}

void MeshEffect::SetGraphicDirty() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

}  // namespace engine
