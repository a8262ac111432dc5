/*
 * Drives the Animation component through whole frames and checks the pose it writes, the events it
 * sends to a recorder on the same object, and whether it reports itself as playing. SetUp
 * registers the clips and Build makes an object with Refill as its default clip. A frame is 1/60 s
 * and the first frame of playback shows time 0, so a clip reaches t seconds on its frame number 60
 * t + 1. The frame counts in the tests depend on that extra frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "tests/engine/anim/AnimTestSupport.h"

namespace {

using animtest::EventRecorder;
using engine::Animation;
using engine::GameObject;
using engine::LogLevel;
using engine::WrapMode;

class AnimationComponentTest : public animtest::AnimFixture {
 protected:
  void SetUp() override {
    // The magazine's refill bump: y 0 to 1 over half a second, once.
    AddClip("Refill", R"({ "length": 0.5, "tracks": [
        { "property": "position.y", "keys": [[0, 0], [0.5, 1]] } ],
      "events": [ { "time": 0, "function": "Mark" },
                  { "time": 0.5, "function": "MarkString", "argument": "done" } ] })");
    AddClip("Slide", R"({ "length": 1, "loop": true, "tracks": [
        { "property": "position.x", "keys": [[0, 0], [1, 10]] } ] })");
  }

  struct Clip {
    GameObject* object;
    Animation* animation;
    EventRecorder* recorder;
  };
  // The default clip is Refill in every case; the names passed in clips come on top of it. The
  // returned pointers refer to parts of the scene just built and own nothing.
  Clip Build(bool playAutomatically, std::vector<std::string> clips = {}) {
    Clip c{};
    BuildScene([&](engine::Engine& e, engine::Scene&) {
      c.object = &e.CreateObject("BulletClip");
      c.recorder = &c.object->AddComponent<EventRecorder>();
      c.animation = &c.object->AddComponent<Animation>();
      c.animation->clip = "Refill";
      c.animation->clips = std::move(clips);
      c.animation->playAutomatically = playAutomatically;
    });
    return c;
  }
  float Y(const Clip& c) const { return c.object->transform().localPosition().y; }
};

TEST_F(AnimationComponentTest, TheDefaultClipPlaysWhenEnabledAndAOnceClipStopsAtItsEnd) {
  Clip c = Build(true);
  RunFrames(1);
  EXPECT_TRUE(c.animation->isPlaying());
  EXPECT_TRUE(c.animation->IsPlaying("Refill"));
  EXPECT_EQ(c.recorder->Count("Mark"), 1);
  EXPECT_FLOAT_EQ(Y(c), 0);
  // Brings the clip to 15/60 = 0.25 s, half way between its keys, so y is half way from 0 to 1.
  RunFrames(15);
  EXPECT_NEAR(Y(c), 0.5f, 1e-5f);
  // 30 frames have now run, which puts the clip at 29/60 s, one frame short of its end. The
  // closing event must not have come yet.
  RunFrames(14);
  EXPECT_TRUE(c.animation->isPlaying());
  EXPECT_EQ(c.recorder->Count("MarkString"), 0);
  RunFrames(1);  // 0.5 s
  EXPECT_FALSE(c.animation->isPlaying());
  EXPECT_FLOAT_EQ(Y(c), 1);  // holds the last pose
  ASSERT_EQ(c.recorder->Count("MarkString"), 1);
  EXPECT_EQ(c.recorder->calls.back().argument.stringValue, "done");

  RunFrames(10);
  // One Mark and one MarkString in all: a clip that has ended sends nothing more while it holds
  // its pose.
  EXPECT_EQ(c.recorder->calls.size(), 2u);
  EXPECT_FLOAT_EQ(Y(c), 1);

  // Without a name, Play starts the default clip from its beginning, so y drops from 1 back to 0
  // and the event at 0 comes a second time.
  ASSERT_TRUE(c.animation->Play());
  RunFrames(1);
  EXPECT_EQ(c.recorder->Count("Mark"), 2);
  EXPECT_FLOAT_EQ(Y(c), 0);
}

TEST_F(AnimationComponentTest, PlayByNameWrapModesAndStop) {
  Clip c = Build(false, {"Slide"});
  RunFrames(2);
  EXPECT_FALSE(c.animation->isPlaying());
  EXPECT_EQ(c.recorder->calls.size(), 0u);

  ASSERT_TRUE(c.animation->Play("Slide"));
  // The 91st frame shows 90/60 = 1.5 s, which loops to 0.5 s. As x runs from 0 to 10 in one
  // second, it stands at 5.
  RunFrames(91);  // 1.5 s of a looping clip
  EXPECT_TRUE(c.animation->IsPlaying("Slide"));
  EXPECT_NEAR(c.object->transform().localPosition().x, 5, 1e-3f);

  // Looping a clip made to play once repeats its events each pass.
  c.animation->wrapMode = WrapMode::Loop;
  ASSERT_TRUE(c.animation->Play("Refill"));
  RunFrames(61);  // 1 s: passes at 0, 0.5 and 1
  EXPECT_TRUE(c.animation->isPlaying());
  // The end of one pass and the start of the next fall on the same moment. Mark thus comes at 0,
  // 0.5 and 1 s, but MarkString only at 0.5 and 1 s.
  EXPECT_EQ(c.recorder->Count("Mark"), 3);
  EXPECT_EQ(c.recorder->Count("MarkString"), 2);
  EXPECT_NEAR(c.object->transform().localPosition().x, 5, 1e-3f);  // Refill leaves x alone

  c.animation->Stop();
  const float y = Y(c);
  RunFrames(5);
  EXPECT_FALSE(c.animation->isPlaying());
  EXPECT_FLOAT_EQ(Y(c), y);

  EXPECT_FALSE(c.animation->Play("Nope"));
  EXPECT_EQ(log().Count(LogLevel::Warning, "no clip 'Nope'"), 1);
}

TEST_F(AnimationComponentTest, HidingStopsItAndShowingPlaysTheDefaultClipAgain) {
  Clip c = Build(true);
  RunFrames(10);
  c.object->SetActive(false);
  EXPECT_FALSE(c.animation->isPlaying());
  // Longer than what was left of the clip, so had it run on while hidden, its closing event would
  // have been recorded.
  RunFrames(40);
  c.object->SetActive(true);
  RunFrames(1);
  EXPECT_TRUE(c.animation->isPlaying());
  EXPECT_EQ(c.recorder->Count("Mark"), 2);
  EXPECT_EQ(c.recorder->Count("MarkString"), 0);
  EXPECT_FLOAT_EQ(Y(c), 0);
}

TEST_F(AnimationComponentTest, ATemplateCopyGetsTheFieldsAndPlaysFromItsStart) {
  Clip c = Build(true, {"Slide"});
  c.animation->wrapMode = WrapMode::PingPong;
  c.animation->speed = 2;
  // The source is part-way through its clip when it is copied, so a copy that took over the
  // playback position would not stand at time 0 below.
  RunFrames(10);

  GameObject& copy = engine().Instantiate(*c.object);
  auto* animation = copy.GetComponent<Animation>();
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->clip, "Refill");
  EXPECT_EQ(animation->clips, std::vector<std::string>{"Slide"});
  EXPECT_TRUE(animation->playAutomatically);
  EXPECT_EQ(animation->wrapMode, WrapMode::PingPong);
  EXPECT_FLOAT_EQ(animation->speed, 2);
  RunFrames(1);
  EXPECT_TRUE(animation->IsPlaying("Refill"));
  EXPECT_EQ(animation->time(), 0);
  // The source's recorder already held one Mark. Had the recorded calls been copied too, the
  // copy's own start would have made this 2.
  EXPECT_EQ(copy.GetComponent<EventRecorder>()->Count("Mark"), 1);
}

}  // namespace
