#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/Coroutine.h"

namespace engine {

class Component;
class Scheduler;

// What a suspended routine waits for.
enum class WaitKind : uint8_t {
  None,
  Frame,        // the next frame, after Update
  Seconds,      // scaled time reaching a moment, checked after Update
  RealSeconds,  // unscaled time reaching a moment, checked after Update
  EndOfFrame,   // the end of this frame (after drawing and the GUI passes)
  FixedStep,    // the next physics step
  Until,        // a condition turning true, checked after Update from the next frame on
  Routine,      // another routine ending
};

// Weak handle to a started routine; stale once the routine ends or is stopped.
struct RoutineHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return slot != 0; }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

// Return type of a routine: a C++20 coroutine started by Component::StartRoutine. An unstarted
// Routine owns its frame and destroys it; once started, the scheduler owns it.
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;
    Component* owner = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0;                 // seconds, for Seconds and RealSeconds
    std::function<bool()> condition;  // for Until
    RoutineHandle awaited;            // for Routine
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    // Routine frames come from a pool of reused blocks, so starting one in steady play (a shot,
    // a fade) allocates nothing once the pool has grown to what play needs.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

  // `co_await Child();` starts the child on the same component and waits for it to end.
  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;

 private:
  Handle handle_;
};

struct Routine::ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && {
  return ChildAwaiter{std::move(*this)};
}

// Awaitables. Use as `co_await WaitForSeconds(0.5f);`.
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::Frame; }
  void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::EndOfFrame; }
  void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::FixedStep; }
  void await_resume() const noexcept {}
};

// Resumes once `condition` returns true (checked once a frame after Update).
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = WaitKind::Until;
    h.promise().condition = std::move(condition);
  }
  void await_resume() const noexcept {}
};

// Resumes once `condition` returns false.
struct WaitWhile {
  std::function<bool()> condition;
  bool await_ready() const { return !condition(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = WaitKind::Until;
    h.promise().condition = [c = std::move(condition)] { return !c(); };
  }
  void await_resume() const noexcept {}
};

// Waits for an already started routine to end (or be stopped).
struct WaitForRoutine {
  RoutineHandle routine;
  bool await_ready() const noexcept { return !routine; }
  bool await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace engine
