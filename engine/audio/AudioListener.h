#pragma once

namespace engine {

// The ear of the game: one volume and one pause for every sound, reachable from anywhere. Acts
// on the Audio system of the current engine; without one, reads give 1 and false and writes are
// ignored.
class AudioListener {
 public:
  static float volume();
  // 0 silences everything, 1 is full.
  static void SetVolume(float volume);
  static bool pause();
  static void SetPause(bool paused);
};

}  // namespace engine
