#pragma once

#include <string_view>

#include "engine/core/LogLevel.h"

namespace engine {

// Receives every line written to the platform log. Sinks are called on the thread that logs.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view message) = 0;
};

}  // namespace engine
