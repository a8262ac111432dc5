#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace engine {
class Engine;
class SdlWindow;
}  // namespace engine

// What the program tells the page it runs in (the browser build); on the desktop there is no
// page and these do nothing.
class Page {
 public:
  // Keeps `Module.kbStatus` up to date for the page and its tests: `frame` (frames run),
  // `screen` (ShownScreen's name) and `paused` (the game stopped while the tab is hidden or
  // the page has lost the focus), `canRecord` and `recording` (the page's recording button:
  // shown where `toggleRecording` is given, and what the game's recorder is doing), after each
  // frame and at each pause and resume, then calls `Module.kbOnStatus` with it; and gives the
  // page Module.kbToggleRecording() (a button for touch screens, which have no F9), which calls
  // `toggleRecording`.
  static void Install(engine::Engine& engine, engine::SdlWindow& window,
                      std::function<void()> toggleRecording);

  // Hands a file the game saved for the player (a recording) to the page, which downloads it:
  // the browser's file system is the page's own, out of the player's reach otherwise.
  static void Offer(const std::filesystem::path& file);

  // The part of the game on screen: "menu" (the main menu), "starting" (the ready overlay),
  // "select" (the side to play), "waiting" (two players tapping when ready), "game", "over"
  // (the game-over panel); "" when no game scene is up.
  static std::string ShownScreen(engine::Engine& engine);
};
