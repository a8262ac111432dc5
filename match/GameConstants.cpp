#include "match/GameConstants.h"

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

std::shared_ptr<GameConstants>& GameConstants::Cache() {
  static std::shared_ptr<GameConstants> cache;
  return cache;
}

engine::Checked<GameConstants> GameConstants::Instance() {
  auto& cache = Cache();
  if (!cache) cache = engine::Resources::Load<GameConstants>("GameConstants");
  return cache.get();
}

void GameConstants::ForgetInstance() {
  Cache().reset();
}
