#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {
class Button;
class Component;
class Image;
class RectTransform;
class Slider;
class Text;
class Toggle;
class Transform;
}  // namespace engine

// The game's look for UI controls: one flat palette, large type, controls sized for thumbs on a
// 1080 × 1920 canvas. Positions are centre offsets from the parent's centre, y up.
namespace GameLook {

inline constexpr engine::Color kInk{0.07f, 0.08f, 0.12f, 1};             // dark text on light
inline constexpr engine::Color kPaper{0.96f, 0.96f, 0.98f, 1};           // light text
inline constexpr engine::Color kBackdrop{0.06f, 0.07f, 0.11f, 0.94f};    // full-screen panels
inline constexpr engine::Color kOpaqueBackdrop{0.06f, 0.07f, 0.11f, 1};  // nothing shows through
inline constexpr engine::Color kCard{0.14f, 0.16f, 0.23f, 1};
inline constexpr engine::Color kAccent{1.0f, 0.62f, 0.2f, 1};   // the main action
inline constexpr engine::Color kFinger{0.21f, 0.84f, 0.6f, 1};  // the finger's mint
inline constexpr engine::Color kToe{0.27f, 0.72f, 0.94f, 1};    // the toe's sky blue
inline constexpr engine::Color kQuiet{0.27f, 0.31f, 0.42f, 1};  // secondary actions
inline constexpr engine::Color kMuted{0.62f, 0.66f, 0.76f, 1};  // captions

enum class ButtonKind { Primary, Secondary, Finger, Toe };

engine::Text& Label(engine::Transform& parent, std::string name, std::string text,
                    engine::Vec2 position, engine::Vec2 size, int fontSize,
                    engine::Color color = kPaper);

engine::Button& Button(engine::Transform& parent, std::string name, std::string label,
                       engine::Vec2 position, engine::Vec2 size = {520, 150},
                       ButtonKind kind = ButtonKind::Primary);

// The label of a button made by Button (its child "Text"), or null.
engine::Text* Caption(engine::Button& button);

// A SHARE and a RATE button ("Share", "Rate") of `size`, centred `dx` left and right of the
// middle at height `y`, calling the manager's Share and RateUs.
void AddShareAndRate(engine::Transform& parent, engine::Component& manager, float y,
                     engine::Vec2 size, float dx);

// A full-screen backdrop; it takes presses so nothing under the panel reacts.
engine::Image& Backdrop(engine::Transform& parent, std::string name,
                        engine::Color color = kBackdrop);

// A caption on the left, the slider across the middle and its value label on the right.
struct SliderRow {
  engine::Slider* slider;
  engine::Text* value;
};
SliderRow Slider(engine::Transform& parent, std::string name, std::string caption, float y,
                 float minValue, float maxValue, float value, bool wholeNumbers);

engine::Toggle& Switch(engine::Transform& parent, std::string name, std::string caption, float y,
                       bool isOn);

// A bar that fills from the left: the returned picture's fillAmount is the fraction shown.
engine::Image& Bar(engine::Transform& parent, std::string name, engine::Vec2 position,
                   engine::Vec2 size, engine::Color fill);

}  // namespace GameLook
