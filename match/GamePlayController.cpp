/*
 * Drives a match from scene start to result through routines, countdown callbacks and death
 * events. Start prepares the arena and effects, then Ready leads to GoHome, whose panel waits for
 * StartPlaying or for two CheckReady calls. After the countdown, UpdateGameTime counts seconds
 * while a death scores a point and ShowRoundOver leads through RestartRound to SetUpPlay. That
 * loop repeats until the clock calls OnGameOver. The clock routine outlives rounds, so pauseTimer,
 * not stopping it, holds the time between them.
 */
#include "match/GamePlayController.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/storage/Prefs.h"
#include "match/ArenaManager.h"
#include "match/FingerPlayerController.h"
#include "match/FootPlayerController.h"
#include "match/GameConstants.h"
#include "match/GameData.h"
#include "match/GameMode.h"
#include "match/PrefsData.h"
#include "match/RenderManager.h"
#include "screens/CountDownEnd.h"
#include "screens/UIManager.h"
#include "screens/UIScreen.h"

// The reference points into the catalogue's vector, so it is good only while that vector stays
// unchanged. An index outside the vector throws std::out_of_range.
const ArenaData& GamePlayController::CurrentSelectedArena() const {
  return GameData::Instance()->gameArenas.at(static_cast<size_t>(currentSelectedArena));
}

void GamePlayController::Start() {
  auto mode = GameMode::Instance();
  SetArena(mode->arenaIndex);
  CreateHitEffectPool();
  engine::AudioListener::SetVolume(engine(), mode->Audio ? 1.0f : 0.0f);
  // The handlers cross over: the finger's death is the foot's point, and the foot's death is the
  // finger's.
  fingerPlayerController->onPlayerDied.Add(this, &GamePlayController::OnFootPlayerScored);
  footPlayerController->onPlayerDied.Add(this, &GamePlayController::OnFingerPlayerScored);
  // Set after both handlers are added, so OnDestroy has nothing to remove when Start never ran
  // this far.
  subscribed_ = true;
  StartRoutine("Ready", Ready());
}

void GamePlayController::OnDestroy() {
  if (!subscribed_) return;
  // Either player may already be gone when the scene is torn down, hence the null tests.
  if (auto* finger = fingerPlayerController.Get())
    finger->onPlayerDied.Remove(this, &GamePlayController::OnFootPlayerScored);
  if (auto* foot = footPlayerController.Get())
    foot->onPlayerDied.Remove(this, &GamePlayController::OnFingerPlayerScored);
}

engine::Routine GamePlayController::Ready() {
  UIManager::Instance()->Reset();
  Render->gameObject().SetActive(true);
  Render->Ready();
  // Three seconds, or less when the player taps: the tap skips the rest instead of being lost
  // while nothing on the screen takes it.
  const double end = engine().time().time + 3;
  // Waiting comes before testing, so the overlay lasts at least one frame and a press from the
  // frame that started it is not counted.
  do {
    co_await engine::NextFrame{};
  } while (engine().time().time < end && !Tapped());
  Render->gameObject().SetActive(false);
  GoHome();
}

bool GamePlayController::Tapped() {
  const auto* input = engine().GetSystem<engine::Input>();
  // Without an input system nothing counts as a tap, and the overlay runs its full three seconds.
  if (!input) return false;
  return input->GetMouseButtonDown(0) || input->GetKeyDown(engine::Key::Space) ||
         input->GetKeyDown(engine::Key::Return) ||
         input->GetGamepadButtonDown(engine::GamepadButton::South);
}

void GamePlayController::GoHome() {
  // Reset clears the UI, so it has to come before ShowScreen or the panel would vanish again. It
  // also stops the Ready routine that may be calling, which has no steps left by then.
  Reset();
  if (GameMode::Instance()->vsAI) {
    UIManager::Instance()->ShowScreen(UIScreen::CharacterSelect);
  } else {
    UIManager::Instance()->ShowScreen(UIScreen::TapHere);
    readyCount = 2;
  }
}

void GamePlayController::CheckReady() {
  // Starts on the step from 1 to 0: after GoHome sets 2, the first call leaves 1 and the second
  // starts play. Further calls go below zero and do nothing until GoHome sets 2 again.
  const int before = readyCount--;
  if (before == 1) {
    UIManager::Instance()->Reset();
    StartPlaying();
  }
}

