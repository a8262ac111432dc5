#pragma once

#include <cstddef>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"

namespace engine {

// A weak link kept per engine behind a static, for the "one instance" links of components:
//
//   static inline const PerEngineRef<Toast> Instance;   // Toast::Instance->ShowText(...)
//
// It reads and writes the link of the engine running on this thread, so engines on two threads
// each see their own; the static itself holds nothing. `Tag` tells two links to one type apart.
template <class T, class Tag = T>
class PerEngineRef {
 public:
  // Null with no engine running, or when nothing was set (or it was destroyed since).
  T* Get() const {
    const Engine* engine = Engine::TryCurrent();
    const Slot* slot = engine ? engine->FindPerEngine<Slot>() : nullptr;
    return slot ? slot->link.Get() : nullptr;
  }
  // Sets the running engine's link (one must be running).
  void Set(T* object) const { Engine::Current().PerEngine<Slot>().link = object; }
  // `instance = this` reads as with a plain link; it sets the running engine's.
  const PerEngineRef& operator=(T* object) const {
    Set(object);
    return *this;
  }

  T& Checked() const {
    T* object = Get();
    if (!object) ThrowNullReference(TypeNameOf<T>(), false);
    return *object;
  }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  explicit operator bool() const { return Get() != nullptr; }

  friend bool operator==(const PerEngineRef& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const PerEngineRef& a, const T* b) { return a.Get() == b; }

 private:
  struct Slot {
    Ref<T> link;
  };
};

}  // namespace engine
