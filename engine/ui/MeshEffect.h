#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class Graphic;

// A component that changes the mesh of the graphic on its object each time that mesh is built
// (outlines, gradients, slants). ModifyMesh is called for every effect on the object, enabled
// or not, in component order; an effect decides itself whether it applies (usually when
// isActiveAndEnabled()). Switching an effect on or off rebuilds the graphic; an effect whose
// own settings change calls SetGraphicDirty(). Derived classes that override OnEnable or
// OnDisable call these too.
class MeshEffect : public Component {
 public:
  virtual void ModifyMesh(UiMesh& mesh) = 0;

  // The graphic on the same object, or null.
  Graphic* graphic() const;
  // Asks that graphic to rebuild before the next draw.
  void SetGraphicDirty();

 protected:
  void OnEnable() override { SetGraphicDirty(); }
  void OnDisable() override { SetGraphicDirty(); }
};

}  // namespace engine
