#include "scenes/PauseBanner.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "scenes/GameLook.h"

namespace {

// Above every other canvas of the scenes.
constexpr int kBannerCanvasOrder = 1000;

}  // namespace

void PauseBanner::LateUpdate() {
  if (!banner) return;
  const bool paused = engine().time().timeScale == 0;
  // SetActive is called only when the panel's state and the clock disagree, so a long pause or
  // long play makes no repeated calls.
  if (banner->activeSelf() != paused) banner->SetActive(paused);
}

void PauseBanner::Fields(engine::FieldVisitor& v) {
  v("banner", banner);
}

PauseBanner& BuildPauseBanner(engine::Engine& engine) {
  engine::Canvas& canvas =
      engine::UiBuilder::CreateCanvas(engine, "PauseCanvas", kBannerCanvasOrder);
  // Nothing here takes presses: the first click after the game resumes goes to the game. Nearly
  // opaque, so nothing of the match (a countdown digit, a bright bullet) shows through PAUSED.
  engine::Image& shade = engine::UiBuilder::CreatePanel(canvas.transform(), "PauseBanner",
                                                        engine::Color(0.03f, 0.04f, 0.07f, 0.94f));
  shade.raycastTarget = false;
  engine::Text& title = GameLook::Label(shade.transform(), "Title", "PAUSED", {0, 60}, {900, 160},
                                        130, GameLook::kPaper);
  title.fontStyle = engine::FontStyle::Bold;
  GameLook::Label(shade.transform(), "Hint", "Come back to the window to play on", {0, -70},
                  {1000, 60}, 40, GameLook::kMuted);
  shade.gameObject().SetActive(false);
  auto& pause = canvas.gameObject().AddComponent<PauseBanner>();
  pause.banner = &shade.gameObject();
  return pause;
}
