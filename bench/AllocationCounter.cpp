/*
 * Replaces the program's global operator new and operator delete so that heap requests made
 * through them bump one process-wide counter. The new forms forward to four helpers, and the
 * nothrow helpers wrap the throwing ones, so counting and retrying live in just two functions. The
 * delete forms go straight to free and leave the counter alone, so it measures requests made, not
 * memory still held. The cost of a region is the difference between two reads of Count.
 */
#include "bench/AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so it is ready even when another file's static initializer allocates
// before main. It is atomic because any thread may call operator new.
std::atomic<uint64_t> allocationCount{0};

// Throwing forms: retry through the new-handler, as the standard allocator does.
void* Allocate(std::size_t size) {
  // Counted once, ahead of the loop: retries add nothing, and a request that ends in bad_alloc
  // still counts.
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which the loop would take for failure, while operator new must
  // return a non-null pointer even for size zero.
  if (size == 0) size = 1;
  while (true) {
    if (void* p = std::malloc(size)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    // A handler that returns without freeing memory or changing the installed handler makes this
    // loop go round again, possibly forever. It is fetched anew on each pass, so a replacement
    // takes effect.
    handler();
  }
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  const auto align = static_cast<std::size_t>(alignment);
  // Keeps the sum below from wrapping to a small number, which would yield a block shorter than
  // requested.
  if (size > SIZE_MAX - align) throw std::bad_alloc();
  // aligned_alloc wants a size that is a whole number of alignments.
  std::size_t rounded = (size + align - 1) / align * align;
  // With alignment 64, size 100 rounds to 163 / 64 * 64 = 128, but size 0 gives 63 / 64 * 64 = 0
  // and is raised to 64.
  if (rounded == 0) rounded = align;
  while (true) {
    if (void* p = std::aligned_alloc(align, rounded)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* AllocateNoThrow(std::size_t size) noexcept {
  // An exception leaving a noexcept function would end the program, so whatever the new-handler
  // throws becomes null too.
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}

void* AllocateAlignedNoThrow(std::size_t size, std::align_val_t alignment) noexcept {
  try {
    return AllocateAligned(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

namespace bench {

uint64_t AllocationCounter::Count() {
  return allocationCount.load(std::memory_order_relaxed);
}

}  // namespace bench

// Global replacements; the linker prefers these to the standard library's for the whole program.
void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAlignedNoThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAlignedNoThrow(size, alignment);
}

// malloc and aligned_alloc memory are both released with free.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
