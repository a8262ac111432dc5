#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "engine/core/LogSink.h"

namespace engine {

// Appends log lines to a file, flushed per line so a crash loses nothing already logged.
class FileLogSink final : public LogSink {
 public:
  explicit FileLogSink(const std::filesystem::path& path);
  ~FileLogSink() override;
  FileLogSink(const FileLogSink&) = delete;
  FileLogSink& operator=(const FileLogSink&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  void Write(LogLevel level, std::string_view message) override;

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace engine
