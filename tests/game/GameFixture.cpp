#include "tests/game/GameFixture.h"

#include "engine/storage/Folders.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Resources.h"
#include "match/GameConstants.h"
#include "match/GameData.h"
#include "scenes/GameSetup.h"

namespace gametest {

GameFixture::GameFixture() {
  engine::Prefs::Close();  // each test reads its own preferences folder afresh
  engine::Folders::SetData(ShippedAssetsFolder());
  engine::Folders::SetPersistentData(userData_.path());
  engine::Resources::SetRoot({});
  engine::Resources::ClearCache();
  GameConstants::ForgetInstance();
  GameData::ForgetInstance();
  RegisterGameTypes();
  GameSetupOptions options;
  options.decodeVideo = false;
  options.recordSound = true;
  InstallGameServices(engine(), options);
}

GameFixture::~GameFixture() {
  engine_.reset();
  engine::Prefs::Close();
  GameConstants::ForgetInstance();
  GameData::ForgetInstance();
  engine::Resources::ClearCache();
  engine::Folders::ResetToDefaults();
}

}  // namespace gametest
