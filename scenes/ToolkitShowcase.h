#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace DIvade {
class FocusableText;
class TextCountToEffect;
}  // namespace DIvade

// The toolkit's showcase scene (the build list's third): popups, text effects, mesh effects and
// a frame stack, each working on one screen. Its controls are wired to this component.
class ToolkitShowcase : public engine::Component {
 public:
  // The picture popup's address; empty: the scene's own picture is shown instead.
  std::string pictureAddress;
  engine::Ref<engine::Text> answerLabel;  // says which popup button was pressed
  engine::Ref<DIvade::FocusableText> focusLabel;
  engine::Ref<DIvade::TextCountToEffect> counter;

  void ShowTextPopup();
  void ShowPicturePopup();
  void ToggleFocus();
  void CountAgain();

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void Start() override;

 private:
  bool focused_ = false;
};

void BuildToolkitShowcase(engine::Engine& engine, engine::Scene& scene);
