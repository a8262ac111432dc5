#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace engine {

EventSystem::EventSystem(Engine& engine, UiSystem& ui) : engine_(engine), ui_(ui) {
  presses_.reserve(8);
}

EventSystem* EventSystem::current() {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->GetSystem<EventSystem>() : nullptr;
}

bool EventSystem::IsOverUi(Vec2 screenPos, int) const {
  return ui_.Raycast(screenPos) != nullptr;
}

bool EventSystem::IsPointerOverGameObject() const {
  const Input* input = engine_.GetSystem<Input>();
  return input && IsOverUi(input->mousePosition(), Input::kMouseFinger);
}

bool EventSystem::IsPointerOverGameObject(int fingerId) const {
  const Input* input = engine_.GetSystem<Input>();
  if (!input) return false;
  if (const Finger* f = input->FindFinger(fingerId)) return IsOverUi(f->screenPosition, fingerId);
  return fingerId == Input::kMouseFinger && IsOverUi(input->mousePosition(), fingerId);
}

Selectable* EventSystem::pressedControl(int fingerId) const {
  for (const Press& p : presses_)
    if (p.finger == fingerId) return p.target.Get();
  return nullptr;
}

Selectable* EventSystem::HandlerFor(Graphic* graphic) {
  if (!graphic) return nullptr;
  for (Transform* t = &graphic->transform(); t; t = t->parent()) {
    const auto& components = t->gameObject().components();
    for (const auto& c : components)
      if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isActiveAndEnabled()) return s;
  }
  return nullptr;
}

EventSystem::Press* EventSystem::Find(int finger) {
  for (Press& p : presses_)
    if (p.finger == finger) return &p;
  return nullptr;
}

void EventSystem::BeginFrame(Engine& engine) {
  Input* input = engine.GetSystem<Input>();
  if (!input) return;
  input->SetPointerOverUi(this);
  if (!sendEvents) {
    presses_.clear();
    return;
  }
  const std::vector<Finger>& fingers = input->fingers();
  for (size_t i = 0; i < fingers.size(); ++i) {
    const Finger f = fingers[i];
    PointerEventData data{f.id, f.screenPosition, f.startScreenPosition};
    if (f.down && !f.canceled && !Find(f.id)) {
      Selectable* target = HandlerFor(ui_.Raycast(f.screenPosition));
      presses_.push_back({f.id, target, f.screenPosition});
      if (target) engine.Guarded(target, "OnPointerDown", [&] { target->OnPointerDown(data); });
    } else if (!f.up && (f.deltaPosition.x != 0 || f.deltaPosition.y != 0)) {
      if (Press* p = Find(f.id))
        if (Selectable* target = p->target.Get())
          engine.Guarded(target, "OnDrag", [&] { target->OnDrag(data); });
    }
    if (!f.up) continue;
    Press* p = Find(f.id);
    if (!p) continue;
    Selectable* target = p->target.Get();
    std::erase_if(presses_, [&](const Press& q) { return q.finger == f.id; });
    if (!target) continue;
    engine.Guarded(target, "OnPointerUp", [&] { target->OnPointerUp(data); });
    if (!f.canceled && HandlerFor(ui_.Raycast(f.screenPosition)) == target)
      engine.Guarded(target, "OnPointerClick", [&] { target->OnPointerClick(data); });
  }
  // A press whose finger is gone without a lift (input reset) ends without a click.
  std::erase_if(presses_, [&](const Press& p) { return !input->FindFinger(p.finger); });
}

}  // namespace engine
