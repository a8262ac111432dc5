#pragma once

namespace bench {

// Box2D's own time stepping worlds, on this thread's clock: this benchmark program defines
// Box2D's world step itself, passing each call on to the library's and timing it while a
// Box2DStepClock is running. Only this program is built so.
class Box2DStepClock {
 public:
  Box2DStepClock();
  ~Box2DStepClock();
  Box2DStepClock(const Box2DStepClock&) = delete;
  Box2DStepClock& operator=(const Box2DStepClock&) = delete;

  // Seconds spent inside world steps since this clock started.
  double seconds() const;
};

}  // namespace bench
