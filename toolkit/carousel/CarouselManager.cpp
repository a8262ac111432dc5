#include "toolkit/carousel/CarouselManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "toolkit/carousel/CarouselMouse.h"

namespace DIvade::UI::Carousel {

engine::Canvas& CarouselManager::GetCanvas() {
  if (!canvas) canvas = gameObject().GetComponentInParent<engine::Canvas>();
  return canvas.Checked();
}

float CarouselManager::ScaleFactor() {
  // A canvas below another one only groups: the root's factor is the one drawn.
  return GetCanvas().rootCanvas()->scaleFactor();
}

void CarouselManager::Awake() {
  EnsureCreated();
}

void CarouselManager::EnsureCreated() {
  if (created_) return;
  created_ = true;
  ClearElements(false);
  Rebuild();
  leftLastPosition = leftCurrentPosition = CarruselLeftPosSelect();
  UpdateComponents();
  indexSelect = 0;
}

void CarouselManager::SetCarousel(std::vector<SharedSetting> elements, int preSelectedIndex) {
  EnsureCreated();
  indexSelect = preSelectedIndex;
  elementSettings = std::move(elements);
  Rebuild();
}

void CarouselManager::Rebuild() {
  elementTemplate->gameObject().SetActive(false);
  ClearElements(false);
  for (size_t i = 0; i < elementSettings.size(); ++i) {
    const int index = static_cast<int>(i);
    if (i < carouselElements.size()) {
      CarouselElement& card = *carouselElements[i];
      card.Init(*this, elementSettings[i], index);
      card.gameObject().SetActive(true);
    } else {
      CreateElement(elementSettings[i], index);
    }
  }
}

void CarouselManager::ClearElements(bool destroy) {
  const engine::GameObject* templateObject =
      elementTemplate ? &elementTemplate->gameObject() : nullptr;
  // Cards gone since (destroyed from outside) are dropped, so a card's place stays its index.
  std::erase_if(carouselElements, [](const engine::Ref<CarouselElement>& c) { return !c; });
  if (carouselElements.empty()) {
    // Children that carry no card, and the template itself, take no place.
    for (engine::Transform* child : contendList->transform().children()) {
      if (&child->gameObject() == templateObject) continue;
      if (auto* card = child->gameObject().GetComponent<CarouselElement>())
        carouselElements.emplace_back(card);
    }
  }
  for (const auto& card : carouselElements) {
    if (destroy)
      engine().Destroy(card->gameObject());
    else
      card->gameObject().SetActive(false);
  }
  if (destroy) {
    carouselElements.clear();
    for (engine::Transform* child : contendList->transform().children())
      if (&child->gameObject() != templateObject && !child->gameObject().IsDestroyRequested())
        engine().Destroy(child->gameObject());
  }
}

void CarouselManager::CreateElement(SharedSetting map, int indexMap) {
  engine::GameObject& copy =
      engine().Instantiate(elementTemplate->gameObject(), &contendList->transform());
  auto* card = copy.GetComponent<CarouselElement>();
  card->Init(*this, std::move(map), indexMap);
  copy.SetActive(true);
  carouselElements.emplace_back(card);
}

void CarouselManager::SelectElement(CarouselElement& element) {
  if (carruselMouse->IsBreakClick()) return;
  const auto it = std::find(carouselElements.begin(), carouselElements.end(), &element);
  if (it == carouselElements.end()) return;  // not one of ours
  indexSelect = static_cast<int32_t>(it - carouselElements.begin());
  elementIsSelected = true;
}

void CarouselManager::UpMouse() {
  leftLastPosition = leftCurrentPosition;
  if (elementIsSelected) {
    elementIsSelected = false;
    return;
  }
  // Without cards there is nothing to select; the selection is left as it was.
  if (const int nearest = CalculateSelect(); nearest >= 0) indexSelect = nearest;
}

int CarouselManager::CalculateSelect() {
  const int count = std::min(CardCount(), static_cast<int>(elementSettings.size()));
  if (count <= 0) return -1;
  const float w = config->widthParticion;
  const float k = (ScreemPosCenter() - leftCurrentPosition + w * 0.5f) / w;
  // Truncation toward zero, then clamped to the cards (done in float: no overflow far away).
  if (!(k >= 1.0f)) return 0;
  if (k >= static_cast<float>(count)) return count - 1;
  return static_cast<int>(k);
}

float CarouselManager::ScreemPosCenter() {
  return static_cast<float>(engine().screen().width) / ScaleFactor() * 0.5f;
}

float CarouselManager::CarruselWidth() const {
  return config->widthParticion * static_cast<float>(CardCount());
}

float CarouselManager::GetPosSelect() const {
  const int count = CardCount();
  if (count == 0) return config->widthParticion * static_cast<float>(indexSelect);
  return CarruselWidth() * (static_cast<float>(indexSelect) / static_cast<float>(count));
}

float CarouselManager::CarruselLeftPosSelect() {
  return ScreemPosCenter() - GetPosSelect();
}

void CarouselManager::UbicarOnSelect() {
  leftLastPosition = leftCurrentPosition = CarruselLeftPosSelect();
}

void CarouselManager::UpdateElements() {
  for (const auto& card : carouselElements)
    if (card) card->UpdateState();
}

void CarouselManager::UpdateComponents() {
  const int selected = CalculateSelect();
  if (selected < 0 || static_cast<size_t>(selected) >= carouselElements.size()) return;
  if (CarouselElement* card = carouselElements[static_cast<size_t>(selected)].Get())
    (void)card->IsLocked();  // asked as the toolkit always has; a card may act on it
}

void CarouselManager::Update() {
  // A subscriber may ask for a scene change; it happens at the end of the frame, so this frame's
  // work goes on.
  if (elementSettings.size() == 1) onSingleSetting.Raise();

  if (carruselMouse->scrolling) {
    // Measured from where the strip was at the press.
    leftCurrentPosition =
        leftLastPosition + carruselMouse->GetOffsetX() * GetCanvas().rootCanvas()->size().x;
  } else {
    const float target = ScreemPosCenter() - GetPosSelect();
    const float t = engine::Clamp01(engine().time().deltaTime * speed);
    leftLastPosition = leftCurrentPosition = engine::LerpUnclamped(leftLastPosition, target, t);
  }

  UpdateComponents();

  // Each card is scaled by where the previous layout put it (a frame behind), by screen fraction
  // so one curve serves every screen size.
  const float toScreenFraction = ScaleFactor() / static_cast<float>(engine().screen().width);
  float x = leftCurrentPosition;
  for (const auto& ref : carouselElements) {
    CarouselElement* card = ref.Get();
    if (!card) continue;
    const float s = config->curve.Evaluate(card->RT().anchoredPosition.x * toScreenFraction);
    card->UpdateManual({x, 0, 0}, {s, s, s});
    x += config->widthParticion;
  }
}

void CarouselManager::Fields(engine::FieldVisitor& v) {
  v("canvas", canvas);
  v("config", config);
  VisitSharedSettings(v, "elementSettings", elementSettings);
  v("carouselElements", carouselElements);
  v("elementTemplate", elementTemplate);
  v("carruselMouse", carruselMouse);
  v("contendList", contendList);
  v("textSelect", textSelect);
  v("textUnloked", textUnloked);
  v("speed", speed);
  v("indexSelect", indexSelect);
  v("CloseOnEscapePress", CloseOnEscapePress);
  v("elementIsSelected", elementIsSelected);
  v("leftLastPosition", leftLastPosition);
  v("leftCurrentPosition", leftCurrentPosition);
}

void CarouselManager::Operations(engine::OperationTable& ops) {
  ops.Add("Rebuild", &CarouselManager::Rebuild);
  ops.Add("ClearElements", &CarouselManager::ClearElements);
  ops.Add("UpMouse", &CarouselManager::UpMouse);
  ops.Add("UbicarOnSelect", &CarouselManager::UbicarOnSelect);
  ops.Add("UpdateElements", &CarouselManager::UpdateElements);
  ops.Add("UpdateComponents", &CarouselManager::UpdateComponents);
}

}  // namespace DIvade::UI::Carousel
