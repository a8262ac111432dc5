#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vec3.h"
#include "match/ArenaData.h"
#include "match/Singleton.h"

class FingerPlayerController;
class FootPlayerController;
class RenderManager;

// Runs one match in the game scene: arena and hit effects at the start, the ready overlay, the
// waiting panel, play behind the countdown, the match clock and the scores, the round-over
// sequences and round restarts, and game over when the clock reaches zero.
class GamePlayController : public Singleton<GamePlayController> {
 public:
  engine::Ref<FootPlayerController> footPlayerController;
  engine::Ref<FingerPlayerController> fingerPlayerController;
  engine::Ref<RenderManager> Render;
  engine::Ref<engine::GameObject> Arena;
  engine::Ref<engine::GameObject> ToeInputUI;

  // Play is live (computer controls act only while true).
  bool AIActive = false;
  // Against the computer: the human plays the finger.
  bool FingerSelected = false;

  engine::Event<int> onGameTimerUpdated;
  engine::Event<int> onfingerScoreUpdated;
  engine::Event<int> onFootScoreUpdated;

  int32_t FingerPlayerScore() const { return fingerPlayerScore; }
  int32_t FootPlayerScore() const { return footPlayerScore; }
  const ArenaData& CurrentSelectedArena() const;
  int32_t secondsLeft() const { return gameTime; }
  bool isGameOver() const { return isGameOver_; }
  bool isTimerPaused() const { return pauseTimer; }

  void StartPlaying();
  void CheckReady();
  void GoHome();
  void RestartGame();
  void SetUpPlay();
  void RestartRound();
  void OnGameOver();
  void OnFingerPlayerScored();
  void OnFootPlayerScored();
  void Reset();
  void SetArena(int arenaIndex);
  void PauseTimer() { pauseTimer = true; }
  void ResumeTimer() { pauseTimer = false; }
  void StartGameTimer();
  void StopGameTimer();

  void FingerSelect(bool selected) { FingerSelected = selected; }
  void CreateHitEffectPool();
  void ResetHitEffects();
  void PlayHitEffect(int index, engine::Vec3 position);
  const std::vector<engine::Ref<engine::GameObject>>& hitEffects() const { return HitEffects; }

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine Ready();
  // A press of the pointer, Space, Enter or a gamepad's A this frame.
  bool Tapped();
  engine::Routine ShowRoundOver(bool fingerIsWinner);
  engine::Routine UpdateGameTime();
  void StartClock();

  std::vector<engine::Ref<engine::GameObject>> HitEffects;
  int32_t gameTime = 0;
  bool pauseTimer = false;
  bool isGameOver_ = false;
  engine::RoutineHandle gameTimerRoutineID;
  int32_t fingerPlayerScore = 0;
  int32_t footPlayerScore = 0;
  int32_t currentSelectedArena = 0;
  int32_t readyCount = 0;
  bool subscribed_ = false;
};
