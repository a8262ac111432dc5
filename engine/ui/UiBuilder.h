#pragma once

#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/Sprite.h"
#include "engine/ui/TextTypes.h"

namespace engine {

class Button;
class Canvas;
class Engine;
class Image;
class RectTransform;
class Slider;
class Text;
class Toggle;
class Transform;

// Ready-made UI objects with their usual parts, for scenes and tests. Positions are the pivot's
// (the centre's) offset from the centre of the parent, sizes are in canvas units. A panel with a
// button that calls a named operation:
//
//   Canvas& canvas = UiBuilder::CreateCanvas(engine);
//   Image& panel = UiBuilder::CreatePanel(canvas.transform(), "Home", {0, 0, 0, 0.5f});
//   Button& play = UiBuilder::CreateButton(panel.transform(), "Play", "PLAY", {0, -300});
//   play.onClickCalls.push_back(PersistentCall::To(homeScreen, "OnPlayButtonPressed"));
struct UiBuilder {
  // A screen-overlay canvas (a root object of the active scene) scaled from the 1080 × 1920
  // reference by width.
  static Canvas& CreateCanvas(Engine& engine, std::string name = "Canvas", int sortingOrder = 0);
  // An empty rectangle.
  static RectTransform& CreateRect(Transform& parent, std::string name, Vec2 position = {},
                                   Vec2 size = {100, 100});
  static Image& CreateImage(Transform& parent, std::string name, Vec2 position, Vec2 size,
                            Color color = Color::White(), std::shared_ptr<Sprite> sprite = nullptr);
  // A picture filling its parent.
  static Image& CreatePanel(Transform& parent, std::string name, Color color);
  static Text& CreateText(Transform& parent, std::string name, std::string text, Vec2 position,
                          Vec2 size, int fontSize = 40,
                          TextAnchor alignment = TextAnchor::MiddleCenter);
  // A light box (the button's Image) with a centred label child named "Text".
  static Button& CreateButton(Transform& parent, std::string name, std::string label, Vec2 position,
                              Vec2 size = {400, 120});
  // A track ("Background"), a fill ("Fill Area/Fill") and a handle ("Handle Slide Area/Handle").
  static Slider& CreateSlider(Transform& parent, std::string name, Vec2 position,
                              Vec2 size = {600, 50}, float minValue = 0, float maxValue = 1,
                              float value = 0);
  // A box ("Background") with a check mark ("Background/Checkmark") and a label ("Label").
  static Toggle& CreateToggle(Transform& parent, std::string name, std::string label, Vec2 position,
                              bool isOn = true, Vec2 size = {400, 70});
};

}  // namespace engine
