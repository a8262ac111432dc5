#pragma once

#include <vector>

#include "engine/input/InputEvent.h"

// What of one player's own input an online match shares: the merged input of both players runs
// both games, so each player may only work their own side. The finger's player runs with keys
// and the stick in the lower half; the toe's player aims and shoots in the upper half. While
// the ready panel shows, each player readies only their own side: Space becomes the side's
// own key (F or T) and the toe's player cannot tap the finger's half.
class OwnInput {
 public:
  explicit OwnInput(bool finger) : finger_(finger) {}

  // `events`: this player's input of one frame. `middle`: the screen's middle line (pixels, y
  // up). `readyPanel`: the panel where each side taps when ready is showing.
  std::vector<engine::InputEvent> Keep(std::vector<engine::InputEvent> events, float middle,
                                       bool readyPanel);

 private:
  bool KeepKey(engine::InputEvent& e, bool readyPanel);
  bool KeepPointer(const engine::InputEvent& e, float middle, bool readyPanel);

  bool finger_;
  std::vector<int> pointers_;    // this player's pointers that are down
  bool spaceIsSideKey_ = false;  // a Space went down as the side's key: its release goes so too
};
