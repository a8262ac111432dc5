#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "engine/core/LogSink.h"

namespace engine {

// Appends log lines to a file, flushed per line so a crash loses nothing already logged. The
// first line that cannot be written (a full disk) is told once on standard error.
class FileLogSink final : public LogSink {
 public:
  explicit FileLogSink(const std::filesystem::path& path);
  ~FileLogSink() override;
  FileLogSink(const FileLogSink&) = delete;
  FileLogSink& operator=(const FileLogSink&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  void Write(LogLevel level, std::string_view message) override;

 private:
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace engine
