#include "screens/Splash.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Quat.h"
#include "engine/ui/RectTransform.h"

namespace {

// Sets the rectangle's anchored position so its pivot lands on a screen point.
void PlaceRectAt(engine::RectTransform& rect, engine::Vec2 screen) {
  engine::Transform* parent = rect.transform().parent();
  auto* parentRect = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  engine::Vec2 local;
  if (!parentRect || !parentRect->ScreenPointToLocalPoint(screen, local)) return;
  const engine::Rect area = rect.parentRect();
  const engine::Vec2 anchor =
      rect.anchorMin + engine::Vec2::Scale(rect.anchorMax - rect.anchorMin, rect.pivot);
  rect.anchoredPosition = local - (area.min() + engine::Vec2::Scale(area.size(), anchor));
  rect.SyncTransform();
}

}  // namespace

void Splash::clicked() {
  engine::Engine& e = engine();
  engine::GameObject& copy = e.Instantiate(*image, transform().parent());
  const engine::Input* input = e.GetSystem<engine::Input>();
  const engine::Vec2 pointer = input ? input->mousePosition() : engine::Vec2{};
  copy.transform().SetPosition({pointer.x, pointer.y, 0});  // screen pixels
  // A UI picture is placed by its rectangle, which a fresh copy's Transform does not move.
  if (auto* rect = copy.GetComponent<engine::RectTransform>()) PlaceRectAt(*rect, pointer);
  const int degrees = e.random().Range(0, 360);  // 0..359
  copy.transform().SetRotation(engine::Quat::Euler(0, 0, static_cast<float>(degrees)));
  copy.SetActive(true);
}

void Splash::Operations(engine::OperationTable& ops) {
  ops.Add("clicked", &Splash::clicked);
}