void GamePlayController::Reset() {
  // Comes first so that a waiting ShowRoundOver cannot wake later and restart a round in the fresh
  // match.
  StopAllRoutines();
  UIManager::Instance()->Reset();
  fingerPlayerScore = 0;
  footPlayerScore = 0;
  onfingerScoreUpdated.Raise(0);
  onFootScoreUpdated.Raise(0);
  Render->gameObject().SetActive(false);
  footPlayerController->Reset();
  fingerPlayerController->Reset();
  if (gameTimerRoutineID) StopRoutine(gameTimerRoutineID);
  pauseTimer = false;
  ResetHitEffects();
  isGameOver_ = false;
  // No timer event is raised here: from 60, listeners first hear 59 a second into play, while
  // secondsLeft() already gives 60.
  gameTime = GameConstants::Instance()->gameTime;
}

void GamePlayController::StartPlaying() {
  Reset();
  PrefsData::SetLastPlayedArena(currentSelectedArena);
  // Saved at once (a no-op when it did not change): a browser may close without a scene load.
  engine::Prefs::Save(engine());
  // Shooting, movement and the clock wait for this callback, so the countdown costs no match time.
  UIManager::Instance()->countdownTimer->StartCountDown([this] {
    UIManager::Instance()->ShowScreen(UIScreen::game);
    StartClock();
    SetUpPlay();
  });
}

void GamePlayController::RestartGame() {
  Reset();
  StartPlaying();
}

// Makes play live after either countdown, at match start or between rounds. Clearing pauseTimer
// lets the clock that ShowRoundOver held run on.
void GamePlayController::SetUpPlay() {
  AIActive = true;
  footPlayerController->StartShooting();
  fingerPlayerController->AllowMovement(true);
  pauseTimer = false;
}

void GamePlayController::StartClock() {
  gameTimerRoutineID = StartRoutine("UpdateGameTime", UpdateGameTime());
}

void GamePlayController::StartGameTimer() {
  StartClock();
}

// Keeps gameTime, so StartGameTimer carries on from the seconds that were left.
void GamePlayController::StopGameTimer() {
  if (gameTimerRoutineID) StopRoutine(gameTimerRoutineID);
  pauseTimer = false;
}

engine::Routine GamePlayController::UpdateGameTime() {
  while (true) {
    // Tested before each wait, so the pass after the count reaches 0 ends the match without
    // another second. From 60, that is 60 unpaused waits.
    if (gameTime <= 0) {
      OnGameOver();
      co_return;
    }
    co_await engine::WaitForSeconds{1};
    // The pause is looked at only as each second ends: a pause that begins and ends within one
    // second costs nothing, and one still on at the end skips that whole second.
    if (!pauseTimer) {
      --gameTime;
      onGameTimerUpdated.Raise(gameTime);
    }
  }
}

void GamePlayController::OnFingerPlayerScored() {
  // A death after the clock has run out changes no score and starts no round.
  if (isGameOver_) return;
  ++fingerPlayerScore;
  onfingerScoreUpdated.Raise(fingerPlayerScore);
  StartRoutine("ShowRoundOver", ShowRoundOver(true));
}

void GamePlayController::OnFootPlayerScored() {
  if (isGameOver_) return;
  ++footPlayerScore;
  onFootScoreUpdated.Raise(footPlayerScore);
  StartRoutine("ShowRoundOver", ShowRoundOver(false));
}

// Freezes the clock and both players, plays the winner's sequence and starts the next round. Both
// branches take 1.5 seconds: 0.4 + 0.1 + 1 for the finger, 0.5 + 1 for the foot.
engine::Routine GamePlayController::ShowRoundOver(bool fingerIsWinner) {
  pauseTimer = true;
  fingerPlayerController->AllowMovement(false);
  footPlayerController->canShoot = false;
  if (fingerIsWinner) {
    fingerPlayerController->ShowKickAnimation(footPlayerController->transform().position());
    co_await engine::WaitForSeconds{0.4f};
    fingerPlayerController->slash->Play();
    co_await engine::WaitForSeconds{0.1f};
    fingerPlayerController->Contact->Play();
    footPlayerController->ShowEffectOnDeath();
    co_await engine::WaitForSeconds{1};
  } else {
    co_await engine::WaitForSeconds{0.5f};
    footPlayerController->CelebrateOnVictory();
    co_await engine::WaitForSeconds{1};
  }
  RestartRound();
}

void GamePlayController::RestartRound() {
  pauseTimer = true;
  footPlayerController->Reset();
  fingerPlayerController->Reset();
  // Only SetUpPlay follows here, not StartClock: the match's clock routine is still looping, and a
  // second one would count time twice as fast.
  UIManager::Instance()->countdownTimer->StartCountDown([this] { SetUpPlay(); });
}

