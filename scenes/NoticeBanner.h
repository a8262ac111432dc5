#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"

namespace engine {
class Engine;
class Image;
class Text;
}  // namespace engine

// A short notice for the player (a screenshot saved, no sound device): large light text on a
// dark rounded pill, over everything of the scene at a height the scene chose clear of its
// buttons, shown for a few seconds and then faded out. The newest notice replaces the one showing.
// Real time: it also runs down while the game is paused.
class NoticeBanner : public engine::Component {
 public:
  engine::Ref<engine::GameObject> pill;
  engine::Ref<engine::Image> back;
  engine::Ref<engine::Text> label;
  // While `playPanel` shows (the match's HUD), the pill moves to `playPlace` at `playSize` with
  // smaller text that may wrap, off the field and clear of the HUD; elsewhere it is where it was
  // built. Canvas units.
  engine::Ref<engine::GameObject> playPanel;
  engine::Vec2 playPlace;
  engine::Vec2 playSize;
  int32_t playFontSize = 28;
  static constexpr float kSeconds = 2.5f;

  // Shows `text` on the scene's banner for `seconds`; false when the scene has none.
  static bool Show(engine::Engine& engine, std::string text, float seconds = kSeconds);
  void Display(std::string text, float seconds = kSeconds);
  bool showing() const { return left_ > 0; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void LateUpdate() override;

 private:
  void Place();

  float left_ = 0;
  bool placed_ = false;
  engine::Vec2 homePlace_, homeSize_;
  int32_t homeFontSize_ = 0;
  float backAlpha_ = 0.92f;  // the pill's own alpha, faded with the text
};

// The banner's canvas, under the pause banner's and over the scene's others; `y` is the pill's
// centre in canvas units (the 1080 × 1920 reference, 0 at the middle, up positive); it is 84
// tall.
NoticeBanner& BuildNoticeBanner(engine::Engine& engine, float y);
