/*
 * Names the catalogue's fields for the engine's visitors and loads the shared catalogue on first
 * use, keeping it in storage local to the running engine.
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

engine::Checked<GameData> GameData::Instance() {
  std::shared_ptr<GameData>& cache = engine::Engine::Current().Local<CachedGameData>().asset;
  // A failed load leaves the cache empty, which is what makes the next call try again.
  if (!cache) cache = engine::Resources::Load<GameData>("GameData");
  return cache.get();
}
