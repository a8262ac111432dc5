#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/EngineError.h"
#include "engine/core/Object.h"
#include "engine/core/TypeName.h"

namespace engine {

// Untyped part of a weak handle; two 32-bit words, trivially copyable.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Object* object) { Reset(object); }

  Object* GetObject() const { return Object::Resolve(slot_, generation_); }
  void Reset(const Object* object = nullptr) {
    slot_ = object ? object->HandleSlot() : 0;
    generation_ = object ? object->HandleGeneration() : 0;
  }
  // True when the handle was set at some point, even if its object is gone since.
  bool WasSet() const { return slot_ != 0; }

 protected:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

[[noreturn]] void ThrowNullReference(const std::string& typeName, bool wasSet);

// A weak handle to an engine object. Reads as null once the object is destroyed; using a null
// handle through -> or * throws NullReferenceError (a set-up fault the frame loop reports).
template <class T>
class Ref : public RefBase {
  // T may be incomplete here (a component holding a link to its own type); checked on use.
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : RefBase(object) {}
  Ref(T& object) : RefBase(&object) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : RefBase(other.Get()) {}

  // Raw pointer or nullptr; valid until the end of the frame at least.
  T* Get() const {
    static_assert(std::is_base_of_v<Object, T>, "Ref points at engine objects");
    return static_cast<T*>(GetObject());
  }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  explicit operator bool() const { return Get() != nullptr; }

  T& Checked() const {
    T* object = Get();
    if (!object) ThrowNullReference(TypeNameOf<T>(), WasSet());
    return *object;
  }

  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
};

}  // namespace engine
