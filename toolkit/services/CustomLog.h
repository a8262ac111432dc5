#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "toolkit/services/DebugProperties.h"

namespace DIvade {

// What the log calls take as message parts: anything that reads as a string_view.
template <class T>
concept LogText = std::is_convertible_v<const T&, std::string_view>;

// One named log channel over a DebugProperties record, which it reads but does not own (the
// DebugData asset does; it lives for the run).
class CustomLog {
 public:
  explicit CustomLog(const DebugProperties& debugProperties) : debugProperties(&debugProperties) {}

  // One info line: "<title_header>: <title><msgs...>", nothing between the title and the
  // messages; dropped when the channel is switched off.
  template <LogText... Msgs>
  void Log(std::string_view title, const Msgs&... msgs) const {
    if (!debugProperties->debug) return;
    std::string line;
    line.reserve(debugProperties->title_header.size() + 2 + title.size());
    line += debugProperties->title_header;
    line += ": ";
    line += title;
    (line.append(std::string_view(msgs)), ...);
    Write(line);
  }

  const DebugProperties& properties() const { return *debugProperties; }

 private:
  static void Write(std::string_view line);

  const DebugProperties* debugProperties;
};

}  // namespace DIvade
