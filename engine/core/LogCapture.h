#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LogSink.h"

namespace engine {

// Records log lines while it lives, so tests can assert on what was logged.
class LogCapture final : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string message;
  };

  explicit LogCapture(bool muteStandardError = true);
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void Write(LogLevel level, std::string_view message) override;

  std::vector<Line> Lines() const;
  std::vector<Line> Lines(LogLevel level) const;
  // Number of lines at `level` whose text contains `fragment`.
  int Count(LogLevel level, std::string_view fragment = {}) const;
  bool Contains(std::string_view fragment) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  bool muted_;
};

}  // namespace engine
