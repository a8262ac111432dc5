/*
 * Turns the arena catalogue into carousel settings on each activation and, when the carousel
 * raises its single-setting event, starts the match with the one arena.
 */
#include "screens/ArenaSelectionScreen.h"

#include <memory>

#include "match/GameData.h"
#include "match/GameMode.h"
#include "match/PrefsData.h"

void ArenaSelectionScreen::LoadArenas(const std::vector<ArenaData>& arenas) {
  std::vector<DIvade::UI::Carousel::SharedSetting> settings;
  settings.reserve(arenas.size());
  for (const ArenaData& arena : arenas) {
    auto setting = std::make_shared<DIvade::UI::Carousel::CarouselElementSetting>();
    setting->name = arena.name;
    setting->img_element = arena.icon;
    settings.push_back(std::move(setting));
  }
  arenaCarousel->SetCarousel(std::move(settings), PrefsData::LastPlayedArena());
}

void ArenaSelectionScreen::PlayTheOnlyArena() {
  auto mode = GameMode::Instance();
  // The index is set before the load is requested, so the game scene finds it in place.
  mode->arenaIndex = 0;
  mode->LoadGameScene();
}

void ArenaSelectionScreen::OnEnable() {
  // Subscribed before LoadArenas, so a notice raised while the carousel is being filled still
  // finds its handler.
  arenaCarousel->onSingleSetting.Add(this, &ArenaSelectionScreen::PlayTheOnlyArena);
  LoadArenas(GameData::Instance()->gameArenas);
}

void ArenaSelectionScreen::OnDisable() {
  // The carousel may be destroyed first, taking its subscribers with it.
  if (arenaCarousel)
    arenaCarousel->onSingleSetting.Remove(this, &ArenaSelectionScreen::PlayTheOnlyArena);
}

void ArenaSelectionScreen::Fields(engine::FieldVisitor& v) {
  v("arenaCarousel", arenaCarousel);
}
