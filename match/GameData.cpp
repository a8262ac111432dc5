/*
 * Lists the catalogue's fields for the visitor and hands out the shared asset, with Instance()
 * passing the current engine to Of().
 */
#include "match/GameData.h"

#include "engine/core/Engine.h"
#include "engine/storage/Resources.h"

void GameData::Fields(engine::FieldVisitor& v) {
  v("gameArenas", gameArenas);
  v("bulletTypes", bulletTypes);
  v("ToeWin", ToeWin);
  v("FingerWin", FingerWin);
  v("Draw", Draw);
}

namespace {

// The running engine's loaded asset.
struct CachedGameData {
  std::shared_ptr<GameData> asset;
};

}  // namespace

engine::NullCheckedPtr<GameData> GameData::Of(engine::Engine& engine) {
  // A reference to the engine's own slot: the load below fills it, so later calls return early.
  std::shared_ptr<GameData>& cache = engine.PerEngine<CachedGameData>().asset;
  if (!cache) cache = engine::Resources::Load<GameData>(engine, "GameData");
  return cache.get();
}

engine::NullCheckedPtr<GameData> GameData::Instance() {
  return Of(engine::Engine::Current());
}
