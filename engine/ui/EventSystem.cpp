/*
 * Turns fingers, keys and gamepad buttons into events on UI controls, and keeps the keyboard
 * selection. BeginFrame first matches each finger to a press record, which ties its drags and its
 * lift to the control it went down on, then updates the hovered control and lets Navigate handle
 * the keys. Navigation collects the usable controls anew each time and works on their screen
 * bounds, either in reading order (Step) or by direction (MoveSelection). Handlers may hide or
 * destroy controls, so the selection and the presses are looked up again through their references
 * after handlers have run. Draw outlines the selected control.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// A control's place on the screen: the bounds of its rectangle's corners, in screen pixels
// (origin at the bottom left).
struct Place {
  Selectable* control;
  float xMin, yMin, xMax, yMax;
  float cx() const { return (xMin + xMax) / 2; }
  float cy() const { return (yMin + yMax) / 2; }
};

// Grows a box from the first corner over all four, so a rotated control gets its enclosing upright
// box. False without a RectTransform or when the box has no area; such a control can't be
// navigated to.
bool PlaceOf(Selectable& control, Place& place) {
  const auto* rect = control.GetComponent<RectTransform>();
  if (!rect) return false;
  const std::array<Vec2, 4> corners = rect->GetScreenCorners();
  place = {&control, corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const Vec2& c : corners) {
    place.xMin = std::min(place.xMin, c.x);
    place.yMin = std::min(place.yMin, c.y);
    place.xMax = std::max(place.xMax, c.x);
    place.yMax = std::max(place.yMax, c.y);
  }
  return place.xMax > place.xMin && place.yMax > place.yMin;
}

// Reading order: rows from the top, each row left to right. A control joins the row of the
// highest control not yet placed when its centre lies within that one's height.
void SortInReadingOrder(std::vector<Place>& places) {
  std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
    return a.cy() != b.cy() ? a.cy() > b.cy() : a.cx() < b.cx();
  });
  // Rows are cut from the list already sorted by height, because a "same row" tolerance inside the
  // comparison would not be a consistent order. With a top control spanning y 80 to 120, one
  // centred at 90 joins its row and comes first if it is further left; one centred at 70 starts
  // the next row.
  for (size_t row = 0; row < places.size();) {
    size_t end = row + 1;
    while (end < places.size() && places[end].cy() >= places[row].yMin) ++end;
    std::stable_sort(places.begin() + static_cast<long>(row),
                     places.begin() + static_cast<long>(end),
                     [](const Place& a, const Place& b) { return a.cx() < b.cx(); });
    row = end;
  }
}

Vec2 Towards(MoveDirection direction) {
  switch (direction) {
    case MoveDirection::Left:
      return {-1, 0};
    case MoveDirection::Right:
      return {1, 0};
    case MoveDirection::Up:
      return {0, 1};
    case MoveDirection::Down:
      break;
  }
  return {0, -1};
}

}  // namespace

EventSystem::EventSystem(Engine& engine, UiSystem& ui) : engine_(engine), ui_(ui) {
  presses_.reserve(8);
}

EventSystem* EventSystem::current(const Engine& engine) {
  return engine.GetSystem<EventSystem>();
}

bool EventSystem::IsOverUi(Vec2 screenPos, int) const {
  return ui_.Raycast(screenPos) != nullptr;
}

bool EventSystem::IsPointerOverGameObject() const {
  const Input* input = engine_.GetSystem<Input>();
  return input && IsOverUi(input->mousePosition(), Input::kMouseFinger);
}

// An unknown finger is over nothing, except the mouse's: with no such finger tracked, the mouse
// position still counts.
bool EventSystem::IsPointerOverGameObject(int fingerId) const {
  const Input* input = engine_.GetSystem<Input>();
  if (!input) return false;
  if (const Finger* f = input->FindFinger(fingerId)) return IsOverUi(f->screenPosition, fingerId);
  return fingerId == Input::kMouseFinger && IsOverUi(input->mousePosition(), fingerId);
}

// Null for a finger with no press, a press that hit no control, or a control that is gone.
Selectable* EventSystem::pressedControl(int fingerId) const {
  for (const Press& p : presses_)
    if (p.finger == fingerId) return p.target.Get();
  return nullptr;
}

// The nearest enabled Selectable on the graphic's object or above it takes the event.
// Interactability isn't asked here, so a button that is not interactable still catches the press
// instead of passing it to a control further up.
Selectable* EventSystem::HandlerFor(Graphic* graphic) {
  if (!graphic) return nullptr;
  for (Transform* t = &graphic->transform(); t; t = t->parent()) {
    const auto& components = t->gameObject().components();
    for (const auto& c : components)
      if (auto* s = ComponentAs<Selectable>(*c); s && s->isActiveAndEnabled()) return s;
  }
  return nullptr;
}

EventSystem::Press* EventSystem::Find(int finger) {
  for (Press& p : presses_)
    if (p.finger == finger) return &p;
  return nullptr;
}

bool EventSystem::IsNavigable(const Selectable& control) {
  if (!control.IsInteractable()) return false;
  const auto* rect = control.GetComponent<RectTransform>();
  const Canvas* canvas = rect ? rect->canvas() : nullptr;
  return canvas && canvas->isActiveAndEnabled();
}

std::vector<Selectable*> EventSystem::NavigableControls() const {
  std::vector<Place> places;
  for (Selectable* control : engine_.FindObjectsOfType<Selectable>()) {
    Place place{};
    if (IsNavigable(*control) && PlaceOf(*control, place)) places.push_back(place);
  }
  SortInReadingOrder(places);
  std::vector<Selectable*> order;
  order.reserve(places.size());
  for (const Place& p : places) order.push_back(p.control);
  return order;
}

Selectable* EventSystem::selected() const {
  return selected_.Get();
}

// A control that can't be navigated to clears the selection, as null does.
void EventSystem::SetSelected(Selectable* control) {
  selected_ = control && IsNavigable(*control) ? control : nullptr;
}

void EventSystem::Step(int by) {
  const std::vector<Selectable*> order = NavigableControls();
  if (order.empty()) {
    selected_ = nullptr;
    return;
  }
  const auto at = std::find(order.begin(), order.end(), selected_.Get());
  const auto count = static_cast<long>(order.size());
  // With nothing selected, or a selection no longer in the list, a forward step starts at the
  // first control and a backward one at the last.
  long index = by > 0 ? 0 : count - 1;
  // Adding count keeps the remainder from going negative: from index 0 of 3, a step of -1 gives (0
  // - 1 + 3) % 3 = 2, the last control.
  if (at != order.end()) index = ((at - order.begin()) + by % count + count) % count;
  selected_ = order[static_cast<size_t>(index)];
}

Selectable* EventSystem::ControlAt(Vec2 point) const {
  for (Selectable* control : NavigableControls()) {
    Place p{};
    if (PlaceOf(*control, p) && point.x >= p.xMin && point.x <= p.xMax && point.y >= p.yMin &&
        point.y <= p.yMax)
      return control;
  }
  return nullptr;
}

// Picks the control with the lowest score among those lying that way; if there is none, the
// selection stays where it is.
void EventSystem::MoveSelection(MoveDirection direction) {
  Place from{};
  if (!selected_ || !PlaceOf(*selected_.Get(), from)) return;
  const Vec2 way = Towards(direction);
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* control : NavigableControls()) {
    Place to{};
    if (control == selected_.Get() || !PlaceOf(*control, to)) continue;
    const Vec2 d{to.cx() - from.cx(), to.cy() - from.cy()};
    if (d.x * way.x + d.y * way.y <= 0.5f) continue;  // not that way (slack for rounding)
    // Measured between edges, so a wide control is as near as its nearest part: the gap that
    // way, and the gap sideways (0 where the two overlap across the way).
    const bool vertical = way.x == 0;
    const float along =
        std::max(0.0f, vertical ? (way.y > 0 ? to.yMin - from.yMax : from.yMin - to.yMax)
                                : (way.x > 0 ? to.xMin - from.xMax : from.xMin - to.xMax));
    const float aside =
        std::max(0.0f, vertical ? std::max(to.xMin - from.xMax, from.xMin - to.xMax)
                                : std::max(to.yMin - from.yMax, from.yMin - to.yMax));
    if (aside > along) continue;  // more beside than that way
    // Sideways gaps cost double, so a control straight ahead wins over a nearer one off to the
    // side: a gap of 100 with none sideways scores 100, while 40 with 35 sideways scores 110.
    const float score = along + 2 * aside;
    if (!best || score < bestScore) {
      best = control;
      bestScore = score;
    }
  }
  if (best) selected_ = best;
}

// The steps that clear the selection come first, so the keys below act only on a control that is
// still usable. Without a selection, Tab is the one key here that starts navigation; arrows and
// submit are left alone.
void EventSystem::Navigate(Engine& engine, Input& input) {
  // The pointer going down anywhere hands the controls back to it.
  for (const Finger& f : input.fingers())
    if (f.down) selected_ = nullptr;
  if (selected_ && !IsNavigable(*selected_.Get())) selected_ = nullptr;
  // Escape leaves navigation first; only a second one is the game's (it quits the menu).
  if (selected_ && input.GetKeyDown(Key::Escape)) {
    input.TakeKeyDown(Key::Escape);
    selected_ = nullptr;
  }
  if (input.GetGamepadButtonDown(GamepadButton::East)) selected_ = nullptr;

  if (input.GetKeyDown(Key::Tab)) {
    input.TakeKeyDown(Key::Tab);
    Step(input.GetKey(Key::LeftShift) || input.GetKey(Key::RightShift) ? -1 : 1);
  } else if (Selectable* control = selected_.Get()) {
    const struct {
      Key key;
      MoveDirection direction;
    } arrows[] = {{Key::LeftArrow, MoveDirection::Left},
                  {Key::RightArrow, MoveDirection::Right},
                  {Key::UpArrow, MoveDirection::Up},
                  {Key::DownArrow, MoveDirection::Down}};
    for (const auto& arrow : arrows) {
      if (!input.GetKeyDown(arrow.key)) continue;
      input.TakeKeyDown(arrow.key);
      bool used = false;
      engine.Guarded(control, "OnMoveKey", [&] { used = control->OnMoveKey(arrow.direction); });
      // The arrow moves the selection only if the control did not use it itself.
      if (!used) MoveSelection(arrow.direction);
      // Read again because the handler or the move may have changed the selection; a second arrow
      // or a submit in the same frame then goes to the new control.
      control = selected_.Get();
      if (!control) break;
    }
    const bool submit = input.GetKeyDown(Key::Return) || input.GetKeyDown(Key::Space) ||
                        input.GetGamepadButtonDown(GamepadButton::South);
    if (control && submit) {
      // Both keys are taken, whichever of them was pressed.
      input.TakeKeyDown(Key::Return);
      input.TakeKeyDown(Key::Space);
      // Measured before OnSubmit, since afterwards the control may be hidden or gone and its place
      // could no longer be found.
      Place before{};
      const bool placed = PlaceOf(*control, before);
      engine.Guarded(control, "OnSubmit", [&] { control->OnSubmit(); });
      // A control that hid itself for another in its place (a switch's two faces) hands the
      // outline to that one, so the keys go on where they were.
      if (placed && (!selected_ || !IsNavigable(*selected_.Get())))
        selected_ = ControlAt({before.cx(), before.cy()});
    }
  }
  // The arrow keys serve either the selection or the input axes, not both at once.
  input.SetArrowKeysDriveAxes(!selected_);
}

void EventSystem::Draw(Engine& engine) {
  Selectable* control = selected_.Get();
  RenderSystem* render = engine.GetSystem<RenderSystem>();
  Place p{};
  if (!control || !render || !IsNavigable(*control) || !PlaceOf(*control, p)) return;
  // Four bars around the control: top, bottom, left, right.
  const float m = highlightMargin, t = highlightThickness;
  // The top and bottom bars run the full width and own the corners, while the side bars fit
  // between them, so a translucent colour is not laid down twice. For a control from x 100 to 200
  // with margin 4 and thickness 2, the bars span 94 to 206.
  const float left = p.xMin - m - t, right = p.xMax + m, width = p.xMax - p.xMin + 2 * (m + t);
  const float bottom = p.yMin - m, top = p.yMax + m, height = top - bottom;
  const std::array<Rect, 4> bars = {Rect{left, top, width, t}, Rect{left, bottom - t, width, t},
                                    Rect{left, bottom, t, height}, Rect{right, bottom, t, height}};
  std::array<DrawVertex, 16> vertices{};
  std::array<int, 24> indices{};
  const Color32 colour(highlightColor);
  for (size_t i = 0; i < bars.size(); ++i) {
    const Rect& r = bars[i];
    const Vec2 corners[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    for (size_t c = 0; c < 4; ++c) vertices[i * 4 + c] = {corners[c], colour, {}};
    const int base = static_cast<int>(i * 4);
    // Two triangles per bar over its own four vertices: bar 2 starts at vertex 8 and uses 8, 9, 10
    // and 8, 10, 11.
    const int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    std::copy(std::begin(quad), std::end(quad), indices.begin() + static_cast<long>(i * 6));
  }
  render->DrawScreenTriangles(engine, nullptr, vertices, indices);
}

void EventSystem::BeginFrame(Engine& engine) {
  Input* input = engine.GetSystem<Input>();
  if (!input) return;
  input->SetPointerOverUi(this);
  // Turning events off drops the running presses without OnPointerUp, and gives the arrow keys
  // back to the axes if a selection was holding them.
  if (!sendEvents) {
    presses_.clear();
    hovered_ = nullptr;
    if (selected_) input->SetArrowKeysDriveAxes(true);
    selected_ = nullptr;
    return;
  }
  const std::vector<Finger>& fingers = input->fingers();
  for (size_t i = 0; i < fingers.size(); ++i) {
    // A copy, taken by index, so the finger's data stays the same while handlers run.
    const Finger f = fingers[i];
    PointerEventData data{f.id, f.screenPosition, f.startScreenPosition};
    if (f.down && !f.canceled && !Find(f.id)) {
      Selectable* target = HandlerFor(ui_.Raycast(f.screenPosition));
      // Recorded even when no control was hit: a finger that goes down on empty space and slides
      // onto a button neither drags nor clicks it.
      presses_.push_back({f.id, target, f.screenPosition});
      if (target) engine.Guarded(target, "OnPointerDown", [&] { target->OnPointerDown(data); });
    } else if (!f.up && (f.deltaPosition.x != 0 || f.deltaPosition.y != 0)) {
      // Drags go to the control that was pressed, even after the finger has left it.
      if (Press* p = Find(f.id))
        if (Selectable* target = p->target.Get())
          engine.Guarded(target, "OnDrag", [&] { target->OnDrag(data); });
    }
    // Not an else branch, because a quick tap can go down and up within one frame and needs both
    // halves.
    if (!f.up) continue;
    Press* p = Find(f.id);
    if (!p) continue;
    Selectable* target = p->target.Get();
    // The record goes before the handlers run, so they no longer see this finger as pressing. The
    // target was read out first, as erasing invalidates p.
    std::erase_if(presses_, [&](const Press& q) { return q.finger == f.id; });
    if (!target) continue;
    engine.Guarded(target, "OnPointerUp", [&] { target->OnPointerUp(data); });
    // A click needs the lift to be over the control that was pressed; a cancelled finger gets
    // OnPointerUp only.
    if (!f.canceled && HandlerFor(ui_.Raycast(f.screenPosition)) == target)
      engine.Guarded(target, "OnPointerClick", [&] { target->OnPointerClick(data); });
  }
  // Nothing is hovered with no pointer yet (a phone before its first touch), once a touch is
  // lifted, or without presentation (the highlight is all a hover does, and nobody sees it).
  Selectable* over = engine.presentation() && input->pointerHovers()
                         ? HandlerFor(ui_.HoverRaycast(input->mousePosition()))
                         : nullptr;
  hovered_ = over && over->IsInteractable() ? over : nullptr;
  // A press whose finger is gone without a lift (input reset) ends without a click.
  std::erase_if(presses_, [&](const Press& p) { return !input->FindFinger(p.finger); });
  Navigate(engine, *input);
}

}  // namespace engine
