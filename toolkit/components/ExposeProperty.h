#pragma once

namespace DIvade {

// Editor annotation: show a property as if it were a field. It has no arguments; nothing draws
// it.
struct ExposeProperty {};

}  // namespace DIvade
