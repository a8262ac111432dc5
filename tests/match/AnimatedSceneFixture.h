#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "engine/anim/AnimationLibrary.h"
#include "tests/game/GameFixture.h"

namespace gametest {

// The game's headless engine with an animation library of its own, filled by the test.
class AnimatedSceneFixture : public GameFixture {
 protected:
  AnimatedSceneFixture()
      : library_(engine().AddSystem<engine::AnimationLibrary>(userData_.path() / "anim")) {}

  // Fails the test when the text is rejected.
  void AddClip(std::string_view name, std::string_view json) {
    ASSERT_NE(library_.AddClip(name, json), nullptr) << name;
  }
  void AddController(std::string_view name, std::string_view json) {
    ASSERT_NE(library_.AddController(name, json), nullptr) << name;
  }

  engine::AnimationLibrary& library_;
};

}  // namespace gametest
