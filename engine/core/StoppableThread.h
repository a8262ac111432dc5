#pragma once

#include <stop_token>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include "engine/core/EngineError.h"

namespace engine {

// Raised when a stop is asked of a thread that has none to ask (never started, or moved from).
// Carries the call stack of the request as text.
class ThreadStopError : public EngineError {
 public:
  ThreadStopError(const std::string& message, std::string callStack)
      : EngineError(message), callStack_(std::move(callStack)) {}
  const std::string& callStack() const { return callStack_; }

 private:
  std::string callStack_;
};

// A worker thread that can be asked to stop. C++ cannot abort a thread, so the body cooperates:
// it takes a std::stop_token and returns soon after stop_requested() turns true. Destroying the
// object asks for the stop and waits for the body to return.
//
//   engine::StoppableThread worker([](std::stop_token stop) {
//     while (!stop.stop_requested()) Poll();
//   });
//   worker.RequestStop();
class StoppableThread {
 public:
  StoppableThread() = default;
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, StoppableThread>) explicit StoppableThread(F&& body)
      : thread_(std::forward<F>(body)) {}

  // Safe from any thread. Throws ThreadStopError when there is no thread to stop.
  void RequestStop();
  bool stopRequested() const { return thread_.get_stop_token().stop_requested(); }
  bool joinable() const { return thread_.joinable(); }
  // Waits for the body to return; does nothing when there is no thread.
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::jthread thread_;
};

}  // namespace engine
