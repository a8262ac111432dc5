#include "match/GameConstants.h"

#include "engine/core/Engine.h"
#include "engine/storage/Resources.h"

void GameConstants::Fields(engine::FieldVisitor& v) {
  v("gameTime", gameTime);
  v("bulletDamage", bulletDamage);
  v("bulletShootInterval", bulletShootInterval);
  v("bulletShootSpeed", bulletShootSpeed);
  v("bulletLifeTime", bulletLifeTime);
  v("isShootingContinuous", isShootingContinuous);
  v("bulletRounds", bulletRounds);
  v("bulletRoundReplenishTime", bulletRoundReplenishTime);
  v("useSwipeForShooting", useSwipeForShooting);
  v("fingerPlayerMovementSpeed", fingerPlayerMovementSpeed);
}

namespace {

// The running engine's loaded asset.
struct CachedGameConstants {
  std::shared_ptr<GameConstants> asset;
};

}  // namespace

engine::Checked<GameConstants> GameConstants::Instance() {
  std::shared_ptr<GameConstants>& cache =
      engine::Engine::Current().Local<CachedGameConstants>().asset;
  if (!cache) cache = engine::Resources::Load<GameConstants>("GameConstants");
  return cache.get();
}
