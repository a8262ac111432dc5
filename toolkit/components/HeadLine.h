#pragma once

namespace DIvade {

// Editor annotation: draw the field as a heading. It has no arguments; nothing draws it.
struct HeadLine {};

}  // namespace DIvade
