/*
 * Reads this process's memory figures from the kernel's status text. ResidentKb and PeakKb each
 * read the whole file afresh and pass it to FieldKb, which finds one field and checks its form. A
 * file that cannot be opened gives the same empty result as a missing field.
 */
#include "tools/soak/ProcessMemory.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::optional<int64_t> StatusField(std::string_view field) {
  std::ifstream in("/proc/self/status");
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return ProcessMemory::FieldKb(text.str(), field);
}

}  // namespace

std::optional<int64_t> ProcessMemory::ResidentKb() {
  return StatusField("VmRSS");
}

std::optional<int64_t> ProcessMemory::PeakKb() {
  return StatusField("VmHWM");
}

bool ProcessMemory::ResetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  // The write is buffered, so a refusal shows in the stream only after the flush.
  out.flush();
  return static_cast<bool>(out);
}

std::optional<int64_t> ProcessMemory::FieldKb(std::string_view status, std::string_view field) {
  // Lines read "VmRSS:\t  123456 kB".
  for (size_t start = 0; start < status.size();) {
    size_t end = status.find('\n', start);
    if (end == std::string_view::npos) end = status.size();
    std::string_view line = status.substr(start, end - start);
    start = end + 1;
    // The colon test keeps "VmRSS" from matching a longer name.
    if (line.size() <= field.size() || line.substr(0, field.size()) != field ||
        line[field.size()] != ':')
      continue;
    line.remove_prefix(field.size() + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    int64_t kb = 0;
    const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), kb);
    if (error != std::errc() || rest == line.data()) return std::nullopt;
    std::string_view unit(rest, static_cast<size_t>(line.data() + line.size() - rest));
    // After 123456 the rest must be exactly " kB".
    if (unit != " kB") return std::nullopt;
    return kb;
  }
  return std::nullopt;
}
