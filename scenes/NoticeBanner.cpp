/*
 * Shows one short notice at a time on a pill that is built once and then switched on and off.
 * Display sets the text and the time left, and LateUpdate counts that down, places the pill, fades
 * it and hides it at zero. Callers normally go through Show, which finds the scene's banner.
 */
#include "scenes/NoticeBanner.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "scenes/GameLook.h"

namespace {

// Over every other canvas of the scenes but the pause banner's.
constexpr int kNoticeCanvasOrder = 900;
constexpr float kFadeSeconds = 0.4f;
// LateUpdate replaces this alpha with backAlpha_ times the fade, so a change of opacity has to be
// made in that field too.
constexpr engine::Color kPill{0.03f, 0.04f, 0.07f, 0.92f};

}  // namespace

bool NoticeBanner::Show(engine::Engine& engine, std::string text, float seconds) {
  auto* banner = engine.FindObjectOfType<NoticeBanner>();
  if (!banner) return false;
  banner->Display(std::move(text), seconds);
  return true;
}

void NoticeBanner::Display(std::string text, float seconds) {
  if (!pill || !label) return;
  engine::Log::Info("notice: " + text);
  label->text = std::move(text);
  left_ = seconds;
  pill->SetActive(true);
  // Run at once, so a notice that replaces a half-faded one is placed and opaque again without
  // waiting for the next late update.
  LateUpdate();
}

void NoticeBanner::Place() {
  auto* rect = pill->GetComponent<engine::RectTransform>();
  auto* text = label->gameObject().GetComponent<engine::RectTransform>();
  if (!rect || !text) return;
  // The built place is noted once, before the first move; noted later, it could be the play place,
  // and the pill would never go home.
  if (!placed_) {
    homePlace_ = rect->anchoredPosition;
    homeSize_ = rect->sizeDelta;
    homeFontSize_ = label->fontSize;
    placed_ = true;
  }
  const bool play = playPanel && playPanel->activeInHierarchy();
  rect->anchoredPosition = play ? playPlace : homePlace_;
  rect->sizeDelta = play ? playSize : homeSize_;
  // The text keeps 15 canvas units clear of the pill's ends and 6 of its top and bottom.
  text->sizeDelta = {rect->sizeDelta.x - 30, rect->sizeDelta.y - 12};
  label->fontSize = play ? playFontSize : homeFontSize_;
  label->horizontalOverflow =
      play ? engine::HorizontalWrapMode::Wrap : engine::HorizontalWrapMode::Overflow;
}

void NoticeBanner::LateUpdate() {
  if (left_ <= 0 || !pill || !label) return;
  // Placed on each pass, so a notice already showing moves when the HUD appears or goes.
  Place();
  // Full strength until the last 0.4 seconds, then a straight fade: with 0.2 seconds left alpha is
  // 0.5.
  const float alpha = std::clamp(left_ / kFadeSeconds, 0.0f, 1.0f);
  label->color.a = alpha;
  if (back) back->color.a = backAlpha_ * alpha;
  left_ -= engine().time().unscaledDeltaTime;
  if (left_ <= 0) pill->SetActive(false);
}

void NoticeBanner::Fields(engine::FieldVisitor& v) {
  v("pill", pill);
  v("back", back);
  v("label", label);
  v("playPanel", playPanel);
  v("playPlace", playPlace);
  v("playSize", playSize);
  v("playFontSize", playFontSize);
}

NoticeBanner& BuildNoticeBanner(engine::Engine& engine, float y) {
  engine::Canvas& canvas =
      engine::UiBuilder::CreateCanvas(engine, "NoticeCanvas", kNoticeCanvasOrder);
  engine::Image& pill =
      engine::UiBuilder::CreateImage(canvas.transform(), "Notice", {0, y}, {960, 84}, kPill,
                                     engine::SpriteLibrary::Of(engine).Load("ui/button_face"));
  // The button face's shape in a dark shade; it takes no presses, so nothing under it is lost.
  pill.type = engine::ImageType::Sliced;
  pill.sliceBorder = 40;
  pill.raycastTarget = false;
  engine::Text& label =
      GameLook::Label(pill.transform(), "Text", "", {0, 3}, {900, 70}, 40, GameLook::kPaper);
  label.fontStyle = engine::FontStyle::Bold;
  label.horizontalOverflow = engine::HorizontalWrapMode::Overflow;  // one line, never wrapped
  pill.gameObject().SetActive(false);
  auto& banner = canvas.gameObject().AddComponent<NoticeBanner>();
  banner.pill = &pill.gameObject();
  banner.back = &pill;
  banner.label = &label;
  return banner;
}
