#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {

// Thrown by RunInOrder where not one worker thread can start (a build without threads).
struct NoWorkerThreads : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Runs job(i) for every i in [0, count) on `threads` worker threads (at least one) and hands each
// result to take(i, result) on the calling thread in order of i, while the workers go on. Jobs may
// finish out of order; at most `window` (at least one) are begun ahead of the first result not
// yet taken, so what waits stays small whatever the count. take returning false ends the run: the
// jobs not yet begun are skipped. A job that throws ends it too, and its exception is rethrown
// here once every worker has stopped. Where fewer threads start than asked, the run goes on with
// those that did. While it waits, the calling thread calls idle(taken) every `idleEvery` if idle
// is set (a progress line).
template <class Result>
void RunInOrder(size_t count, int threads, size_t window, const std::function<Result(size_t)>& job,
                const std::function<bool(size_t, Result&)>& take,
                const std::function<void(size_t)>& idle = {},
                std::chrono::milliseconds idleEvery = std::chrono::milliseconds(250)) {
  if (count == 0) return;
  window = window > 0 ? window : 1;
  std::mutex mutex;
  std::condition_variable changed;
  std::map<size_t, Result> ready;
  size_t next = 0;   // the next job to begin
  size_t taken = 0;  // results handed to `take`
  bool stop = false;
  std::exception_ptr failure;

  auto work = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stop || next >= count || next < taken + window; });
      if (stop || next >= count) return;
      const size_t i = next++;
      lock.unlock();
      std::optional<Result> result;
      std::exception_ptr thrown;
      try {
        result.emplace(job(i));
      } catch (...) {
        thrown = std::current_exception();
      }
      lock.lock();
      if (thrown) {
        if (!failure) failure = thrown;
        stop = true;
      } else {
        ready.emplace(i, std::move(*result));
      }
      changed.notify_all();
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < (threads > 0 ? threads : 1); ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // as many workers as the system gives
    }
  }
  if (pool.empty()) throw NoWorkerThreads("no worker thread could start");

  {
    std::unique_lock lock(mutex);
    const auto due = [&] { return stop || ready.contains(taken); };
    while (taken < count && !stop) {
      if (idle) {
        if (!changed.wait_for(lock, idleEvery, due)) {
          const size_t sofar = taken;
          lock.unlock();
          idle(sofar);
          lock.lock();
          continue;
        }
      } else {
        changed.wait(lock, due);
      }
      while (!stop && ready.contains(taken)) {
        auto node = ready.extract(taken);
        lock.unlock();
        const bool more = take(taken, node.mapped());
        lock.lock();
        ++taken;
        if (!more) stop = true;
        changed.notify_all();
      }
    }
    stop = true;
    changed.notify_all();
  }
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace engine
