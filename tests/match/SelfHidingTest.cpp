#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "match/AutoDisable.h"
#include "match/DisableInDuration.h"
#include "tests/game/GameFixture.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Scene;

class SelfHidingTest : public gametest::GameFixture {
 protected:
  template <class T>
  GameObject& Build(const std::function<void(T&)>& configure) {
    GameObject* made = nullptr;
    BuildScene([&](Engine& e, Scene&) {
      made = &e.CreateObject("Effect");
      configure(made->AddComponent<T>());
    });
    return *made;
  }

  // Frames run until the object hides (at most `limit`), counted from now.
  int FramesUntilHidden(const GameObject& o, int limit = 1000) {
    for (int frame = 1; frame <= limit; ++frame) {
      RunFrames(1);
      if (!o.activeSelf()) return frame;
    }
    return -1;
  }
};

TEST_F(SelfHidingTest, DisableInDurationHidesInTheFirstFrameTheDurationHasPassed) {
  struct Case {
    float duration;
    int frame;  // frames of 1/60 s
  };
  for (Case c : {Case{5, 300}, Case{0, 1}, Case{0.5f, 30}, Case{-1, 1}}) {
    GameObject& o =
        Build<DisableInDuration>([&](DisableInDuration& d) { d.onDuration = c.duration; });
    EXPECT_EQ(FramesUntilHidden(o), c.frame) << c.duration;
  }
}

TEST_F(SelfHidingTest, DisableInDurationCountsAgainEachTimeItIsShown) {
  GameObject& o = Build<DisableInDuration>([](DisableInDuration& d) { d.onDuration = 0.5f; });
  RunFrames(20);
  o.SetActive(false);
  RunFrames(100);  // hidden: no count
  o.SetActive(true);
  EXPECT_EQ(FramesUntilHidden(o), 30);
  // Hidden by a parent: it counts only while shown in the hierarchy.
  GameObject& parent = engine().CreateObject("Parent");
  o.transform().SetParent(&parent.transform());
  o.SetActive(true);
  RunFrames(10);
  parent.SetActive(false);
  RunFrames(100);
  parent.SetActive(true);
  EXPECT_EQ(FramesUntilHidden(o), 30);
}

TEST_F(SelfHidingTest, AutoDisableHidesItsObjectTheSetTimeAfterItIsShown) {
  GameObject& o = Build<AutoDisable>([](AutoDisable& a) { a.time = 2; });
  EXPECT_EQ(FramesUntilHidden(o), 120);
  o.SetActive(true);
  EXPECT_EQ(FramesUntilHidden(o), 120);
}

TEST_F(SelfHidingTest, AutoDisableCountsFromTheLatestShowingOnly) {
  GameObject& o = Build<AutoDisable>([](AutoDisable& a) { a.time = 0.5f; });
  RunFrames(18);  // 0.3 s
  o.SetActive(false);
  RunFrames(6);  // shown again at 0.4 s: the first count, due at 0.5 s, must not hide it
  o.SetActive(true);
  EXPECT_EQ(FramesUntilHidden(o), 30);
}

TEST_F(SelfHidingTest, CopiesOfAHiddenTemplateKeepTheirTimeAndCountFromTheirShowing) {
  GameObject& effect = Build<AutoDisable>([](AutoDisable& a) { a.time = 0.8f; });
  effect.SetActive(false);
  GameObject& copy = engine().Instantiate(effect);
  EXPECT_FALSE(copy.activeSelf());
  RunFrames(120);  // a hidden copy does not count
  copy.SetActive(true);
  EXPECT_EQ(FramesUntilHidden(copy), 48);
}

}  // namespace
