#pragma once

#include <memory>
#include <vector>

#include "engine/core/NullCheckedPtr.h"
#include "engine/storage/DataAsset.h"
#include "engine/video/VideoClip.h"
#include "match/ArenaData.h"
#include "match/BulletData.h"

// The catalogue: arenas in carousel order, bullet types, result videos.
class GameData : public engine::DataAsset {
 public:
  std::vector<ArenaData> gameArenas;
  std::vector<BulletData> bulletTypes;
  // One result video per outcome; carried, the game-over screen plays its own.
  std::shared_ptr<engine::VideoClip> ToeWin;
  std::shared_ptr<engine::VideoClip> FingerWin;
  std::shared_ptr<engine::VideoClip> Draw;

  void Fields(engine::FieldVisitor& v) override;

  // The shared asset "GameData", or null when it cannot be loaded (tried again next call). Cached
  // per engine: two engines hold two.
  static engine::NullCheckedPtr<GameData> Of(engine::Engine& engine);
  // The same for the engine running on this thread (the static property scripts read).
  static engine::NullCheckedPtr<GameData> Instance();
};
