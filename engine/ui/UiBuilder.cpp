/*
 * Assembles UI objects from plain rectangles: each control is a root rectangle, child rectangles
 * for its parts, and components whose references are wired to those parts at the end. CreateRect
 * makes the objects below a canvas, directly or through Stretched and CreateImage, so position and
 * size follow one convention. Part sizes are fractions of the control's height, which keeps
 * proportions when a caller passes another size. The references returned are to components owned
 * by the new objects.
 */
#include "engine/ui/UiBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

// Shared by the controls: kLight for surfaces that take a press, kFill for the slider's fill and
// the check mark.
constexpr Color kLight{0.93f, 0.93f, 0.93f, 1};
constexpr Color kTrack{0.25f, 0.27f, 0.32f, 1};
constexpr Color kFill{0.25f, 0.62f, 0.95f, 1};
constexpr Color kInk{0.12f, 0.12f, 0.14f, 1};

RectTransform& Stretched(Transform& parent, std::string name, Vec2 inset = {}) {
  RectTransform& rt = UiBuilder::CreateRect(parent, std::move(name));
  rt.Stretch();
  // The inset counts on both sides, hence the factor of two: an inset of {0, 12.5} gives a
  // sizeDelta of {0, -25}, a rectangle 25 units lower than its parent. It is written after
  // Stretch() so that it has the last word.
  rt.sizeDelta = inset * -2;
  return rt;
}

}  // namespace

Canvas& UiBuilder::CreateCanvas(Engine& engine, std::string name, int sortingOrder) {
  GameObject& object = engine.CreateObject(std::move(name));
  object.AddComponent<RectTransform>();
  object.AddComponent<CanvasScaler>();
  auto& canvas = object.AddComponent<Canvas>();
  canvas.sortingOrder = sortingOrder;
  return canvas;
}

RectTransform& UiBuilder::CreateRect(Transform& parent, std::string name, Vec2 position,
                                     Vec2 size) {
  GameObject& object = parent.engine().CreateObject(std::move(name), parent);
  auto& rt = object.AddComponent<RectTransform>();
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return rt;
}

Image& UiBuilder::CreateImage(Transform& parent, std::string name, Vec2 position, Vec2 size,
                              Color color, std::shared_ptr<Sprite> sprite) {
  RectTransform& rt = CreateRect(parent, std::move(name), position, size);
  auto& image = rt.gameObject().AddComponent<Image>();
  image.color = color;
  image.sprite = std::move(sprite);
  return image;
}

Image& UiBuilder::CreatePanel(Transform& parent, std::string name, Color color) {
  RectTransform& rt = Stretched(parent, std::move(name));
  auto& image = rt.gameObject().AddComponent<Image>();
  image.color = color;
  return image;
}

Text& UiBuilder::CreateText(Transform& parent, std::string name, std::string text, Vec2 position,
                            Vec2 size, int fontSize, TextAnchor alignment) {
  RectTransform& rt = CreateRect(parent, std::move(name), position, size);
  auto& label = rt.gameObject().AddComponent<Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.alignment = alignment;
  return label;
}

Button& UiBuilder::CreateButton(Transform& parent, std::string name, std::string label,
                                Vec2 position, Vec2 size) {
  Image& box = CreateImage(parent, std::move(name), position, size, kLight);
  auto& button = box.gameObject().AddComponent<Button>();
  button.targetGraphic = &box;
  RectTransform& area = Stretched(box.transform(), "Text");
  auto& text = area.gameObject().AddComponent<Text>();
  text.text = std::move(label);
  // A height of 120 gives a font size of 54; the cast drops the fraction.
  text.fontSize = static_cast<int>(size.y * 0.45f);
  text.alignment = TextAnchor::MiddleCenter;
  text.color = kInk;
  // The label covers the whole box, so as a raycast target it would be hit in place of the
  // button's own image.
  text.raycastTarget = false;
  return button;
}

Slider& UiBuilder::CreateSlider(Transform& parent, std::string name, Vec2 position, Vec2 size,
                                float minValue, float maxValue, float value) {
  RectTransform& root = CreateRect(parent, std::move(name), position, size);
  auto& slider = root.gameObject().AddComponent<Slider>();
  // For a height of 50 the inset is 12.5 above and below, leaving a bar 25 high. The fill area
  // uses the same inset so that the two line up.
  RectTransform& background = Stretched(root.transform(), "Background", {0, size.y * 0.25f});
  background.gameObject().AddComponent<Image>().color = kTrack;

  RectTransform& fillArea = Stretched(root.transform(), "Fill Area", {0, size.y * 0.25f});
  RectTransform& fill = Stretched(fillArea.transform(), "Fill");
  fill.gameObject().AddComponent<Image>().color = kFill;

  RectTransform& handleArea = Stretched(root.transform(), "Handle Slide Area");
  RectTransform& handle = CreateRect(handleArea.transform(), "Handle");
  // Anchored to the full height of the area but to a single x, so sizeDelta.x is the real width: a
  // knob as wide as the slider is high.
  handle.anchorMin = {0, 0};
  handle.anchorMax = {0, 1};
  handle.sizeDelta = {size.y, 0};
  auto& knob = handle.gameObject().AddComponent<Image>();
  knob.color = kLight;

  slider.fillRect = &fill;
  slider.handleRect = &handle;
  slider.targetGraphic = &knob;
  // The limits go in before the value, so the value meets the final range and not the default one.
  slider.SetMinValue(minValue);
  slider.SetMaxValue(maxValue);
  slider.SetValueWithoutNotify(value);
  slider.UpdateVisuals();
  return slider;
}

Toggle& UiBuilder::CreateToggle(Transform& parent, std::string name, std::string label,
                                Vec2 position, bool isOn, Vec2 size) {
  RectTransform& root = CreateRect(parent, std::move(name), position, size);
  auto& toggle = root.gameObject().AddComponent<Toggle>();

  RectTransform& box = CreateRect(root.transform(), "Background");
  // Anchor and pivot both sit at the middle of the left edge, so the square box lies flush with
  // that edge whatever the toggle's width.
  box.anchorMin = box.anchorMax = {0, 0.5f};
  box.pivot = {0, 0.5f};
  box.sizeDelta = {size.y, size.y};
  auto& boxImage = box.gameObject().AddComponent<Image>();
  boxImage.color = kLight;

  // For a height of 70 the inset is 14 on each side, so the mark is 42 wide in a box of 70.
  RectTransform& markRect = Stretched(box.transform(), "Checkmark", {size.y * 0.2f, size.y * 0.2f});
  auto& mark = markRect.gameObject().AddComponent<Image>();
  mark.color = kFill;

  RectTransform& labelRect = Stretched(root.transform(), "Label");
  // Narrowing by 1.2 heights and shifting by half of that moves only the left edge. At 400 × 70
  // the label is 316 wide and its centre moves 42 to the right, so it runs from 84 to 400, 14
  // clear of the box.
  labelRect.anchoredPosition = {size.y * 0.6f, 0};
  labelRect.sizeDelta = {-size.y * 1.2f, 0};
  auto& text = labelRect.gameObject().AddComponent<Text>();
  text.text = std::move(label);
  text.fontSize = static_cast<int>(size.y * 0.6f);
  text.alignment = TextAnchor::MiddleLeft;
  text.color = Color::White();  // a press on the label flips the toggle too

  toggle.targetGraphic = &boxImage;
  toggle.graphic = &mark;
  // Set last, when the mark is already attached and can follow the state, and without a notice,
  // since building is not a change.
  toggle.SetIsOnWithoutNotify(isOn);
  return toggle;
}

}  // namespace engine
