#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace engine {

// Reused blocks for routine frames, by size class (64-byte steps up to 4 KiB); larger frames use
// the heap directly. Every block is a plain heap block of its class's size, so a block may go
// back to another pool (or to the heap) than the one it came from. One per engine, used on the
// engine's thread only, so it needs no lock.
class FramePool {
 public:
  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kClasses = 64;

  FramePool() = default;
  FramePool(const FramePool&) = delete;
  FramePool& operator=(const FramePool&) = delete;
  ~FramePool() {
    for (auto& list : free_)
      for (void* block : list) ::operator delete(block);
  }

  // With no pool (no engine running), straight from and to the heap.
  static void* Allocate(FramePool* pool, std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (pool && !pool->free_[c].empty()) {
      void* block = pool->free_[c].back();
      pool->free_[c].pop_back();
      return block;
    }
    return ::operator new(c* kGranule);
  }
  static void Free(FramePool* pool, void* block, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses || !pool) {
      ::operator delete(block);
      return;
    }
    try {
      pool->free_[c].push_back(block);
    } catch (...) {
      ::operator delete(block);  // no room to keep it: give it back
    }
  }

 private:
  static std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }

  std::vector<void*> free_[kClasses];
};

}  // namespace engine
