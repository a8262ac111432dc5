/*
 * Creates UI controls in one shared style. Each function lets UiBuilder make the control, then
 * sets the colours, fonts and sizes of its parts, which are found by child name or path, so the
 * styling depends on the names UiBuilder gives them. No behaviour is attached here: callers get
 * the finished control back and connect it themselves.
 */
#include "scenes/UiKit.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/FloatText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBuilder.h"

using engine::Color;
using engine::UiBuilder;
using engine::Vec2;

namespace uikit {
namespace {

// Slider rows and switches share this width and are both placed at x 0, so their edges line up.
// The two widths below divide the slider row only.
constexpr float kRowWidth = 960;
constexpr float kCaptionWidth = 420;
constexpr float kValueWidth = 140;

// Gives null both when the path leads nowhere and when the object there has no Image; callers then
// skip that part's colour.
engine::Image* ImageAt(engine::Transform& root, std::string_view path) {
  engine::Transform* t = root.Find(path);
  return t ? t->gameObject().GetComponent<engine::Image>() : nullptr;
}

}  // namespace

// Labels are left out of hit tests, so one lying over a control does not take its taps.
engine::Text& Label(engine::Transform& parent, std::string name, std::string text, Vec2 position,
                    Vec2 size, int fontSize, Color color) {
  engine::Text& label =
      UiBuilder::CreateText(parent, std::move(name), std::move(text), position, size, fontSize);
  label.color = color;
  label.raycastTarget = false;
  // Big digits are taller than their line box; a label never hides what it says.
  label.verticalOverflow = engine::VerticalWrapMode::Overflow;
  return label;
}

// Null when the button has no "Text" child. Button below uses the result unchecked, relying on
// CreateButton to make that child.
engine::Text* Caption(engine::Button& button) {
  engine::Transform* label = button.transform().Find("Text");
  return label ? label->gameObject().GetComponent<engine::Text>() : nullptr;
}

engine::Button& Button(engine::Transform& parent, std::string name, std::string label,
                       Vec2 position, Vec2 size, ButtonKind kind) {
  engine::Button& button =
      UiBuilder::CreateButton(parent, std::move(name), std::move(label), position, size);
  auto* box = button.gameObject().GetComponent<engine::Image>();
  engine::Text* text = Caption(button);
  // There is no default case: a new kind keeps the builder's colours until it gets a case here.
  switch (kind) {
    case ButtonKind::Primary:
      box->color = kAccent;
      text->color = kInk;
      break;
    case ButtonKind::Secondary:
      box->color = kQuiet;
      text->color = kPaper;
      break;
    case ButtonKind::Finger:
      box->color = kFinger;
      text->color = kInk;
      break;
    case ButtonKind::Toe:
      box->color = kToe;
      text->color = kInk;
      break;
  }
  // 40 % of the height, smaller when the caption would not fit in 90 % of the width (bold
  // capitals run about 0.75 of the font size each).
  const float fits =
      0.9f * size.x / (0.75f * static_cast<float>(std::max<size_t>(1, text->text.size())));
  // For 12 letters on a 300 by 150 button, the height allows 60 and the width 270 / 9 = 30, so 30
  // is used. An empty caption counts as one letter, which avoids dividing by zero. The size is not
  // worked out again if the caption changes later.
  text->fontSize = static_cast<int>(std::min(size.y * 0.4f, fits));
  text->fontStyle = engine::FontStyle::Bold;
  text->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  text->verticalOverflow = engine::VerticalWrapMode::Overflow;
  return button;
}

engine::Image& Backdrop(engine::Transform& parent, std::string name, Color color) {
  return UiBuilder::CreatePanel(parent, std::move(name), color);
}

SliderRow Slider(engine::Transform& parent, std::string name, std::string caption, float y,
                 float minValue, float maxValue, float value, bool wholeNumbers) {
  // The name is copied here and moved only into the slider below, so this must come first.
  engine::RectTransform& row =
      UiBuilder::CreateRect(parent, name + "Row", {0, y}, {kRowWidth, 100});
  Label(row.transform(), "Caption", std::move(caption), {-kRowWidth / 2 + kCaptionWidth / 2, 0},
        {kCaptionWidth, 100}, 40, kMuted)
      .alignment = engine::TextAnchor::MiddleLeft;
  // 960 - 420 - 140 - 40 leaves 360. The track's centre is then at -480 + 420 + 20 + 180 = 140,
  // with a gap of 20 on either side.
  const float trackWidth = kRowWidth - kCaptionWidth - kValueWidth - 40;
  engine::Slider& slider = UiBuilder::CreateSlider(
      row.transform(), std::move(name), {-kRowWidth / 2 + kCaptionWidth + 20 + trackWidth / 2, 0},
      {trackWidth, 70}, minValue, maxValue, minValue);
  // The whole-number rule is set before the value so that it applies to it. The label below reads
  // the value back from the slider, not from the argument.
  slider.SetWholeNumbers(wholeNumbers);
  slider.SetValueWithoutNotify(value);
  if (auto* track = ImageAt(slider.transform(), "Background")) track->color = kQuiet;
  if (auto* fill = ImageAt(slider.transform(), "Fill Area/Fill")) fill->color = kAccent;
  if (auto* handle = ImageAt(slider.transform(), "Handle Slide Area/Handle"))
    handle->color = kPaper;
  // Until the first change notice the label shows the value the slider starts with.
  engine::Text& shown = Label(row.transform(), "Value", engine::FloatToText(slider.value()),
                              {kRowWidth / 2 - kValueWidth / 2, 0}, {kValueWidth, 100}, 44);
  shown.alignment = engine::TextAnchor::MiddleRight;
  shown.fontStyle = engine::FontStyle::Bold;
  // Nothing links the two: the caller has to update the label when the slider moves.
  return {&slider, &shown};
}

engine::Toggle& Switch(engine::Transform& parent, std::string name, std::string caption, float y,
                       bool isOn) {
  engine::Toggle& toggle = UiBuilder::CreateToggle(parent, std::move(name), std::move(caption),
                                                   {0, y}, isOn, {kRowWidth, 90});
  if (auto* box = ImageAt(toggle.transform(), "Background")) box->color = kQuiet;
  if (auto* mark = ImageAt(toggle.transform(), "Background/Checkmark")) mark->color = kAccent;
  if (engine::Transform* label = toggle.transform().Find("Label")) {
    auto* text = label->gameObject().GetComponent<engine::Text>();
    text->color = kMuted;
    text->fontSize = 40;
  }
  return toggle;
}

// Returns the inner fill, not the dark backing, which is its parent. The fill is 12 smaller each
// way, leaving a border of 6: a 300 by 40 bar has a 288 by 28 fill.
engine::Image& Bar(engine::Transform& parent, std::string name, Vec2 position, Vec2 size,
                   Color fill) {
  engine::Image& back =
      UiBuilder::CreateImage(parent, std::move(name), position, size, Color(0, 0, 0, 0.45f));
  back.raycastTarget = false;
  engine::Image& bar =
      UiBuilder::CreateImage(back.transform(), "Fill", {}, {size.x - 12, size.y - 12}, fill);
  bar.type = engine::ImageType::Filled;
  bar.raycastTarget = false;
  return bar;
}

}  // namespace uikit
