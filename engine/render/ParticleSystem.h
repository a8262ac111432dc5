#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleShape : int32_t {
  Disc,    // a round dot with a soft edge
  Square,  // a plain square
};

// A simple particle effect: particles leave the object's position with a speed, a spread of
// directions and a lifetime, change colour and size over their life, fall with gravity, and are
// drawn as small squares facing the camera (a disc, a square, or the first material's main
// texture). They live in world space: a moving emitter leaves them behind (bullet trails).
// The pool of `maxParticles` is made once; emitting and drawing allocate nothing.
//
// Life cycle: Play starts a cycle of `duration` seconds (its burst at once, then `emissionRate`
// a second); a looping effect starts the next cycle at the end of each, another stops emitting
// and stops playing once its last particle dies. Pause freezes everything until Play; Stop ends
// the emission and lets the particles run out. Hiding the object clears the effect; showing it
// plays it again when `playOnAwake` is set. Time is the engine's scaled frame time.
//
// Without presentation nobody sees where particles are: they are still made (drawing from the
// engine's random generator exactly as when drawn), aged and counted, but neither placed nor
// moved. Such a particle is never drawn, also once presentation is back on (it runs out within its
// lifetime); particles made from then on fly as ever.
class ParticleSystem final : public Renderer {
 public:
  // Gravity at modifier 1, world units per second², down the world's y axis.
  static constexpr float kGravity = 9.81f;

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    bool shown = true;  // false once made or moved without presentation: not drawn
  };

  float duration = 5;  // seconds of one cycle
  bool looping = true;
  bool playOnAwake = true;
  float emissionRate = 10;  // particles a second while emitting
  int32_t burstCount = 0;   // particles at the start of each cycle
  int32_t maxParticles = 1000;

  float startLifetime = 5;  // seconds
  float startSpeed = 5;     // units a second
  // Directions within ± half this angle (degrees) of the object's up axis, turned about its
  // forward axis: 0 is a straight jet, 360 every direction in the object's plane.
  float spreadAngle = 0;
  // Particles start anywhere within this distance (units) of the object, in its plane.
  float shapeRadius = 0;
  float startSize = 0.1f;  // units across, at birth
  float endSize = 0.1f;    // at the end of life
  Color startColor = Color::White();
  Color endColor = Color::White();
  float gravityModifier = 0;
  ParticleShape shape = ParticleShape::Disc;

  // Each acts on the effects of the object's children too unless told not to.
  // Starts playing, or after Pause resumes; while already playing, starts the cycle again from
  // its beginning with a new burst (an effect shown again where it is needed once more).
  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  // Ends the emission; the particles run out unless `clear` removes them.
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  // Emits `count` particles at once (playing or not), up to the pool's size.
  void Emit(int count);
  // Advances the effect by `seconds` at once (the frame loop calls it with each frame's time).
  void Simulate(float seconds);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return playing_ && emitting_ && !paused_; }
  bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return cycleTime_; }
  std::span<const Particle> particles() const { return particles_; }

  // Around the living particles (a point at the object's position when there are none).
  Bounds bounds() const override;

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  template <class F>
  void ForEachSystem(bool withChildren, F&& fn);
  void Begin();
  void Spawn(int count, Vec3 from, Vec3 to);
  void Submit(DrawContext& context) const override;

  std::vector<Particle> particles_;
  float cycleTime_ = 0;
  float emitDebt_ = 0;  // fractional particles owed by the rate
  Vec3 lastPosition_;   // the emitter's position at the last step, to spread emission along moves
  bool lastPositionStale_ = false;  // not read while presentation was off
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
};

}  // namespace engine
