#pragma once

namespace engine {
class Button;
class GameObject;
class RectTransform;
}  // namespace engine
namespace DIvade::UI::Carousel {
class CarouselManager;
}  // namespace DIvade::UI::Carousel
class ArenaSelectionScreen;

// What the scene wires after building the arena selection panel.
struct ArenaSelectionPanel {
  engine::GameObject* panel = nullptr;  // hidden; showing it loads the arenas onto the cards
  ArenaSelectionScreen* screen = nullptr;
  DIvade::UI::Carousel::CarouselManager* carousel = nullptr;
  // Unbound: the scene points it at HomeScreen's ShowArenaSelectionScreen(false).
  engine::Button* closeButton = nullptr;
};

// Builds the arena selection panel under `parent`, which must span the whole width of a canvas
// laid out on the 1080 × 1920 reference (the cards are placed from the screen's left edge): a
// full-screen backdrop with a title, the carousel of arena cards (400 units apart, the centre
// card at full size and its neighbours smaller), the drag region over the strip, and a back
// button. The panel is returned hidden.
ArenaSelectionPanel BuildArenaSelectionPanel(engine::RectTransform& parent);
