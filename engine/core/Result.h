#pragma once

#include <concepts>
#include <string>
#include <type_traits>
#include <utility>

#include <tl/expected.hpp>

namespace engine {

// The library of the result type, named here only: `std` once every compiler of ours has
// <expected> (then include that instead).
namespace result_library = tl;

// What a call that can fail gives back: its value (nothing, for `Result<>`), or what went wrong,
// never both. Test it (`if (!written)`) before reading either: `*result` or `result.value()` is
// the value, `result.error()` the problem, a text unless the call names a type of its own.
template <class T = void, class Problem = std::string>
using Result = result_library::expected<T, Problem>;

// The failed form of any Result: `return Failure("cannot read " + name);`.
inline result_library::unexpected<std::string> Failure(std::string problem) {
  return result_library::unexpected<std::string>(std::move(problem));
}
// The same for a problem type of the call's own.
template <class Problem>
requires(!std::convertible_to<Problem, std::string>)
    result_library::unexpected<std::decay_t<Problem>> Failure(Problem&& problem) {
  return result_library::unexpected<std::decay_t<Problem>>(std::forward<Problem>(problem));
}

}  // namespace engine
