#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

// Relays an event placed in an animation clip to whoever subscribed.
class AnimationEventHolder : public engine::Component {
 public:
  // Bound by name from a clip's event.
  void OnAnimationEvent();

  template <class T>
  void AddAnimationEventListener(T* target, void (T::*method)()) {
    onAnimationEvent.Add(target, method);
  }
  template <class T>
  void RemoveAnimationEventListener(T* target, void (T::*method)()) {
    onAnimationEvent.Remove(target, method);
  }
  // `key` identifies the subscription for its removal.
  void AddAnimationEventListener(const void* key, std::function<void()> callback) {
    onAnimationEvent.Add(key, std::move(callback));
  }
  void RemoveAnimationEventListener(const void* key) { onAnimationEvent.Remove(key); }

  void Operations(engine::OperationTable& ops) override;

 private:
  engine::Event<> onAnimationEvent;
};
