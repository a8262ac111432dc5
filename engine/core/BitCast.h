#pragma once

namespace engine {

// std::bit_cast, which libc++ 13 (the browser build's) lacks; the compilers' builtin does the
// same in both.
template <typename To, typename From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}

}  // namespace engine
