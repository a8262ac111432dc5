#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace DIvade {

// Cycles a stack of UI frames (the children of its object; the last one is drawn on top) with
// a next and a previous button, which are interactable only while there are two frames or more.
// The buttons' clicks are bound to nextChild and previousChild in the scene.
class FrameLayoutGroup : public engine::Component {
 public:
  engine::Ref<engine::Button> nextButton;
  engine::Ref<engine::Button> previousButton;

  // Puts `child` last under this object (its local placement kept).
  void addChild(engine::RectTransform& child);
  // Destroys `child`'s object (at the end of the frame).
  void removeChild(engine::RectTransform& child);
  // The first frame goes last (on top); nothing without frames.
  void nextChild();
  // The last frame goes first; nothing without frames.
  void previousChild();

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void Start() override;

 private:
  void SetButtons(bool interactable);
};

}  // namespace DIvade
