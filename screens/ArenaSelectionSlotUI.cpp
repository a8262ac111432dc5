#include "screens/ArenaSelectionSlotUI.h"

#include <string>

#include "engine/core/Log.h"
#include "match/GameData.h"
#include "match/GameMode.h"
#include "toolkit/carousel/CarouselManager.h"
#include "toolkit/carousel/CarouselMouse.h"

void ArenaSelectionSlotUI::Init(DIvade::UI::Carousel::CarouselManager& carruselSelect,
                                DIvade::UI::Carousel::SharedSetting setting, int index) {
  CarouselElement::Init(carruselSelect, std::move(setting), index);
  // The settings are built in catalogue order, so the card's index is the arena's.
  const auto& arenas = GameData::Instance()->gameArenas;
  if (index >= 0 && static_cast<size_t>(index) < arenas.size()) {
    arenaData = arenas[static_cast<size_t>(index)];
  } else {
    // A carousel fed another list than the catalogue; the card still shows its own setting.
    arenaData = {};
    engine::Log::Warning("Arena card " + std::to_string(index) + " has no arena in GameData.");
  }
  if (lockObject) lockObject->SetActive(IsLocked());
}

void ArenaSelectionSlotUI::Unlock() {
  if (IsLocked() && lockObject) lockObject->SetActive(false);
}

void ArenaSelectionSlotUI::OnPlayPressed() {
  // The button's click arrives before the tracker hears of the release: a drag is still on.
  if (carouselManager && carouselManager->carruselMouse) {
    const auto& mouse = *carouselManager->carruselMouse;
    if (mouse.IsScrolling() && mouse.IsBreakClick()) return;
  }
  auto mode = GameMode::Instance();
  mode->arenaIndex = indexElement;
  mode->LoadGameScene();
}

void ArenaSelectionSlotUI::Fields(engine::FieldVisitor& v) {
  CarouselElement::Fields(v);
  v("lockObject", lockObject);
  v("arenaCostLabel", arenaCostLabel);
  v("arenaData", arenaData);
}

void ArenaSelectionSlotUI::Operations(engine::OperationTable& ops) {
  CarouselElement::Operations(ops);
  ops.Add("OnPlayPressed", &ArenaSelectionSlotUI::OnPlayPressed);
}