void GamePlayController::OnGameOver() {
  if (isGameOver_) return;
  isGameOver_ = true;
  footPlayerController->canShoot = false;
  fingerPlayerController->AllowMovement(false);
  if (gameTimerRoutineID) StopRoutine(gameTimerRoutineID);
  pauseTimer = false;
  // The result, for a player's report and for tools that follow the game through its log.
  engine::Log::Info("game over: finger " + std::to_string(fingerPlayerScore) + ", foot " +
                    std::to_string(footPlayerScore));
  UIManager::Instance()->ShowScreen(UIScreen::gameOver);
  // Render's object is hidden during play, so it is shown again before an overlay is chosen.
  Render->gameObject().SetActive(true);
  if (fingerPlayerScore > footPlayerScore)
    Render->FingerWin();
  else if (footPlayerScore > fingerPlayerScore)
    Render->ToeWin();
  else
    Render->Draw();
}

void GamePlayController::SetArena(int arenaIndex) {
  // The lookup throws on a bad index before anything is stored, so the previous arena stays
  // selected. A negative index becomes a huge size_t and throws too.
  const ArenaData& arena = GameData::Instance()->gameArenas.at(static_cast<size_t>(arenaIndex));
  currentSelectedArena = arenaIndex;
  ArenaManager::Instance()->SetArena(arena);
}

void GamePlayController::CreateHitEffectPool() {
  HitEffects.clear();
  const auto& types = GameData::Instance()->bulletTypes;
  for (size_t i = 0; i < types.size(); ++i) {
    engine::GameObject* master =
        types[i].hitEffect ? types[i].hitEffect->master(engine()) : nullptr;
    if (!master) {
      // A bullet type without its effect still plays; its hits just show nothing.
      engine::Log::Warning("GameData: bullet type " + std::to_string(i) +
                           " has no hit effect template; its hits show none");
      // The empty entry keeps pool positions equal to bullet type indexes: if type 1 of three has
      // no effect, type 2 is still found at 2.
      HitEffects.emplace_back();
      continue;
    }
    engine::GameObject& effect = engine().Instantiate(*master);
    effect.SetActive(false);
    HitEffects.emplace_back(&effect);
  }
}

void GamePlayController::ResetHitEffects() {
  for (const auto& effect : HitEffects)
    if (effect) effect->SetActive(false);
}

// Each bullet type has one effect object, so a new hit moves it from the last hit's place. An
// index outside the pool or an empty entry is ignored.
void GamePlayController::PlayHitEffect(int index, engine::Vec3 position) {
  if (index < 0 || static_cast<size_t>(index) >= HitEffects.size() ||
      !HitEffects[static_cast<size_t>(index)])
    return;
  engine::GameObject& effect = *HitEffects[static_cast<size_t>(index)];
  effect.transform().SetPosition(position);
  // The object rests inactive in the pool, so it is switched on before its particles and sound are
  // played. It stays active until ResetHitEffects.
  effect.SetActive(true);
  if (engine::Transform* first = effect.transform().GetChild(0))
    if (auto* particles = first->gameObject().GetComponent<engine::ParticleSystem>())
      particles->Play();
  if (auto* sound = effect.GetComponent<engine::AudioSource>()) sound->Play();
}

void GamePlayController::Fields(engine::FieldVisitor& v) {
  v("footPlayerController", footPlayerController);
  v("fingerPlayerController", fingerPlayerController);
  v("Render", Render);
  v("Arena", Arena);
  v("ToeInputUI", ToeInputUI);
  v("AIActive", AIActive);
  v("FingerSelected", FingerSelected);
}

// The two score handlers are not listed; Start attaches them to the death events instead.
void GamePlayController::Operations(engine::OperationTable& ops) {
  ops.Add("StartPlaying", &GamePlayController::StartPlaying);
  ops.Add("CheckReady", &GamePlayController::CheckReady);
  ops.Add("GoHome", &GamePlayController::GoHome);
  ops.Add("RestartGame", &GamePlayController::RestartGame);
  ops.Add("SetUpPlay", &GamePlayController::SetUpPlay);
  ops.Add("RestartRound", &GamePlayController::RestartRound);
  ops.Add("OnGameOver", &GamePlayController::OnGameOver);
  ops.Add("Reset", &GamePlayController::Reset);
  ops.Add("SetArena", &GamePlayController::SetArena);
  ops.Add("PauseTimer", &GamePlayController::PauseTimer);
  ops.Add("ResumeTimer", &GamePlayController::ResumeTimer);
  ops.Add("StartGameTimer", &GamePlayController::StartGameTimer);
  ops.Add("StopGameTimer", &GamePlayController::StopGameTimer);
  ops.Add("FingerSelect", &GamePlayController::FingerSelect);
}
