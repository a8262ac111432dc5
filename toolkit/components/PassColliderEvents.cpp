#include "toolkit/components/PassColliderEvents.h"

#include "toolkit/components/IPassTriggerEvent.h"

namespace DIvade {

void PassColliderEvents::OnTriggerEnter(engine::Collider& other) {
  // By index and by weak link: a listener may destroy objects, or change the list.
  for (size_t i = 0; i < eventListeners.size(); ++i) {
    engine::GameObject* listener = eventListeners[i].Get();
    if (!listener) continue;
    if (auto* receiver = listener->GetComponent<IPassTriggerEvent>())
      receiver->OnEnterTrigger(gameObject(), other);
  }
}

}  // namespace DIvade
