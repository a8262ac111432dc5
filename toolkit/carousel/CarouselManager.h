#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "toolkit/carousel/CarouselElement.h"
#include "toolkit/carousel/CarouselElementSetting.h"
#include "toolkit/carousel/ConfigCurve.h"

namespace DIvade::UI::Carousel {

class CarouselMouse;

// A horizontal strip of equal-width cards, one centred at a time: the centred card is the
// selection. The strip follows a drag one to one and, once released, glides to the tapped card
// or to the card nearest the centre. Cards are copies of a hidden template under contendList,
// made once and reused; each is scaled by the config's curve by where it stands on screen.
//
// Positions are canvas units. The strip position is card 0's anchored x; card i stands at strip
// position + i × widthParticion, y 0. Cards are anchored at the left edge of contendList, which
// spans the screen, so an anchored x is a distance from the screen's left edge.
//
// A carousel with exactly one setting has nothing to choose: it raises onSingleSetting every
// frame instead of waiting for a choice, and the game decides what follows.
class CarouselManager : public engine::Component {
 public:
  engine::Ref<ConfigCurve> config;
  std::vector<SharedSetting> elementSettings;    // the cards' data, in display order
  engine::Ref<CarouselElement> elementTemplate;  // kept hidden
  engine::Ref<CarouselMouse> carruselMouse;
  engine::Ref<engine::GameObject> contendList;  // parent of the cards
  std::string textSelect = "Select";            // for a select button; not read here
  std::string textUnloked = "Unloked";          // for an unlock button; not read here
  float speed = 10;                             // glide rate, per second
  int32_t indexSelect = 0;
  bool CloseOnEscapePress = false;  // not read
  // Raised at the start of every update while there is exactly one setting.
  engine::Event<> onSingleSetting;

  // The canvas above the carousel, found on first use and kept.
  engine::Canvas& GetCanvas();

  // Selects `preSelectedIndex` and rebuilds the cards from `elements` (the records are shared,
  // not copied). The strip glides to the new selection.
  void SetCarousel(std::vector<SharedSetting> elements, int preSelectedIndex);
  // Template hidden, every card hidden, then one card per setting: an existing card is set up
  // again and shown, a missing one copied from the template. Extra cards stay hidden for reuse.
  void Rebuild();
  // Hides every card, or destroys them (and every other child of contendList but the template).
  void ClearElements(bool destroy);
  void CreateElement(SharedSetting map, int indexMap);
  // A tap on a card; ignored unless the current press may still count as a tap.
  void SelectElement(CarouselElement& element);
  // Every pointer release: the tapped card stays selected, else the card nearest the centre.
  void UpMouse();

  // The card nearest the screen centre, clamped to the cards; -1 without cards.
  int CalculateSelect();
  // Screen centre in canvas units.
  float ScreemPosCenter();
  float CarruselWidth() const;
  // Distance of the selected card from card 0.
  float GetPosSelect() const;
  // The strip position that centres the selected card.
  float CarruselLeftPosSelect();
  // Centres the selected card at once, without a glide.
  void UbicarOnSelect();
  void UpdateElements();
  void UpdateComponents();

  // The cards made so far, shown or hidden; children of contendList without a card take no place.
  const std::vector<engine::Ref<CarouselElement>>& elements() const { return carouselElements; }
  float leftPosition() const { return leftCurrentPosition; }

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  // The creation work (a first build, the strip placed on the scene's selection, then the
  // selection reset to card 0). Runs once, from Awake or from a SetCarousel that comes first, so
  // an owner's SetCarousel on the same activation is never undone by it.
  void EnsureCreated();
  int CardCount() const { return static_cast<int>(carouselElements.size()); }
  float ScaleFactor();

  engine::Ref<engine::Canvas> canvas;
  std::vector<engine::Ref<CarouselElement>> carouselElements;
  bool elementIsSelected = false;
  float leftLastPosition = 0;
  float leftCurrentPosition = 0;
  bool created_ = false;
};

}  // namespace DIvade::UI::Carousel
