#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/LogLevel.h"

namespace fuzz {

// Once per process: the parsers' warnings are expected for almost every input, so standard error
// keeps only what a sanitizer or libFuzzer says.
inline void QuietLog() {
  engine::Log::SetMinimumStandardErrorLevel(engine::LogLevel::Exception);
}

// A private temporary folder for targets that go through files, made once per process.
inline const std::filesystem::path& TempFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kb-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

// Stops the run with libFuzzer's crash report when a property the target checks is broken.
inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace fuzz
