#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Text;
}  // namespace engine
class PreloadVideo;

// The game-over panel: asks for an interstitial advert, shows the final scores, starts the
// result video of the outcome and plays the panel's game-over sound; restart and home. While it
// shows, the world camera is off: the panel is opaque.
class GameOverScreen : public engine::Component {
 public:
  engine::Ref<engine::Text> fingerScoreLabel;
  engine::Ref<engine::Text> footScoreLabel;
  engine::Ref<PreloadVideo> ToeWin;
  engine::Ref<PreloadVideo> FingerWin;
  engine::Ref<PreloadVideo> Draw;
  // Against the computer: says whether the human won, lost or drew (hidden in a two-player
  // match, where the result video names the winner). May be left unset.
  engine::Ref<engine::Text> playerResultLabel;

  // The line for the human player against the computer: "YOU WIN!", "YOU LOSE" or "DRAW".
  static const char* PlayerResult(bool humanIsFinger, int fingerScore, int footScore);

  void OnRestartPressed();
  void OnHomePressed();
  // The same as the two above; no advert is involved.
  void restartAd() { OnRestartPressed(); }
  void homeAd() { OnHomePressed(); }
  void VideoReset() {}

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::Camera> hiddenCamera_;
};
