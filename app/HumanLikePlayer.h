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
// the same drag moves the toe's stick sideways). It acts on what it saw a reaction time ago; as
// the toe it looks only a few times a second, as the window player in tools/ does.
class HumanLikePlayer {
 public:
  enum class Side { Finger, Toe };

  struct Settings {
    // Calibrated against the window player (tools/window_player.py), which plays the real
    // window through the screen, the mouse and the keys: it looks every `lookSeconds` and acts
    // 0.25 s after each look, and its grab of the screen, its reading of it and its key or mouse
    // commands add about 0.1 s more, so the model reacts 0.35 s late.
    float reactionSeconds = 0.35f;
    float lookSeconds = 0.25f;
    // Finger: a bullet whose path passes nearer than this (world units) within the horizon
    // (seconds) is dodged, sideways to its flight, for at least `dodgeSeconds`.
    float dangerRadius = 1.2f;
    float dangerHorizon = 0.8f;
    float dodgeSeconds = 0.3f;
    // Finger: each bullet's flight (a new shot, or a rebound) it sees is noticed with this
    // chance, and its direction is misjudged by an angle drawn once per flight (standard
    // deviation, degrees). While dodging it keeps the run key held, so it sidesteps on the
    // diagonal. Between its looks the keys stay as they are.
    float noticeChance = 1.0f;
    float judgeErrorDegrees = 2;
    bool dodgeKeepsRunning = true;
    // Toe, as a new player in the window plays it: it acts on each look a reaction time later. It
    // presses in the middle of the toe's control area and drags `dragFraction` of the screen's
    // height toward where it saw the finger, leading it by `leadFraction` of its seen motion over
    // the reaction and the shot's flight, with an aim error drawn evenly within ±`aimErrorDegrees`;
    // the drag opens over `pressSeconds` and is let go to fire, at most one shot every
    // `shotSeconds`.
    float leadFraction = 0.5f;
    float aimErrorDegrees = 5;
    float dragFraction = 0.15f;
    float pressSeconds = 0.18f;  // as the window player's presses take
    float shotSeconds = 0.6f;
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
  // Among the bullets seen flying, the most urgent whose path comes too near: the sidestep from
  // it, held for the dodge's time.
  void PickDodge(const View& seen);
  void PlayToe(const View& seen);
  void HoldKeys(int dx, int dy);
  engine::Vec2 ToeAnchor() const;
  engine::Vec2 DragOffset(engine::Vec2 aim) const;
  float Canonical();
  engine::Vec2 ToeAim();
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

  // Toe: its looks at the finger (frame, place), and the aims it decided on (due frame, drag
  // direction in screen pixels, y up).
  struct ToeLook {
    int64_t frame;
    engine::Vec2 finger;
  };
  struct Aim {
    int64_t due;
    engine::Vec2 drag;
  };
  std::deque<ToeLook> toeLooks_;
  std::deque<Aim> aims_;
  int64_t frame_ = 0;
  int64_t lastShotFrame_ = -1000000;
  bool pressing_ = false;
  int pressFrames_ = 0;
  engine::Vec2 anchor_;
  engine::Vec2 drag_;
  engine::Vec2 toe_;

  int keyChanges_ = 0;
  int presses_ = 0;
  int releases_ = 0;
};
