/*
 * Condenses the engine's current state into one checkpoint of five separate hashes, so a
 * difference between two runs can be narrowed to one part. Take feeds values to one Fnv per part
 * in a fixed order. That order and each value's type shape the result, so changing either makes
 * new hashes disagree with those already recorded.
 */
#include "app/MatchStateHash.h"

#include "engine/core/Engine.h"
#include "engine/core/Fnv1a.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "match/Bullet.h"
#include "match/FingerPlayerController.h"
#include "match/FootPlayerController.h"
#include "match/GamePlayController.h"

namespace {

// One part's fingerprint: each value's bytes as they lie in memory, vectors by component.
class Fnv {
 public:
  // Vectors go to the overloads below, since a non-template function wins an equal match. Don't
  // pass a struct with padding: its padding bytes have no fixed value.
  template <class T>
  void Add(const T& value) {
    hash_.AddBytesOf(value);
  }
  void Add(engine::Vec3 v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(engine::Vec2 v) {
    Add(v.x);
    Add(v.y);
  }
  uint64_t value() const { return hash_.value(); }

 private:
  engine::Fnv1a hash_;
};

}  // namespace

ReplayFile::Checkpoint MatchStateHash::Take(engine::Engine& engine) {
  ReplayFile::Checkpoint point;
  point.frame = engine.time().frameCount;
  Fnv fighters, bullets, scores, clock, random;

  GamePlayController* match = engine.FindObjectOfType<GamePlayController>();
  // Without a match the clock part still gets the engine's times, only not the seconds left.
  if (match) {
    if (FingerPlayerController* finger = match->fingerPlayerController.Get()) {
      fighters.Add(finger->transform().position());
      fighters.Add(finger->GetPlayerHealth());
    }
    if (FootPlayerController* foot = match->footPlayerController.Get())
      fighters.Add(foot->transform().position());
    scores.Add(match->FingerPlayerScore());
    scores.Add(match->FootPlayerScore());
    clock.Add(match->secondsLeft());
  }
  // Active bullets in scene order, which follows from the match alone.
  for (Bullet* bullet : engine.FindObjectsOfType<Bullet>()) {
    bullets.Add(bullet->transform().position());
    // A bullet without a body adds its position alone.
    if (auto* body = bullet->GetComponent<engine::Rigidbody2D>()) bullets.Add(body->velocity());
  }
  const engine::FrameTime& t = engine.time();
  clock.Add(t.frameCount);
  clock.Add(t.time);
  clock.Add(t.fixedTime);
  clock.Add(t.timeScale);
  for (uint32_t word : engine.random().state()) random.Add(word);

  // The parts are told apart by position only, so this order has to stay as it is.
  point.parts = {fighters.value(), bullets.value(), scores.value(), clock.value(), random.value()};
  return point;
}
