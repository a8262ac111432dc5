#include "toolkit/services/DebugProperties.h"

#include <cstdio>

namespace DIvade {

std::string DebugProperties::debugColorHex() const {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", debugColor.r, debugColor.g, debugColor.b);
  return text;
}

void DebugProperties::Fields(engine::FieldVisitor& v) {
  v("debug", debug);
  v("fontSize", fontSize);
  v("title_header", title_header);
  // Stored as 0..1 channels; 8-bit values survive the round trip exactly.
  engine::Color color = debugColor;
  v("debugColor", color);
  debugColor = engine::Color32(color);
}

}  // namespace DIvade
