#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "engine/math/Vec2.h"

namespace engine {
class Engine;
}

// A stand-in for a new human player in headless matches. It plays one side through the human
// controls only, never the computer's code: it picks its side with the character-select key
// (F or T), runs the finger with the keyboard's eight directions (W, A, S, D), and aims the toe
// by pressing in the toe's control area, dragging toward the finger and letting go (in axis mode
// the same drag moves the toe's stick sideways). It acts on what it saw a reaction time ago, and
// its aim trails the target.
class HumanLikePlayer {
 public:
  enum class Side { Finger, Toe };

  struct Settings {
    float reactionSeconds = 0.25f;
    // Finger: a bullet whose path passes nearer than this (world units) within the horizon
    // (seconds) is dodged, sideways to its flight, for at least `dodgeSeconds`.
    float dangerRadius = 0.9f;
    float dangerHorizon = 0.9f;
    float dodgeSeconds = 0.3f;
    // Finger: a new player watches the toe more than the bullets. Each bullet's flight (a new
    // shot, or a rebound) is noticed with this chance, and its direction is misjudged by an
    // angle drawn once per flight (standard deviation, degrees). While dodging it keeps the run
    // key held, so it sidesteps on the diagonal.
    float noticeChance = 0.15f;
    float judgeErrorDegrees = 8;
    bool dodgeKeepsRunning = true;
    // Toe: the aim trails the seen target with this time constant (seconds).
    float aimLagSeconds = 0.1f;
    // Toe: each press is held this long (seconds, drawn per press) before it is let go, and the
    // next one follows after the gap.
    float holdMin = 0.3f, holdMax = 0.45f;
    float gapMin = 0.1f, gapMax = 0.25f;
    float dragPixels = 220;
    // Toe: each drag misses the intended aim by an angle drawn once per press (standard
    // deviation, degrees).
    float dragErrorDegrees = 3;
  };

  HumanLikePlayer(engine::Engine& engine, Side side, uint64_t seed, Settings settings);
  HumanLikePlayer(engine::Engine& engine, Side side, uint64_t seed)
      : HumanLikePlayer(engine, side, seed, Settings{}) {}

  // "finger" or "toe" (any case); nothing for anything else.
  static std::optional<Side> Parse(std::string_view text);
  static const char* Name(Side side);

  Side side() const { return side_; }
  // Looks at the field and queues this frame's keys or pointer moves; call once before each
  // frame of the engine.
  void BeforeFrame();

  // What it has done, for tests and reports.
  int keyChanges() const { return keyChanges_; }
  int presses() const { return presses_; }
  int releases() const { return releases_; }

 private:
  struct SeenBullet {
    const void* id;  // the bullet's object
    engine::Vec2 position;
    engine::Vec2 velocity;  // world units a second
  };
  struct View {
    bool live = false;  // play released, nobody fallen
    engine::Vec2 finger;
    engine::Vec2 toe;
    std::vector<SeenBullet> bullets;
  };

  void Look();
  void ChooseSide();
  void PlayFinger(const View& seen);
  void PlayToe(const View& seen);
  void HoldKeys(int dx, int dy);
  engine::Vec2 ToeAnchor() const;
  engine::Vec2 DragOffset(engine::Vec2 aim) const;
  float Canonical();
  float Uniform(float low, float high);
  float Normal(float deviation);
  void TrackFlights(const View& seen);

  engine::Engine& engine_;
  Side side_;
  Settings settings_;
  std::mt19937_64 random_;
  size_t delayFrames_;
  std::deque<View> seen_;  // oldest first; the front is what the player acts on
  bool chose_ = false;

  // Finger: what it made of each flight it saw.
  struct Flight {
    const void* id;
    engine::Vec2 velocity;  // as last seen
    bool noticed;
    float error;  // radians
    bool seen;    // in this frame's view
  };
  std::vector<Flight> flights_;
  int heldX_ = 0, heldY_ = 0;
  engine::Vec2 dodge_;
  float dodgeLeft_ = 0;

  // Toe.
  bool pressing_ = false;
  float pressTime_ = 0;
  float holdTime_ = 0;
  float gapLeft_ = 0;
  engine::Vec2 anchor_;
  engine::Vec2 aim_{0, -1};
  float dragError_ = 0;  // radians, this press's

  int keyChanges_ = 0;
  int presses_ = 0;
  int releases_ = 0;
};
