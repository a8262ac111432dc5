#pragma once

#include <string>

#include "engine/math/Color.h"

namespace engine {

// What animation may change about how an object is drawn. A component that draws a picture (the
// picture renderer) implements it; colour, visibility and picture tracks of a clip find the first
// component on their target object that does. Animation does not depend on drawing this way.
class AnimatedAppearance {
 public:
  virtual ~AnimatedAppearance() = default;

  virtual Color GetColor() const = 0;
  virtual void SetColor(Color color) = 0;
  // Drawn or not; the object itself stays active.
  virtual bool IsVisible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  // The picture's resource name ("" for none). Read once, when an animator binds its tracks.
  virtual std::string GetPicture() const = 0;
  // Called only when the animated picture changes, not every frame.
  virtual void SetPicture(const std::string& name) = 0;
};

}  // namespace engine
