#pragma once

namespace engine {

class Engine;

// The ear of the game: one volume and one pause for every sound of an engine. Acts on the
// engine's Audio system; without one, reads give 1 and false and writes are ignored.
class AudioListener {
 public:
  static float volume(const Engine& engine);
  // 0 silences everything, 1 is full.
  static void SetVolume(Engine& engine, float volume);
  static bool pause(const Engine& engine);
  static void SetPause(Engine& engine, bool paused);
};

}  // namespace engine
