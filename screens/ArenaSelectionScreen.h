#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "match/ArenaData.h"
#include "toolkit/carousel/CarouselManager.h"

// The arena selection panel of the home screen: one carousel card per arena of the catalogue,
// the last played arena pre-selected. Each activation rebuilds the cards' data from the
// catalogue, reusing the cards already made. A catalogue of one arena leaves nothing to choose:
// while shown, the game starts at once with arena 0.
class ArenaSelectionScreen : public engine::Component {
 public:
  engine::Ref<DIvade::UI::Carousel::CarouselManager> arenaCarousel;

  // One setting per arena, in catalogue order (name and icon), then the carousel set to them
  // with the stored last played arena selected.
  void LoadArenas(const std::vector<ArenaData>& arenas);
  // Arena 0, and the game scene loaded at the end of the frame.
  void PlayTheOnlyArena();

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
