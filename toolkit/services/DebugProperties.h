#pragma once

#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/math/Color32.h"

namespace DIvade {

// One log channel's settings, kept inside the DebugData asset (a record per channel).
class DebugProperties {
 public:
  // The channel switch: false silences CustomLog::Log.
  bool debug = true;
  // Size meant for rich-text log lines; not used in output.
  std::string fontSize = "10";
  // Put in front of every line of the channel.
  std::string title_header = "Plinkcrate";

  // The channel colour as "#RRGGBB" (upper-case hex, alpha left out).
  std::string debugColorHex() const;

  // "debugColor" is read and written here only: the asset sets it.
  void Fields(engine::FieldVisitor& v);

 private:
  engine::Color32 debugColor{0, 0, 0, 0};
};

}  // namespace DIvade
