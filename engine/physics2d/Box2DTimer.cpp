// Box2D times every world step, every island's solve and every time-of-impact pass for its
// b2Profile, by asking the system clock several times per island. The engine never reads that
// profile, yet those clock reads were about a sixth of a headless match's CPU time, and the
// library has no switch for them. These definitions take the place of the library's own: its
// calls go through its procedure linkage table, and the executable's definition comes first
// (the link options of engine_physics2d pull this file in and export these names). So
// b2World::GetProfile() reads zero throughout; nothing else in Box2D uses the timer.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() = default;

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
  return 0.0f;
}
