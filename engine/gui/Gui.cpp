/*
 * Passes the static GUI calls on to the GuiSystem of the current engine, which holds the depth,
 * tint, skin and recorded drawing; nothing is stored here.
 */
#include "engine/gui/Gui.h"

#include "engine/core/Engine.h"
#include "engine/gui/GuiSystem.h"

namespace engine {

namespace {

// Looked up anew on each call, so the calls follow a change of current engine.
GuiSystem& Current() {
  return GuiSystem::Of(Engine::Current());
}

}  // namespace

int Gui::depth() {
  return Current().depth();
}

void Gui::SetDepth(int depth) {
  Current().SetDepth(depth);
}

Color Gui::color() {
  return Current().color();
}

void Gui::SetColor(Color color) {
  Current().SetColor(color);
}

GuiSkin& Gui::skin() {
  return Current().skin();
}

// Reads the style from the live skin, so a change made through skin().label shows in later labels
// that name no style.
void Gui::Label(const Rect& rect, std::string_view text) {
  GuiSystem& gui = Current();
  gui.Label(rect, text, gui.skin().label);
}

void Gui::Label(const Rect& rect, std::string_view text, const GuiStyle& style) {
  Current().Label(rect, text, style);
}

void Gui::DrawTexture(const Rect& rect, const std::shared_ptr<Texture>& texture) {
  Current().DrawTexture(rect, texture);
}

Vec2 Gui::CalcSize(std::string_view text, const GuiStyle& style) {
  return Current().CalcSize(text, style);
}

float Gui::CalcHeight(std::string_view text, const GuiStyle& style, float width) {
  return Current().CalcHeight(text, style, width);
}

Vec2 GuiStyle::CalcSize(std::string_view text) const {
  return Gui::CalcSize(text, *this);
}

}  // namespace engine
