#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/LogLevel.h"

namespace fuzz {

// Once per process: the parsers' warnings are expected for almost every input, so standard error
// keeps only what a sanitizer or libFuzzer says.
inline void QuietLog() {
  engine::Log::SetMinimumStandardErrorLevel(engine::LogLevel::Exception);
}

// A private temporary folder for targets that go through files, made once per process. In
// memory (/dev/shm) where the system has it: the atomic writes sync every file, which on a disk
// costs milliseconds an input.
inline const std::filesystem::path& TempFolder() {
  static const std::filesystem::path folder = [] {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "kb-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  // Removed when the run ends normally (a crash leaves it, with what the input wrote). Registered
  // once `folder` is made, so it runs before `folder` is destroyed.
  static const bool removedAtExit = [] {
    return std::atexit([] {
             std::error_code ignored;
             std::filesystem::remove_all(folder, ignored);
           }) == 0;
  }();
  (void)removedAtExit;
  return folder;
}

// Stops the run with libFuzzer's crash report when a property the target checks is broken.
inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace fuzz
