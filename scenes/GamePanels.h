#pragma once

namespace engine {
class AudioClip;
class Engine;
class GameObject;
class Joystick;
}  // namespace engine
class CountDownEnd;
class FingerPlayerController;
class FootPlayerController;
class GamePlayController;
class UIManager;

// What the game scene's panels are wired to.
struct GamePanelLinks {
  GamePlayController* match = nullptr;
  FingerPlayerController* finger = nullptr;
  FootPlayerController* foot = nullptr;
  CountDownEnd* countdown = nullptr;
};

// The game scene's canvas: the five panels UIManager switches (home with the tuning panel and the
// arena selection, the game's heads-up display with the foot's control area, game over with the
// result videos, character select, tap here), the score board and the two on-screen sticks.
// Returns the canvas's UIManager.
UIManager& BuildGamePanels(engine::Engine& engine, const GamePanelLinks& links);
