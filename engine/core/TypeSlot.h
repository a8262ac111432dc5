#pragma once

#include <atomic>
#include <cstddef>

namespace engine {

// A small dense number for each C++ type that asks for one, in order of first ask: an index
// into per-type caches (component casts, service lookups) that costs one read.
inline std::atomic<size_t>& TypeSlotCounter() {
  // Process-wide: a type's number describes the code, not a game, so every engine uses the same.
  static std::atomic<size_t> next{0};
  return next;
}
inline size_t NextTypeSlot() {
  return TypeSlotCounter()++;
}
// How many slots are handed out so far: a table sized to it has room for every type seen yet.
inline size_t TypeSlotCount() {
  return TypeSlotCounter().load();
}
template <class T>
size_t TypeSlotOf() {
  static const size_t slot = NextTypeSlot();
  return slot;
}

}  // namespace engine
