#pragma once

#include <string>
#include <string_view>

#include "engine/core/LogLevel.h"
#include "engine/core/LogSink.h"

namespace engine {

// The platform log. Lines go to standard error (unless muted) and to every added sink.
// Safe to call from any thread: sinks are called under one lock.
class Log {
 public:
  static void Write(LogLevel level, std::string_view message);
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Exception(std::string_view message) { Write(LogLevel::Exception, message); }

  // The sink must outlive its registration; RemoveSink before destroying it.
  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);

  // Standard error is on by default; tests mute it where the noise hides real failures.
  static void SetStandardErrorEnabled(bool enabled);
  // Lines below `level` stay off standard error (sinks still get them); Info by default.
  static void SetMinimumStandardErrorLevel(LogLevel level);

  // The current call stack as text, one frame a line, innermost first (this call excluded).
  static std::string CallStack(int skipFrames = 0);
};

}  // namespace engine
