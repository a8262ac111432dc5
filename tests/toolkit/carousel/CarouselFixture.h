#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/PointerGestures.h"
#include "toolkit/carousel/CarouselElement.h"
#include "toolkit/carousel/CarouselManager.h"
#include "toolkit/carousel/CarouselMouse.h"
#include "toolkit/carousel/ConfigCurve.h"

namespace carouseltest {

namespace carousel = DIvade::UI::Carousel;

// A carousel on a 1080 × 1920 overlay canvas at scale 1, so canvas units are screen pixels and
// the screen centre is x 540. Slots are 145 wide with cards of 140 × 200 on the band y 860..1060
// (screen), which is also the drag region. `Base` is the headless fixture the engine comes from:
// the toolkit's own, or the game's when a test needs the game's services.
template <class Base>
class CarouselParts : public Base {
 protected:
  static constexpr float kCentre = 540;
  static constexpr float kSlot = 145;
  static constexpr float kBandY = 960;  // screen y of the strip's middle

  engine::Input& input() { return *this->engine().template GetSystem<engine::Input>(); }

  // The carousel's parts under `parent` (a rectangle spanning the canvas); the template card
  // carries T, a tap control bound to MouseUp and a caption.
  template <class T = carousel::CarouselElement>
  carousel::CarouselManager& MakeCarousel(engine::Transform& parent) {
    using engine::UiBuilder;
    engine::RectTransform& strip = UiBuilder::CreateRect(parent, "Carousel", {0, 0}, {0, 200});
    strip.anchorMin = {0, 0.5f};
    strip.anchorMax = {1, 0.5f};
    engine::GameObject& object = strip.gameObject();
    config = &object.AddComponent<carousel::ConfigCurve>();
    config->curve = engine::Curve({{0, 0.5f, 0, 0}, {0.5f, 1, 0, 0}, {1, 0.5f, 0, 0}});

    engine::RectTransform& list = UiBuilder::CreateRect(strip.transform(), "Cards", {}, {0, 200});
    list.anchorMin = {0, 0.5f};
    list.anchorMax = {1, 0.5f};

    engine::Image& face = UiBuilder::CreateImage(strip.transform(), "Template", {}, {140, 200},
                                                 engine::Color::Gray());
    auto& rt = *face.GetComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0.5f};
    T& card = face.gameObject().template AddComponent<T>();
    auto& tap = face.gameObject().AddComponent<engine::Button>();
    tap.onClickCalls.push_back(engine::PersistentCall::To(card, "MouseUp"));
    card.nameLabel = &UiBuilder::CreateText(face.transform(), "Name", "", {0, 70}, {140, 40}, 20);
    face.gameObject().SetActive(false);

    mouse = &object.AddComponent<carousel::CarouselMouse>();
    mouse->regionMouseDrag = &strip;
    manager = &object.AddComponent<carousel::CarouselManager>();
    manager->config = config;
    manager->elementTemplate = &card;
    manager->carruselMouse = mouse;
    manager->contendList = &list.gameObject();
    mouse->carouselSelect = manager;
    cardList = &list.gameObject();
    return *manager;
  }

  // A scene with a canvas and the carousel, its cards set from `names` with `selected`.
  void Build(const std::vector<std::string>& names, int selected = 0) {
    this->BuildScene([&](engine::Engine& e, engine::Scene&) {
      canvas = &engine::UiBuilder::CreateCanvas(e);
      MakeCarousel(canvas->transform());
    });
    manager->SetCarousel(Settings(names), selected);
  }

  static std::vector<carousel::SharedSetting> Settings(const std::vector<std::string>& names) {
    std::vector<carousel::SharedSetting> out;
    for (const std::string& name : names) {
      auto s = std::make_shared<carousel::CarouselElementSetting>();
      s->name = name;
      out.push_back(std::move(s));
    }
    return out;
  }

  // Long enough for any glide to come to rest (each 1/60 s frame closes a sixth of the gap).
  void Settle() { this->RunSeconds(3); }

  // Screen x of card i's centre for the strip position now.
  float CardX(int i) const { return manager->leftPosition() + kSlot * static_cast<float>(i); }

  // A press at `from`, moved to `to` and held there for a few frames, then released.
  void Drag(engine::Vec2 from, engine::Vec2 to) {
    testsupport::Drag(this->engine(), from, to, 2, 3);
  }

  engine::Canvas* canvas = nullptr;
  carousel::ConfigCurve* config = nullptr;
  carousel::CarouselMouse* mouse = nullptr;
  carousel::CarouselManager* manager = nullptr;
  engine::GameObject* cardList = nullptr;
};

// The toolkit's carousel fixture: a bare headless engine with input, nothing of the game.
class CarouselFixture : public CarouselParts<testsupport::HeadlessFixture> {
 protected:
  CarouselFixture() { engine().AddSystem<engine::Input>(); }
};

}  // namespace carouseltest
