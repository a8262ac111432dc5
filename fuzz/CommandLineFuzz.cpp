// The command line: arguments are the input split at NUL bytes. Every outcome is a parsed run or
// a usage answer (0 for help and version, 2 for a fault) with its one message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args = {"knucklebout"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (!current.empty()) args.push_back(current);
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  const CommandLine parsed = CommandLine::Parse(static_cast<int>(argv.size()), argv.data());
  if (parsed.exitCode) {
    fuzz::Check(*parsed.exitCode == 0 || *parsed.exitCode == 2, "an exit code other than 0 or 2");
    fuzz::Check(!parsed.message.empty(), "a usage answer without a message");
  } else {
    // At most five digits a side; the renderer's own limit is checked when the picture is made.
    fuzz::Check(parsed.screenshotWidth >= 1 && parsed.screenshotWidth <= 99999 &&
                    parsed.screenshotHeight >= 1 && parsed.screenshotHeight <= 99999,
                "a screenshot size out of range");
    fuzz::Check(parsed.frames >= 0 && parsed.matches >= 0, "a negative count");
  }
  return 0;
}
