#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class Canvas;
class RectTransform;
class Texture;

// Base of everything a canvas draws: a picture, a text. Each graphic builds a mesh in its own
// rectangle's space, hands it to every MeshEffect on its object (in component order), keeps it,
// and draws it in its canvas's turn.
//
// The mesh is rebuilt before the next draw when anything it was built from changed: the
// graphic's own fields (colour, text, picture, fill…), its rectangle, its canvas's scale, or
// when SetVerticesDirty() was called (for changes the graphic cannot see, such as a mesh
// effect's settings). An unchanged graphic is not rebuilt, so a still screen draws without
// allocating.
//
// The object gets a RectTransform when the graphic wakes, if it has none.
class Graphic : public Component {
 public:
  Color color = Color::White();
  // Whether presses and the "pointer over UI" test see it (an invisible blocker still counts).
  bool raycastTarget = true;

  // Rebuild before the next draw.
  void SetVerticesDirty() { dirty_ = true; }
  RectTransform& rectTransform() const;
  // The nearest root canvas above, or null (then nothing is drawn).
  Canvas* canvas() const;

  // The mesh as last built.
  const UiMesh& mesh() const { return mesh_; }
  // How often the mesh has been built.
  int rebuildCount() const { return rebuilds_; }

  // A colour multiplied in when drawing, not baked into the mesh: controls show their state
  // with it (pressed, disabled).
  Color tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }

  // The texture the mesh samples; null draws plain colour.
  virtual const std::shared_ptr<Texture>& mainTexture();

  // Rebuilds now if needed, for the given rectangle and screen pixels per canvas unit.
  // True when it rebuilt.
  bool UpdateMesh(const Rect& rect, float pixelsPerUnit);
  // Rebuilds now if needed, with the rectangle and scale it has at this moment.
  bool UpdateMesh();

  void Fields(FieldVisitor& v) override;

 protected:
  // Adds the graphic's vertices and triangles to `mesh` (empty on entry) for `rect`.
  virtual void PopulateMesh(UiMesh& mesh, const Rect& rect, float pixelsPerUnit) = 0;
  // Whether the graphic's own inputs changed since this was last asked; it remembers them.
  virtual bool InputsChanged() { return false; }
  void Awake() override;

 private:
  UiMesh mesh_;
  Rect builtRect_;
  float builtScale_ = 0;
  Color builtColor_;
  Color tint_ = Color::White();
  int rebuilds_ = 0;
  bool dirty_ = true;
};

}  // namespace engine
