/*
 * Checks how parts of the match are wired: that the aim line's fade curve survives copying and
 * loading from data, and that the game scene's render manager points at the right parts of both
 * fighters. The first test builds a one-object scene by hand and reads the fade off the sprite's
 * alpha. The second loads the real match and follows the links by comparing addresses, so a link
 * to a similar but different object fails.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/render/SpriteRenderer.h"
#include "match/BulletTrajectoryTracker.h"
#include "match/PlayAnimation.h"
#include "tests/match/MatchFixture.h"

namespace {

using engine::GameObject;

class SceneLinksTest : public gametest::MatchFixture {
 protected:
  // The tracker is created inside BuildScene's callback and handed out through a captured pointer,
  // so the reference holds only while that scene is loaded. The picture's alpha of 0.8 is the base
  // that the tests multiply by the curve's value.
  BulletTrajectoryTracker& MakeTracker() {
    BulletTrajectoryTracker* made = nullptr;
    BuildScene([&](engine::Engine& e, engine::Scene&) {
      GameObject& line = e.CreateObject("AimLine");
      auto& picture = line.AddComponent<engine::SpriteRenderer>();
      picture.SetDrawMode(engine::SpriteDrawMode::Tiled);
      picture.SetSize({0.2f, 4});
      picture.color = engine::Color(1, 1, 1, 0.8f);
      made = &line.AddComponent<BulletTrajectoryTracker>();
    });
    return *made;
  }
};

// The aim line's fade curve is one of its declared fields: a copy keeps it, and data can set it.
TEST_F(SceneLinksTest, TheAimLinesFadeCurveIsCopiedAndReadFromData) {
  BulletTrajectoryTracker& tracker = MakeTracker();
  tracker.spriteFadeAnimation = engine::Curve::EaseInOut(0, 0.2f, 1, 0.5f);
  tracker.spriteFadeAnimation.postWrap = engine::CurveWrap::PingPong;

  GameObject& copy = engine().Instantiate(tracker.gameObject());
  auto* copied = copy.GetComponent<BulletTrajectoryTracker>();
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->spriteFadeAnimation.keys.size(), 2u);
  EXPECT_EQ(copied->spriteFadeAnimation.postWrap, engine::CurveWrap::PingPong);
  // 1.5 lies past the last key at time 1, so this sample compares the wrap mode as well as the
  // keys.
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f, 1.5f})
    EXPECT_EQ(copied->spriteFadeAnimation.Evaluate(t), tracker.spriteFadeAnimation.Evaluate(t))
        << t;
  // The copy shows its line at the curve's value at 1 times the picture's own opacity.
  copied->ShowTracker(true);
  EXPECT_FLOAT_EQ(copy.GetComponent<engine::SpriteRenderer>()->color.a, 0.8f * 0.5f);

  // Keys from data, in any order, are read sorted by time.
  const auto data = nlohmann::json::parse(R"({"spriteFadeAnimation": {"keys": [
      {"time": 1, "value": 0.75}, {"time": 0, "value": 0.25}]}})");
  engine::JsonFieldReader reader(data);
  tracker.Fields(reader);
  EXPECT_TRUE(reader.problems().empty());
  ASSERT_EQ(tracker.spriteFadeAnimation.keys.size(), 2u);
  // The data lists the key at time 1 first, so a 0 here proves the sort.
  EXPECT_EQ(tracker.spriteFadeAnimation.keys[0].time, 0.0f);
  tracker.ShowTracker(false);
  // Hiding takes the curve at 0, giving 0.8 * 0.25 = 0.2; showing takes it at 1, giving 0.6.
  EXPECT_FLOAT_EQ(tracker.mSprite->color.a, 0.8f * 0.25f);
  tracker.ShowTracker(true);
  EXPECT_FLOAT_EQ(tracker.mSprite->color.a, 0.8f * 0.75f);
}

TEST_F(SceneLinksTest, TheGameSceneLinksTheOverlaysToBothFighters) {
  LoadMatch(true);
  RenderManager& render = *match->Render;
  ASSERT_TRUE(render.Finger);
  ASSERT_TRUE(render.Toe);
  // Each plays states on its own fighter's model.
  EXPECT_EQ(&render.Finger->gameObject(), &finger->mAnimator->gameObject());
  EXPECT_EQ(&render.Toe->gameObject(), &foot->mAnimator->gameObject());
  // The two fighters get different states, so crossed links would show up as the wrong state name.
  render.Finger->Play("Kick");
  render.Toe->Play("Celebrate");
  RunFrames(1);
  EXPECT_TRUE(finger->mAnimator->GetCurrentStateInfo(0).IsName("Kick"));
  EXPECT_TRUE(foot->mAnimator->GetCurrentStateInfo(0).IsName("Celebrate"));

  ASSERT_TRUE(render.toeLife);
  EXPECT_EQ(render.toeLife.Get(), foot->BulletClip->transform().parent());
  ASSERT_TRUE(render.FingerShadow);
  ASSERT_TRUE(render.FootShadow);
  EXPECT_EQ(render.FingerShadow->transform().parent(), &finger->transform());
  EXPECT_EQ(render.FootShadow->transform().parent(), &foot->transform());
  // This holds only if the parents are active too, not just the shadow itself.
  EXPECT_TRUE(render.FingerShadow->activeInHierarchy());
  EXPECT_TRUE(render.FootShadow->activeInHierarchy());
}

}  // namespace
