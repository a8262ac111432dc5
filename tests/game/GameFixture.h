#pragma once

#include <filesystem>

#include "tests/app/TempFolder.h"
#include "tests/support/HeadlessFixture.h"

namespace gametest {

// A headless engine with the game's services: recorded sound, no drawing, the shipped assets,
// preferences in a temporary folder. Shared assets are forgotten between tests, as a fresh
// process would have them.
class GameFixture : public testsupport::HeadlessFixture {
 protected:
  GameFixture();
  ~GameFixture() override;

  apptest::TempFolder userData_;
};

}  // namespace gametest
