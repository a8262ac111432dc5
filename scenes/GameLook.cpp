#include "scenes/GameLook.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/FloatText.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBuilder.h"
#include "scenes/ButtonMotion.h"

using engine::Color;
using engine::UiBuilder;
using engine::Vec2;

namespace GameLook {
namespace {

constexpr float kRowWidth = 960;
constexpr float kCaptionWidth = 420;
constexpr float kValueWidth = 140;
// The button face: its border (the rounded corners and the lip) in its own pixels, and how far
// above the middle its face's centre sits, at its own height of 150.
constexpr float kFaceBorder = 52;
constexpr float kLipLift = 6;

engine::Image* ImageAt(engine::Transform& root, std::string_view path) {
  engine::Transform* t = root.Find(path);
  return t ? t->gameObject().GetComponent<engine::Image>() : nullptr;
}

}  // namespace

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

void AddShareAndRate(engine::Transform& parent, engine::Component& manager, float y, Vec2 size,
                     float dx) {
  const struct {
    const char* name;
    const char* label;
    float x;
    const char* operation;
  } buttons[] = {{"Share", "SHARE", -dx, "Share"}, {"Rate", "RATE", dx, "RateUs"}};
  for (const auto& b : buttons) {
    engine::Button& button = Button(parent, b.name, b.label, {b.x, y}, size, ButtonKind::Secondary);
    if (engine::Text* caption = Caption(button)) caption->fontSize = 44;
    button.onClickCalls.push_back(engine::PersistentCall::To(manager, b.operation));
  }
}

engine::Text* Caption(engine::Button& button) {
  engine::Transform* label = button.transform().Find("Text");
  return label ? label->gameObject().GetComponent<engine::Text>() : nullptr;
}

engine::Button& Button(engine::Transform& parent, std::string name, std::string label,
                       Vec2 position, Vec2 size, ButtonKind kind) {
  engine::Button& button =
      UiBuilder::CreateButton(parent, std::move(name), std::move(label), position, size);
  auto* box = button.gameObject().GetComponent<engine::Image>();
  // One rounded face for every button, tinted with its colour; sliced, so its corners and its
  // lip keep their size at any button size.
  box->sprite = engine::SpriteLibrary::Of(parent.engine()).Load("ui/button_face");
  box->type = engine::ImageType::Sliced;
  box->sliceBorder = kFaceBorder;
  button.colors.pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
  button.gameObject().AddComponent<ButtonMotion>();
  engine::Text* text = Caption(button);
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
  text->fontSize = static_cast<int>(std::min(size.y * 0.4f, fits));
  text->fontStyle = engine::FontStyle::Bold;
  text->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  text->verticalOverflow = engine::VerticalWrapMode::Overflow;
  // Then measured: the caption keeps clear of the face's rounded ends, 0.3 of its height (at
  // most a sixth of its width) each side.
  const float room = size.x - 2 * std::min(0.3f * size.y, size.x / 6);
  while (text->fontSize > 12 && text->preferredWidth() > room) --text->fontSize;
  // Centred on the face, above its lip.
  text->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition = {
      0, kLipLift * std::min(1.0f, size.y / 150)};
  return button;
}

engine::Image& Backdrop(engine::Transform& parent, std::string name, Color color) {
  return UiBuilder::CreatePanel(parent, std::move(name), color);
}

SliderRow Slider(engine::Transform& parent, std::string name, std::string caption, float y,
                 float minValue, float maxValue, float value, bool wholeNumbers) {
  engine::RectTransform& row =
      UiBuilder::CreateRect(parent, name + "Row", {0, y}, {kRowWidth, 100});
  Label(row.transform(), "Caption", std::move(caption), {-kRowWidth / 2 + kCaptionWidth / 2, 0},
        {kCaptionWidth, 100}, 40, kMuted)
      .alignment = engine::TextAnchor::MiddleLeft;
  const float trackWidth = kRowWidth - kCaptionWidth - kValueWidth - 40;
  engine::Slider& slider = UiBuilder::CreateSlider(
      row.transform(), std::move(name), {-kRowWidth / 2 + kCaptionWidth + 20 + trackWidth / 2, 0},
      {trackWidth, 70}, minValue, maxValue, minValue);
  slider.SetWholeNumbers(wholeNumbers);
  slider.SetValueWithoutNotify(value);
  // The rounded track and fill (sliced: the fill keeps round ends at any value) and the knob.
  for (auto [path, sprite] : {std::pair{"Background", "ui/slider_track"},
                              std::pair{"Fill Area/Fill", "ui/slider_fill"}}) {
    if (auto* image = ImageAt(slider.transform(), path)) {
      image->sprite = engine::SpriteLibrary::Of(parent.engine()).Load(sprite);
      image->color = Color::White();
      image->type = engine::ImageType::Sliced;
      image->sliceBorder = 18;
    }
  }
  if (auto* handle = ImageAt(slider.transform(), "Handle Slide Area/Handle")) {
    handle->sprite = engine::SpriteLibrary::Of(parent.engine()).Load("ui/slider_handle");
    handle->color = Color::White();
  }
  // Until the first change notice the label shows the value the slider starts with.
  engine::Text& shown = Label(row.transform(), "Value", engine::FloatToText(slider.value()),
                              {kRowWidth / 2 - kValueWidth / 2, 0}, {kValueWidth, 100}, 44);
  shown.alignment = engine::TextAnchor::MiddleRight;
  shown.fontStyle = engine::FontStyle::Bold;
  return {&slider, &shown};
}

engine::Toggle& Switch(engine::Transform& parent, std::string name, std::string caption, float y,
                       bool isOn) {
  engine::Toggle& toggle = UiBuilder::CreateToggle(parent, std::move(name), std::move(caption),
                                                   {0, y}, isOn, {kRowWidth, 90});
  // A pill switch: the off face, and the on face drawn over it while on.
  constexpr Vec2 kSwitchSize{170, 86};
  constexpr float kGap = 24;
  if (auto* box = ImageAt(toggle.transform(), "Background")) {
    box->sprite = engine::SpriteLibrary::Of(parent.engine()).Load("ui/switch_off");
    box->color = Color::White();
    box->GetComponent<engine::RectTransform>()->sizeDelta = kSwitchSize;
  }
  if (auto* mark = ImageAt(toggle.transform(), "Background/Checkmark")) {
    mark->sprite = engine::SpriteLibrary::Of(parent.engine()).Load("ui/switch_on");
    mark->color = Color::White();
    auto* rect = mark->GetComponent<engine::RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    rect->anchoredPosition = {0, 0};
  }
  if (engine::Transform* label = toggle.transform().Find("Label")) {
    auto* text = label->gameObject().GetComponent<engine::Text>();
    text->color = kMuted;
    text->fontSize = 40;
    auto* rect = label->gameObject().GetComponent<engine::RectTransform>();
    rect->anchoredPosition = {(kSwitchSize.x + kGap) / 2, 0};
    rect->sizeDelta = {-(kSwitchSize.x + kGap), 0};
  }
  return toggle;
}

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

}  // namespace GameLook
