#pragma once

#include <string>
#include <utility>

#include <tl/expected.hpp>

namespace engine {

// The library of the result type, named here only: `std` once every compiler of ours has
// <expected> (then include that instead).
namespace result_library = tl;

// What a call that can fail gives back: its value (nothing, for `Result<>`), or the text of what
// went wrong, never both. Test it (`if (!written)`) before reading either: `*result` or
// `result.value()` is the value, `result.error()` the problem.
template <class T = void>
using Result = result_library::expected<T, std::string>;

// The failed form of any Result: `return Failure("cannot read " + name);`.
inline result_library::unexpected<std::string> Failure(std::string problem) {
  return result_library::unexpected<std::string>(std::move(problem));
}

}  // namespace engine
