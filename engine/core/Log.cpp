/*
 * Sends each log line to standard error and to the registered sinks, and implements two sinks: one
 * keeps lines in memory for tests, the other appends them to a file. Log::Write holds the
 * process-wide lock while it calls the sinks, so they receive lines one at a time and in the same
 * order. A sink must therefore not call Log from its own Write, as the mutex is not recursive.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/FileLogSink.h"
#include "engine/core/LogCapture.h"

namespace engine {

namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogSink*> sinks;
  bool standardError = true;
  LogLevel minimumStandardError = LogLevel::Info;
};

// Process-wide: there is one standard error and one log file, lines come from worker threads
// that have no engine, and sinks are called under the lock, so engines on two threads share it.
LogState& State() {
  // Built on first use, so code running during static initialisation can already log.
  static LogState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Exception:
      return "exception";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // Relies on LogLevel being declared least severe first: with a minimum of Warning, Info is
  // dropped while Error and Exception pass.
  if (state.standardError && level >= state.minimumStandardError) {
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                 message.data());
  }
  for (LogSink* sink : state.sinks) sink->Write(level, message);
}

void Log::AddSink(LogSink* sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // Duplicates are kept: a sink added twice gets each line twice, until RemoveSink erases both
  // entries.
  state.sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase(state.sinks, sink);
}

void Log::SetStandardErrorEnabled(bool enabled) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.standardError = enabled;
}

void Log::SetMinimumStandardErrorLevel(LogLevel level) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.minimumStandardError = level;
}

LogCapture::LogCapture(bool muteStandardError) : muted_(muteStandardError) {
  if (muted_) Log::SetStandardErrorEnabled(false);
  Log::AddSink(this);
}

LogCapture::~LogCapture() {
  // Waits for the log lock, so no other thread is still inside Write when lines_ is destroyed.
  Log::RemoveSink(this);
  if (muted_) Log::SetStandardErrorEnabled(true);
}

void LogCapture::Write(LogLevel level, std::string_view message) {
  // The log's lock covers only writers; this one also guards against a test reading lines_ while
  // another thread logs.
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(message)});
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<LogCapture::Line> LogCapture::Lines(LogLevel level) const {
  std::lock_guard lock(mutex_);
  std::vector<Line> out;
  for (const Line& line : lines_)
    if (line.level == level) out.push_back(line);
  return out;
}

// An empty fragment is found in any text, so the default counts every line at the level.
int LogCapture::Count(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& line) {
    return line.level == level && line.message.find(fragment) != std::string::npos;
  }));
}

bool LogCapture::Contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const Line& line) {
    return line.message.find(fragment) != std::string::npos;
  });
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

FileLogSink::FileLogSink(const std::filesystem::path& path) : path_(path) {
  // With an error code, a failure here does not throw; the fopen below then fails, and Write drops
  // its lines.
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  file_ = std::fopen(path.c_str(), "a");
}

FileLogSink::~FileLogSink() {
  if (file_) std::fclose(file_);
}

void FileLogSink::Write(LogLevel level, std::string_view message) {
  if (!file_) return;
  const int written = std::fprintf(file_, "[%s] %.*s\n", LogLevelName(level),
                                   static_cast<int>(message.size()), message.data());
  // Flushes line by line, so lines already logged survive a crash of the program. The flush comes
  // before the failed_ test, so it still runs after a failure was reported.
  if ((written < 0 || std::fflush(file_) != 0) && !failed_) {
    // Said once, on standard error itself: logging it would come back here. The lines go on to
    // standard error as before; the file may hold fewer.
    failed_ = true;
    // Copied first, since the fprintf below may change errno.
    const int error = errno;
    std::fprintf(stderr, "knucklebout: cannot write the log file %s (%s); its lines are lost\n",
                 path_.c_str(), std::strerror(error));
    std::clearerr(file_);
  }
}

}  // namespace engine
