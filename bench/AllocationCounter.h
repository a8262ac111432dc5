#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench {

// Counts heap allocations made through the global operator new (every form), which this
// executable replaces. Start/Stop bracket a measured region; the count is process-wide, so only
// regions on one thread with no other thread allocating are meaningful.
class AllocationCounter {
 public:
  // Allocations since the program started.
  static uint64_t Count();

  void Start() {
    start_ = Count();
    stop_ = start_;
  }
  void Stop() { stop_ = Count(); }
  // Allocations between the last Start and Stop.
  uint64_t allocations() const { return stop_ - start_; }
  // Puts allocations per iteration of the measured loop into the benchmark's counters.
  void Report(benchmark::State& state, const char* counter = "allocs_per_iter") const {
    const auto iterations = static_cast<double>(state.iterations());
    state.counters[counter] =
        iterations > 0 ? static_cast<double>(allocations()) / iterations : 0.0;
  }

 private:
  uint64_t start_ = 0;
  uint64_t stop_ = 0;
};

// The measured loop of a benchmark: `body` once per iteration, memory clobbered after each so its
// stores stay, and the heap allocations it made put into `counter` per iteration. Returns the
// count for a benchmark that reports more from it. `body` is taken by value: a local copy of the
// closure lets the compiler keep what it captured in registers across the clobber (measured: a
// few nanoseconds on a 30 ns loop).
template <class Body>
AllocationCounter MeasureAllocations(benchmark::State& state, Body body,
                                     const char* counter = "allocs_per_iter") {
  AllocationCounter allocations;
  allocations.Start();
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  allocations.Stop();
  allocations.Report(state, counter);
  return allocations;
}

}  // namespace bench
