#pragma once

namespace engine {

// The drawable area in pixels, origin at the bottom left. The window keeps it current; headless
// runs keep the portrait reference size unless told otherwise.
struct Screen {
  int width = 1080;
  int height = 1920;
  float dpi = 160;
  // The portrait reference the field and the UI are laid out in.
  static constexpr int kReferenceWidth = 1080;
  static constexpr int kReferenceHeight = 1920;
};

}  // namespace engine
