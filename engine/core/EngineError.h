#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A set-up fault detected by the engine (a null link used, a missing component). The frame loop
// catches it, logs it at exception level with the object and component named, and carries on.
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised when a link to a destroyed or never-set object is used.
class NullReferenceError : public EngineError {
 public:
  using EngineError::EngineError;
};

}  // namespace engine
