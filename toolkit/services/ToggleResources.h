#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace DIvade {

// Copies object templates from the built-in resources into the scene while it is enabled and
// destroys its copies when it is disabled, so heavy content exists only while a screen shows.
class ToggleResources : public engine::Component {
 public:
  std::vector<std::string> resourcePaths;  // template names, made in this order

  // Makes a copy of each template (a missing one is a warning, the others go on), then waits a
  // frame. Run when the component is enabled.
  engine::Routine loadResources();

  // The copies made since the last enabling (absent ones read as null).
  const std::vector<engine::Ref<engine::GameObject>>& loadedObjects() const { return loadedObjs; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<engine::Ref<engine::GameObject>> loadedObjs;
};

}  // namespace DIvade
