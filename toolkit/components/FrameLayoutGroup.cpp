#include "toolkit/components/FrameLayoutGroup.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace DIvade {

void FrameLayoutGroup::Start() {
  // This only switches off: with two or more children the buttons keep the state they already
  // have.
  if (transform().childCount() <= 1) SetButtons(false);
}

void FrameLayoutGroup::SetButtons(bool interactable) {
  nextButton->interactable = interactable;
  previousButton->interactable = interactable;
}

void FrameLayoutGroup::addChild(engine::RectTransform& child) {
  child.transform().SetParent(&transform(), false);
  child.transform().SetAsLastSibling();
  if (transform().childCount() > 1) SetButtons(true);
}

void FrameLayoutGroup::removeChild(engine::RectTransform& child) {
  engine().Destroy(child.gameObject());
  // Destruction waits for the frame's end, so the children going (this one and any other
  // removed in this frame) are still listed: count only those that stay.
  int remaining = 0;
  for (int i = 0; i < transform().childCount(); ++i)
    if (!transform().GetChild(i)->gameObject().IsDestroyRequested()) ++remaining;
  if (remaining <= 1) SetButtons(false);
}

void FrameLayoutGroup::nextChild() {
  if (transform().childCount() == 0) return;
  // With children A, B, C this gives B, C, A, and previousChild turns it back.
  transform().GetChild(0)->SetAsLastSibling();
}

void FrameLayoutGroup::previousChild() {
  const int count = transform().childCount();
  if (count == 0) return;
  transform().GetChild(count - 1)->SetAsFirstSibling();
}

void FrameLayoutGroup::Fields(engine::FieldVisitor& v) {
  v("nextButton", nextButton);
  v("previousButton", previousButton);
}

void FrameLayoutGroup::Operations(engine::OperationTable& ops) {
  ops.Add("nextChild", &FrameLayoutGroup::nextChild);
  ops.Add("previousChild", &FrameLayoutGroup::previousChild);
}

}  // namespace DIvade
