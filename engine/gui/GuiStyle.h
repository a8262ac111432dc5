#pragma once

#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/ui/TextTypes.h"

namespace engine {

struct GuiStyleState {
  Color textColor{0.9f, 0.9f, 0.9f, 1};
};

// How the immediate-mode GUI sets a label. Sizes in screen pixels.
struct GuiStyle {
  static constexpr int kDefaultFontSize = 13;

  std::string font;  // a FontLibrary name; empty: the default font
  int fontSize = 0;  // 0: kDefaultFontSize
  // Above 0: the height GuiSystem::CalcSize gives, whatever the text.
  float fixedHeight = 0;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  bool wordWrap = false;
  GuiStyleState normal;
};

// The GUI's default styles (GuiSystem::skin()).
struct GuiSkin {
  GuiStyle label;
};

}  // namespace engine
