#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/OperationTable.h"
#include "engine/core/TypeName.h"
#include "engine/core/TypeSlot.h"

namespace engine {

class Component;

// What the engine knows of a component's C++ type: its readable name, how to make a fresh one
// (for template copies), its named operations (built on first use) and facts learnt on first ask.
// One per C++ type for the whole process: everything in it describes the code, not a game, so
// engines on several threads share it, and what is learnt late is written thread-safely.
struct ComponentType {
  enum class Cast : uint8_t { kUnknown, kYes, kNo };

  ComponentType(std::string typeName, Component* (*make)())
      : name(std::move(typeName)), create(make) {}
  ~ComponentType() {
    for (auto& chunk : castChunks_) delete[] chunk.load(std::memory_order_relaxed);
  }
  ComponentType(const ComponentType&) = delete;
  ComponentType& operator=(const ComponentType&) = delete;

  std::string name;
  Component* (*create)() = nullptr;

  // The named operations, built by `build` the first time any thread asks.
  template <class Build>
  const OperationTable& Operations(Build&& build) const {
    std::call_once(operationsOnce_, [&] { build(operations_); });
    return operations_;
  }

  // Whether components of this exact type convert to the type in `slot` (TypeSlotOf): learnt
  // from dynamic_cast on first ask, so lookups by type skip other components with one read.
  Cast KnownCast(size_t slot) const {
    const std::atomic<Cast>* entry = CastEntry(slot, false);
    return entry ? entry->load(std::memory_order_relaxed) : Cast::kUnknown;
  }
  void LearnCast(size_t slot, Cast cast) const {
    if (std::atomic<Cast>* entry = CastEntry(slot, true))
      entry->store(cast, std::memory_order_relaxed);
  }

  // Frame hooks (Component::Hook bits) this type leaves empty: its base hook ran once, so the
  // frame loop stops calling it.
  uint8_t emptyHooks() const { return emptyHooks_.load(std::memory_order_relaxed); }
  void NoteEmptyHook(uint8_t hook) const { emptyHooks_.fetch_or(hook, std::memory_order_relaxed); }

 private:
  // Casts live in chunks made on first use and never moved, so a reader needs no lock.
  // 64 × 64 slots is far beyond the types a game has; slots past it are simply not remembered.
  static constexpr size_t kChunk = 64;
  static constexpr size_t kChunks = 64;

  std::atomic<Cast>* CastEntry(size_t slot, bool make) const {
    const size_t chunkIndex = slot / kChunk;
    if (chunkIndex >= kChunks) return nullptr;
    std::atomic<std::atomic<Cast>*>& chunk = castChunks_[chunkIndex];
    std::atomic<Cast>* cells = chunk.load(std::memory_order_acquire);
    if (!cells && make) {
      auto* fresh = new std::atomic<Cast>[kChunk];
      for (size_t i = 0; i < kChunk; ++i) fresh[i].store(Cast::kUnknown, std::memory_order_relaxed);
      if (chunk.compare_exchange_strong(cells, fresh, std::memory_order_acq_rel))
        cells = fresh;
      else
        delete[] fresh;  // another thread made it first; `cells` now holds theirs
    }
    return cells ? &cells[slot % kChunk] : nullptr;
  }

  mutable std::once_flag operationsOnce_;
  mutable OperationTable operations_;
  mutable std::array<std::atomic<std::atomic<Cast>*>, kChunks> castChunks_{};
  mutable std::atomic<uint8_t> emptyHooks_{0};
};

template <class T>
const ComponentType& ComponentTypeOf() {
  // Process-wide: it describes the C++ type, the same for every engine (see above).
  static const ComponentType type{TypeNameOf<T>(), []() -> Component* { return new T(); }};
  return type;
}

}  // namespace engine
