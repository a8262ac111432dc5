#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The program's settings, parsed from its arguments.
struct CommandLine {
  bool headless = false;
  int frames = 0;  // frames to run headless
  std::optional<uint64_t> seed;
  std::string dataDir;  // empty: the default user data folder

  // Set when the program stops at once: 0 after help or version (message for standard output),
  // 2 for a usage fault (message is the one line for standard error, newline included).
  std::optional<int> exitCode;
  std::string message;

  static CommandLine Parse(int argc, const char* const* argv);
};
