#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// This process's resident memory, from /proc/self/status (Linux). Sizes in kibibytes.
class ProcessMemory {
 public:
  // VmRSS: resident now.
  static std::optional<int64_t> ResidentKb();
  // VmHWM: the highest resident size since the start or the last ResetPeak.
  static std::optional<int64_t> PeakKb();
  // Starts VmHWM afresh from the current size (writes 5 to /proc/self/clear_refs, Linux 4.0 and
  // later); false when the kernel refuses it.
  static bool ResetPeak();

  // The kibibytes of `field` ("VmRSS") in the text of a status file, or nothing.
  static std::optional<int64_t> FieldKb(std::string_view status, std::string_view field);
};
