#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/storage/Folders.h"
#include "engine/ui/PersistentCall.h"
#include "engine/video/FullScreenMovie.h"
#include "engine/video/Video.h"
#include "tests/support/HeadlessFixture.h"
#include "toolkit/components/VideoLauncher.h"

namespace {

// Counts completions run by name.
class Done : public engine::Component {
 public:
  int count = 0;
  void Finish() { ++count; }
  void Operations(engine::OperationTable& ops) override { ops.Add("Finish", &Done::Finish); }
};

class VideoLauncherTest : public testsupport::HeadlessFixture {
 protected:
  VideoLauncherTest() {
    input_ = &engine().AddSystem<engine::Input>();
    video_ = &engine().AddSystem<engine::Video>();
    // The game's own result videos.
    video_->SetAssetsFolder(engine::Folders::ProgramData() / "assets" / "Resources" / "Videos");
    engine().screen().width = 90;
    engine().screen().height = 160;
  }
  engine::FullScreenMovie& movie() { return video_->fullScreenMovie(); }

  engine::Input* input_ = nullptr;
  engine::Video* video_ = nullptr;
};

TEST_F(VideoLauncherTest, ATouchCancelsTheMovieAndTheCompletionRunsTwoFrameEndsLater) {
  auto& launcher = engine().CreateObject("Launcher").AddComponent<DIvade::VideoLauncher>();
  int done = 0;
  launcher.playVideo("Draw", [&] { ++done; });
  RunFrames(3);
  ASSERT_TRUE(movie().isPlaying());
  EXPECT_EQ(done, 0);
  input_->PressPointer({10, 10});
  RunFrames(1);
  EXPECT_FALSE(movie().isPlaying());
  input_->ReleasePointer();
  // The routine sees the player done in the next frame, then waits for two frame ends.
  RunFrames(1);
  EXPECT_EQ(done, 0);
  RunFrames(1);
  EXPECT_EQ(done, 1);
  RunFrames(5);
  EXPECT_EQ(done, 1);
}

TEST_F(VideoLauncherTest, StartsByItselfOnlyWhenAskedAndRunsTheSceneActions) {
  engine::GameObject* holder = nullptr;
  Done* target = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    target = &e.CreateObject("Target").AddComponent<Done>();
    holder = &e.CreateObject("Launcher");
    auto& launcher = holder->AddComponent<DIvade::VideoLauncher>();
    launcher.videoPath = "Draw";
    launcher.onCompleteEvent.push_back(engine::PersistentCall::To(*target, "Finish"));
  });
  RunFrames(2);
  EXPECT_FALSE(movie().isPlaying());  // onStart is off

  BuildScene([&](engine::Engine& e, engine::Scene&) {
    target = &e.CreateObject("Target").AddComponent<Done>();
    auto& launcher = e.CreateObject("Launcher").AddComponent<DIvade::VideoLauncher>();
    launcher.videoPath = "Draw";
    launcher.onStart = true;
    launcher.onCompleteEvent.push_back(engine::PersistentCall::To(*target, "Finish"));
  });
  RunFrames(2);
  EXPECT_TRUE(movie().isPlaying());
  RunSeconds(3.2f);  // the 3 s movie plays to its end
  EXPECT_FALSE(movie().isPlaying());
  EXPECT_EQ(target->count, 1);
}

TEST_F(VideoLauncherTest, ARefusedAddressStillCompletesAndADestroyedLauncherNever) {
  auto& launcher = engine().CreateObject("Launcher").AddComponent<DIvade::VideoLauncher>();
  int done = 0;
  launcher.playVideo("http://example.invalid/movie.mp4", [&] { ++done; });
  EXPECT_FALSE(movie().isPlaying());
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 1);
  RunFrames(2);
  EXPECT_EQ(done, 1);

  auto& doomed = engine().CreateObject("Doomed").AddComponent<DIvade::VideoLauncher>();
  doomed.playVideo("Draw", [&] { done += 100; });
  RunFrames(1);
  engine().Destroy(doomed.gameObject());
  RunFrames(1);
  movie().Cancel();
  RunFrames(4);
  EXPECT_EQ(done, 1);
}

}  // namespace
