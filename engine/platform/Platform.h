#pragma once

namespace engine {

// What the platform the game runs on allows, where the game tells the player about it.
class Platform {
 public:
  // The program may end itself (Esc on the menu, closing its window). A page may not: it runs
  // until its tab is closed, so a browser's menu offers no way to quit.
#ifdef __EMSCRIPTEN__
  static constexpr bool kCanQuit = false;
#else
  static constexpr bool kCanQuit = true;
#endif
};

}  // namespace engine
