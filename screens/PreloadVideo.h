#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class VideoPlayer;
}

// On each of the game-over panel's result objects: PlayVideo shows the panel holding that
// result's video, whose player starts as soon as the panel shows.
class PreloadVideo : public engine::Component {
 public:
  engine::Ref<engine::GameObject> panel;
  // Clip names in result order; for the scene's author, not read here.
  std::vector<std::string> VideoClips{"Toe Win", "Finger Win", "Draw"};
  int32_t ClipIndex = 0;

  void PlayVideo();

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 private:
  engine::Ref<engine::VideoPlayer> videoPlayer;  // unused; the panel carries its own player
};
