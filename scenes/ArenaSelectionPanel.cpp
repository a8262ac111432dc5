#include "scenes/ArenaSelectionPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Curve.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "scenes/GameLook.h"
#include "screens/ArenaSelectionScreen.h"
#include "screens/ArenaSelectionSlotUI.h"
#include "toolkit/carousel/CarouselManager.h"
#include "toolkit/carousel/CarouselMouse.h"
#include "toolkit/carousel/ConfigCurve.h"

namespace {

using engine::Color;
using engine::UiBuilder;
using engine::Vec2;

// Canvas units on the 1080 × 1920 reference.
// Step between cards: the neighbours show whole beside the centre card (at 0.7 of its size,
// their outer edges about 50 in from the screen's).
constexpr float kSlotWidth = 360;
constexpr Vec2 kCardSize{360, 640};      // thumb-sized; the play button alone is 300 × 110
constexpr float kStripHeight = 820;      // the drag region: the cards and a margin
constexpr float kNeighbourScale = 0.6f;  // cards at the screen's edges
// Opaque: the home panel's own buttons showing through would compete with the cards' ones.
constexpr Color kBackdrop = GameLook::kOpaqueBackdrop;
constexpr Color kLockShade{0, 0, 0, 0.6f};
constexpr Color kLabel = GameLook::kPaper;

// Full size at the screen's centre, easing down towards both edges; flat at the keys, so the
// centre card settles without a kink.
engine::Curve CardScaleCurve() {
  return engine::Curve({{0, kNeighbourScale, 0, 0}, {0.5f, 1, 0, 0}, {1, kNeighbourScale, 0, 0}});
}

// A rectangle spanning its parent's width, `height` tall, centred vertically at `y`.
engine::RectTransform& Band(engine::Transform& parent, const char* name, float height, float y) {
  engine::RectTransform& rt = UiBuilder::CreateRect(parent, name, {0, y}, {0, height});
  rt.anchorMin = {0, 0.5f};
  rt.anchorMax = {1, 0.5f};
  return rt;
}

// The hidden card every arena card is copied from: the icon under the card frame's window, the
// caption in the frame's band, the play button below.
ArenaSelectionSlotUI& BuildTemplateCard(engine::Transform& parent) {
  engine::RectTransform& rt = UiBuilder::CreateRect(parent, "ArenaCardTemplate", {}, kCardSize);
  rt.anchorMin = rt.anchorMax = {0, 0.5f};  // x counts from the strip's left edge
  engine::GameObject& card = rt.gameObject();
  auto& slot = card.AddComponent<ArenaSelectionSlotUI>();

  // The frame picture is 440 × 540 with a 400 × 400 window 20 in from its top and sides.
  const float frameScale = kCardSize.x / 440;
  const Vec2 frameSize{kCardSize.x, 540 * frameScale};
  const float frameTop = kCardSize.y * 0.5f;
  const Vec2 window{0, frameTop - (20 + 200) * frameScale};

  engine::Image& icon = UiBuilder::CreateImage(card.transform(), "Icon", window,
                                               {400 * frameScale, 400 * frameScale});
  slot.i_icon = &icon;
  // The lock shades the icon; its cost label sits on it.
  engine::Image& lock = UiBuilder::CreateImage(card.transform(), "Lock", window,
                                               {400 * frameScale, 400 * frameScale}, kLockShade);
  lock.raycastTarget = false;
  engine::Text& cost = UiBuilder::CreateText(lock.transform(), "Cost", "", {0, 0}, {280, 90}, 60);
  cost.raycastTarget = false;
  cost.color = kLabel;
  slot.lockObject = &lock.gameObject();
  slot.arenaCostLabel = &cost;
  lock.gameObject().SetActive(false);

  engine::Image& frame = UiBuilder::CreateImage(
      card.transform(), "Frame", {0, frameTop - frameSize.y * 0.5f}, frameSize, Color::White(),
      engine::SpriteLibrary::Of(parent.engine()).Load("ui/card_frame"));
  // The band under the window, above the frame's accent line.
  engine::Text& caption = UiBuilder::CreateText(
      card.transform(), "Name", "", {0, frameTop - 461 * frameScale}, {kCardSize.x - 40, 70}, 50);
  caption.fontStyle = engine::FontStyle::Bold;
  caption.color = kLabel;
  caption.raycastTarget = false;
  slot.nameLabel = &caption;

  // A tap anywhere on the card (but its play button) selects it.
  auto& tap = card.AddComponent<engine::Button>();
  tap.targetGraphic = &frame;
  tap.onClickCalls.push_back(engine::PersistentCall::To(slot, "MouseUp"));

  engine::Button& play =
      GameLook::Button(card.transform(), "Play", "PLAY", {0, -kCardSize.y * 0.5f + 60}, {300, 110});
  play.onClickCalls.push_back(engine::PersistentCall::To(slot, "OnPlayPressed"));

  card.SetActive(false);
  return slot;
}

}  // namespace

ArenaSelectionPanel BuildArenaSelectionPanel(engine::RectTransform& parent) {
  namespace carousel = DIvade::UI::Carousel;

  engine::Image& backdrop = UiBuilder::CreatePanel(parent.transform(), "ArenaSelection", kBackdrop);
  engine::GameObject& panel = backdrop.gameObject();
  // Hidden from the start: nothing below wakes before its links are set, and showing the panel
  // is what loads the arenas.
  panel.SetActive(false);
  auto& screen = panel.AddComponent<ArenaSelectionScreen>();

  engine::Text& title = UiBuilder::CreateText(panel.transform(), "Title", "CHOOSE YOUR ARENA",
                                              {0, 640}, {1000, 120}, 72);
  title.fontStyle = engine::FontStyle::Bold;
  title.color = kLabel;
  title.raycastTarget = false;

  engine::RectTransform& strip = Band(panel.transform(), "Carousel", kStripHeight, 40);
  engine::GameObject& carouselObject = strip.gameObject();
  auto& config = carouselObject.AddComponent<carousel::ConfigCurve>();
  config.curve = CardScaleCurve();
  config.widthParticion = kSlotWidth;

  engine::RectTransform& cards = Band(strip.transform(), "Cards", kStripHeight, 0);
  ArenaSelectionSlotUI& cardTemplate = BuildTemplateCard(strip.transform());

  auto& mouse = carouselObject.AddComponent<carousel::CarouselMouse>();
  mouse.regionMouseDrag = &Band(strip.transform(), "DragRegion", kStripHeight, 0);

  auto& manager = carouselObject.AddComponent<carousel::CarouselManager>();
  manager.config = &config;
  manager.elementTemplate = &cardTemplate;
  manager.carruselMouse = &mouse;
  manager.contendList = &cards.gameObject();
  mouse.carouselSelect = &manager;
  screen.arenaCarousel = &manager;

  engine::Button& back = GameLook::Button(panel.transform(), "Back", "BACK", {0, -700}, {400, 120},
                                          GameLook::ButtonKind::Secondary);

  return {&panel, &screen, &manager, &back};
}
