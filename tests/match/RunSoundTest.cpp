#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/input/Input.h"
#include "tests/match/MatchFixture.h"

namespace {

// The finger's running sound, heard through the recording audio backend: it sounds while the
// human runs and stops as soon as nothing runs the fighter any more, whatever held it.
class RunSoundTest : public gametest::MatchFixture {
 protected:
  void StartTwoPlayerMatch() {
    LoadMatch(false);
    RunSeconds(3.1f);
    match->CheckReady();
    match->CheckReady();
    ASSERT_TRUE(RunUntil([&] { return match->AIActive; }, 5));
  }

  engine::HeadlessAudioBackend& backend() {
    return static_cast<engine::HeadlessAudioBackend&>(
        engine().GetSystem<engine::Audio>()->backend());
  }

  // A voice of the run clip is still sounding.
  bool RunSoundHeard() {
    for (const auto& play : backend().plays())
      if (play.clip == "run" && backend().FindVoice(play.voice)) return true;
    return false;
  }
};

TEST_F(RunSoundTest, StopsWhenTheRunningFingerIsHeldAndOnReset) {
  struct Case {
    const char* what;
    std::function<void()> hold;
  };
  const std::vector<Case> cases = {
      {"the finger falls",
       [this] {
         for (int i = 0; i < 4; ++i) finger->OnPlayerHit(0.25f);
       }},
      {"the clock runs out", [this] { match->OnGameOver(); }},
      {"the round is reset",
       [this] {
         finger->Reset();
         EXPECT_FALSE(finger->GetComponent<engine::AudioSource>()->isPlaying()) << "at once";
       }},
  };
  auto* input = engine().GetSystem<engine::Input>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartTwoPlayerMatch();
    input->KeyDown(engine::Key::LeftArrow);
    RunSeconds(0.3f);
    ASSERT_TRUE(RunSoundHeard());
    c.hold();
    RunFrames(1);
    EXPECT_FALSE(RunSoundHeard());
    // Through what follows (the round-over sequence and the next countdown, or game over) the
    // key stays held and the fighter stays silent while it cannot run.
    for (int frame = 0; frame < 120 && !HasFailure(); ++frame) {
      RunFrames(1);
      if (match->AIActive) break;  // released again: running is heard again, as it should be
      EXPECT_FALSE(RunSoundHeard()) << "frame " << frame;
    }
    input->KeyUp(engine::Key::LeftArrow);
    RunFrames(1);
    EXPECT_FALSE(RunSoundHeard()) << "standing";
  }
}

}  // namespace
