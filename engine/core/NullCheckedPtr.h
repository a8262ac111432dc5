#pragma once

#include <cstddef>

#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"

namespace engine {

// A plain pointer that may be absent, for lookups that can find nothing (a singleton not in the
// scene, a data asset that did not load). Using an absent one through -> or * throws
// NullReferenceError, which the frame loop reports, instead of crashing the program.
template <class T>
class NullCheckedPtr {
 public:
  NullCheckedPtr() = default;
  NullCheckedPtr(std::nullptr_t) {}
  NullCheckedPtr(T* pointer) : pointer_(pointer) {}

  T* get() const { return pointer_; }
  T* operator->() const { return &operator*(); }
  T& operator*() const {
    if (!pointer_) ThrowNullReference(TypeNameOf<T>(), false);
    return *pointer_;
  }
  explicit operator bool() const { return pointer_ != nullptr; }
  operator T*() const { return pointer_; }

 private:
  T* pointer_ = nullptr;
};

}  // namespace engine
