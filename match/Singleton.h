#pragma once

#include "engine/core/Checked.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// Base of the game scene's managers: one component of type T per scene, found by searching the
// loaded scenes on first use. The cache is a weak link, so after a scene load it reads as absent
// and the next Instance() searches again.
template <class T>
class Singleton : public engine::Component {
 public:
  static engine::Checked<T> Instance() {
    if (!instance) {
      engine::Engine* e = engine::Engine::TryCurrent();
      if (e) instance = e->FindObjectOfType<T>();
    }
    return instance.Get();
  }

 protected:
  // A duplicate made after something used Instance() removes its own object. The cache is
  // consulted directly: with nothing cached, duplicates stay.
  void Awake() override {
    T* cached = instance.Get();
    if (cached && cached != static_cast<T*>(this)) engine().Destroy(gameObject());
  }

  static inline engine::Ref<T> instance;
};
