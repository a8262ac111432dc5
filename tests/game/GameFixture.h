#pragma once

#include <filesystem>

#include "tests/support/HeadlessFixture.h"
#include "tests/support/TempFolder.h"

namespace gametest {

// A headless engine with the game's services: recorded sound, no drawing, the shipped assets,
// preferences in a temporary folder. Everything loaded belongs to the fixture's own engine.
class GameFixture : public testsupport::HeadlessFixture {
 protected:
  GameFixture();
  ~GameFixture() override;

  testsupport::TempFolder userData_;
};

}  // namespace gametest
