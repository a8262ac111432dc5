#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "match/ArenaData.h"
#include "toolkit/carousel/CarouselElement.h"

// A card of the arena carousel: the arena's caption and icon, a play button, a lock marker and a
// place for an unlock cost. Every arena is open, so the marker never shows and no cost is written.
class ArenaSelectionSlotUI : public DIvade::UI::Carousel::CarouselElement {
 public:
  engine::Ref<engine::GameObject> lockObject;  // shown exactly while the card is locked
  engine::Ref<engine::Text> arenaCostLabel;    // not written

  // The base set-up, then the card's arena looked up by its index in the catalogue.
  void Init(DIvade::UI::Carousel::CarouselManager& carruselSelect,
            DIvade::UI::Carousel::SharedSetting setting, int index) override;
  bool IsLocked() override { return false; }
  bool CanBeUnlocked() override { return true; }
  void Unlock() override;

  // The play button: this card's arena for the match, then the game scene. A press that turned
  // into a drag of the strip is not a press of the button.
  void OnPlayPressed();

  const ArenaData& arena() const { return arenaData; }

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 private:
  ArenaData arenaData;
};
