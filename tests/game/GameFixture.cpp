#include "tests/game/GameFixture.h"

#include "scenes/GameSetup.h"

namespace gametest {

GameFixture::GameFixture() {
  GameSetupOptions options;
  options.decodeVideo = false;
  options.recordSound = true;
  options.assetsFolder = ShippedAssetsFolder();
  options.dataFolder = userData_.path();
  InstallGameServices(engine(), options);
}

GameFixture::~GameFixture() {
  engine_.reset();  // saves the preferences while their folder is still there
}

}  // namespace gametest
