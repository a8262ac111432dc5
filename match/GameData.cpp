#include "match/GameData.h"

#include "engine/storage/Resources.h"

void GameData::Fields(engine::FieldVisitor& v) {
  v("gameArenas", gameArenas);
  v("bulletTypes", bulletTypes);
  v("ToeWin", ToeWin);
  v("FingerWin", FingerWin);
  v("Draw", Draw);
}

std::shared_ptr<GameData>& GameData::Cache() {
  static std::shared_ptr<GameData> cache;
  return cache;
}

engine::Checked<GameData> GameData::Instance() {
  auto& cache = Cache();
  if (!cache) cache = engine::Resources::Load<GameData>("GameData");
  return cache.get();
}

void GameData::ForgetInstance() {
  Cache().reset();
}
