#pragma once

#include <memory>
#include <string_view>

#include "engine/gui/GuiStyle.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace engine {

class Texture;

// The immediate-mode GUI, for a component's OnGUI (the engine calls it twice a frame:
// engine().guiPass() 0 is the layout pass, 1 the repaint pass; drawing calls only draw in the
// repaint pass, measuring works in both). It works on the current engine.
//
// RECTANGLES ARE SCREEN PIXELS WITH THE ORIGIN AT THE TOP LEFT, y growing downwards.
//
//   void OnGUI() override {
//     Gui::SetDepth(-1);                      // lower depths draw on top
//     Gui::SetColor({1, 1, 1, 0.5f});         // tints what follows in this pass
//     const Vec2 size = Gui::CalcSize(message, style);
//     const Rect box{20, 20, size.x, size.y};
//     Gui::DrawTexture(box, background);      // stretched over the box
//     Gui::Label(box, message, style);
//   }
struct Gui {
  static int depth();
  static void SetDepth(int depth);
  // Multiplied into everything drawn after it in this pass (labels: times their text colour).
  static Color color();
  static void SetColor(Color color);
  static GuiSkin& skin();

  static void Label(const Rect& rect, std::string_view text);
  static void Label(const Rect& rect, std::string_view text, const GuiStyle& style);
  static void DrawTexture(const Rect& rect, const std::shared_ptr<Texture>& texture);
  static Vec2 CalcSize(std::string_view text, const GuiStyle& style);
  // The height `text` takes wrapped at `width` pixels (at least the style's fixed height).
  static float CalcHeight(std::string_view text, const GuiStyle& style, float width);
};

}  // namespace engine
