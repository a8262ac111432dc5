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

namespace run_in_order {

// Starts up to `threads` (at least one) running `work`; as many as the system gives.
inline std::vector<std::thread> StartWorkers(int threads, const std::function<void()>& work) {
  std::vector<std::thread> pool;
  for (int t = 0; t < (threads > 0 ? threads : 1); ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  return pool;
}

// One run's state, shared by its workers and the calling thread under one lock: the next job,
// the results waiting to be taken, and what stopped the run.
template <class Result>
class Run {
 public:
  Run(size_t count, size_t window, const std::function<Result(size_t)>& job)
      : count_(count), window_(window > 0 ? window : 1), job_(job) {}

  // A worker: begins the next job while it lies within the window, until none is left or the
  // run stops.
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stop_ || next_ >= count_ || next_ < taken_ + window_; });
      if (stop_ || next_ >= count_) return;
      const size_t i = next_++;
      lock.unlock();
      std::optional<Result> result;
      std::exception_ptr thrown;
      try {
        result.emplace(job_(i));
      } catch (...) {
        thrown = std::current_exception();
      }
      lock.lock();
      if (thrown) {
        if (!failure_) failure_ = thrown;
        stop_ = true;
      } else {
        ready_.emplace(i, std::move(*result));
      }
      changed_.notify_all();
    }
  }

  // The calling thread: hands each result to `take` in order as it is ready, calling `idle`
  // while it waits, until all are taken or the run stops; then stops the workers.
  void TakeAll(const std::function<bool(size_t, Result&)>& take,
               const std::function<void(size_t)>& idle, std::chrono::milliseconds idleEvery) {
    std::unique_lock lock(mutex_);
    const auto due = [&] { return stop_ || ready_.contains(taken_); };
    while (taken_ < count_ && !stop_) {
      if (idle) {
        if (!changed_.wait_for(lock, idleEvery, due)) {
          const size_t sofar = taken_;
          lock.unlock();
          idle(sofar);
          lock.lock();
          continue;
        }
      } else {
        changed_.wait(lock, due);
      }
      TakeReady(lock, take);
    }
    stop_ = true;
    changed_.notify_all();
  }

  // Once the workers have stopped: what a job threw first, thrown again.
  void RethrowFailure() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  // The results ready in order from the next one to take, each taken without the lock.
  void TakeReady(std::unique_lock<std::mutex>& lock,
                 const std::function<bool(size_t, Result&)>& take) {
    while (!stop_ && ready_.contains(taken_)) {
      auto node = ready_.extract(taken_);
      lock.unlock();
      const bool more = take(taken_, node.mapped());
      lock.lock();
      ++taken_;
      if (!more) stop_ = true;
      changed_.notify_all();
    }
  }

  const size_t count_;
  const size_t window_;
  const std::function<Result(size_t)>& job_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<size_t, Result> ready_;
  size_t next_ = 0;   // the next job to begin
  size_t taken_ = 0;  // results handed to `take`
  bool stop_ = false;
  std::exception_ptr failure_;
};

}  // namespace run_in_order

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
  run_in_order::Run<Result> run(count, window, job);
  std::vector<std::thread> pool = run_in_order::StartWorkers(threads, [&run] { run.Work(); });
  if (pool.empty()) throw NoWorkerThreads("no worker thread could start");
  run.TakeAll(take, idle, idleEvery);
  for (std::thread& t : pool) t.join();
  run.RethrowFailure();
}

}  // namespace engine
