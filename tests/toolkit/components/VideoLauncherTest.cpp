/*
 * Checks the component that plays a full-screen movie and then runs a completion, given as a
 * callback or as scene actions called by name. Local movies are found by name in the assets
 * folder, and web movies come from a loopback server through the engine's web client. The
 * completion is due after the movie ends, is cancelled, is refused or fails to download, but not
 * once its launcher is destroyed. Tests start a movie, advance frames and read the result from the
 * engine's player, the log and a temporary folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/net/WebClient.h"
#include "engine/storage/Folders.h"
#include "engine/ui/PersistentCall.h"
#include "engine/video/FullScreenMovie.h"
#include "engine/video/Video.h"
#include "tests/app/ScopedEnvironment.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempFolder.h"
#include "toolkit/components/VideoLauncher.h"

namespace {

// Counts completions run by name.
class Done : public engine::Component {
 public:
  int count = 0;
  void Finish() { ++count; }
  // The string is what PersistentCall::To looks for, so it must match the name given there.
  void Operations(engine::OperationTable& ops) override { ops.Add("Finish", &Done::Finish); }
};

class VideoLauncherTest : public testsupport::HeadlessFixture {
 protected:
  // Both systems are in place before a test adds a launcher. With this assets folder the name
  // "Draw" stands for the file Draw.mp4.
  VideoLauncherTest() {
    input_ = &engine().AddSystem<engine::Input>();
    video_ = &engine().AddSystem<engine::Video>(engine());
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
  // Five more frames show that the completion is not run again.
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

  // The same scene again with onStart set during the build, before the launcher's first frame.
  // `target` now points to the new scene's component.
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    target = &e.CreateObject("Target").AddComponent<Done>();
    auto& launcher = e.CreateObject("Launcher").AddComponent<DIvade::VideoLauncher>();
    launcher.videoPath = "Draw";
    launcher.onStart = true;
    launcher.onCompleteEvent.push_back(engine::PersistentCall::To(*target, "Finish"));
  });
  RunFrames(2);
  EXPECT_TRUE(movie().isPlaying());
  // 0.2 s more than the movie lasts, or 12 frames, which leaves room for the two frame ends before
  // the completion.
  RunSeconds(3.2f);  // the 3 s movie plays to its end
  EXPECT_FALSE(movie().isPlaying());
  EXPECT_EQ(target->count, 1);
}

TEST_F(VideoLauncherTest, AnotherSchemesAddressIsRefusedStillCompletesAndADestroyedLauncherNever) {
  auto& launcher = engine().CreateObject("Launcher").AddComponent<DIvade::VideoLauncher>();
  int done = 0;
  // Refused inside the call: no player opens and the warning is already logged, yet the completion
  // follows two frames later as for a played movie.
  launcher.playVideo("ftp://example.invalid/movie.mp4", [&] { ++done; });
  EXPECT_FALSE(movie().isPlaying());
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 1);
  RunFrames(2);
  EXPECT_EQ(done, 1);

  auto& doomed = engine().CreateObject("Doomed").AddComponent<DIvade::VideoLauncher>();
  // Adds 100, so a completion from the destroyed launcher could not be taken for the first one.
  doomed.playVideo("Draw", [&] { done += 100; });
  RunFrames(1);
  engine().Destroy(doomed.gameObject());
  RunFrames(1);
  // Ending the movie would bring a live launcher's completion within two frames; four pass here
  // and the count stays at 1.
  movie().Cancel();
  RunFrames(4);
  EXPECT_EQ(done, 1);
}

// Movies at web addresses, served from this machine. The engine's web client bounds bodies to
// 200 KiB; temporary files go to a folder of the test's own.
class VideoLauncherWebTest : public VideoLauncherTest {
 protected:
  // The client is added in the body, after TMPDIR has been pointed at the test's folder.
  VideoLauncherWebTest() : environment_({{"TMPDIR", temp_.path().string()}}) {
    engine::WebRequestOptions bounds;
    // 204,800 bytes: the served movie has to fit below this, while the 300 KiB answer in the
    // failure test has to exceed it.
    bounds.maxBodyBytes = 200 * 1024;
    bounds.timeout = std::chrono::seconds(10);
    engine().AddSystem<engine::WebClient>(bounds);
  }

  // Read as binary so that the size can be compared byte for byte. A missing file gives an empty
  // string, not an error, so a caller should check the size.
  static std::string DrawMovie() {
    std::ifstream in(
        engine::Folders::ProgramData() / "assets" / "Resources" / "Videos" / "Draw.mp4",
        std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Lists whatever is in the folder, so one entry means a download is on disk and none means it
  // was cleaned up.
  std::vector<std::filesystem::path> Temporaries() const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(temp_.path()))
      files.push_back(entry.path());
    return files;
  }
  // Whether the player's screen shows anything but its black background.
  bool ShowsAPicture() const {
    const engine::VideoFrame& screen = video_->fullScreenMovie().screenImage();
    // Four bytes a pixel; alpha is not looked at. A channel of up to 16 still counts as black, and
    // the bound `i + 3` keeps the reads inside the buffer.
    for (size_t i = 0; i + 3 < screen.rgba.size(); i += 4)
      if (screen.rgba[i] > 16 || screen.rgba[i + 1] > 16 || screen.rgba[i + 2] > 16) return true;
    return false;
  }

  // Members are built in this order and destroyed in reverse: the folder must exist before
  // environment_ takes its path, and it outlives the changed environment.
  testsupport::TempFolder temp_;
  apptest::ScopedEnvironment environment_;
  testsupport::LoopbackHttpServer server_;
};

TEST_F(VideoLauncherWebTest, AServedMovieCoversTheScreenWhileItArrivesThenPlaysFromAPrivateFile) {
  const std::string bytes = DrawMovie();
  // Stops here if the movie could not be read, since the checks below would otherwise run on an
  // empty answer.
  ASSERT_GT(bytes.size(), 10000u);
  server_.Serve("/draw.mp4", {200, bytes, {{"Content-Type", "video/mp4"}}});
  auto& launcher = engine().CreateObject("Launcher").AddComponent<DIvade::VideoLauncher>();
  int done = 0;
  launcher.playVideo(server_.Url("/draw.mp4"), [&] { ++done; });
  EXPECT_TRUE(movie().isPlaying());  // the player covers the screen from the start
  // The download takes real time, so the test drives frames until the movie has moved on instead
  // of counting them.
  ASSERT_TRUE(DriveUntil([&] { return movie().time() > 0.5; }));
  EXPECT_TRUE(ShowsAPicture());
  // Taken while the movie plays, because the file is removed when it ends.
  const auto files = Temporaries();
  ASSERT_EQ(files.size(), 1u);
  struct stat info {};
  ASSERT_EQ(::stat(files[0].c_str(), &info), 0);
  // The mask strips the file type bits; 0600 lets the owner read and write and gives nobody else
  // access.
  EXPECT_EQ(info.st_mode & 0777, 0600u) << files[0];
  EXPECT_EQ(std::filesystem::file_size(files[0]), bytes.size());

  // At least 0.5 s has already played, so three more seconds reach the end of the movie.
  RunSeconds(3);  // the 3 s movie plays to its end
  EXPECT_FALSE(movie().isPlaying());
  RunFrames(2);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(Temporaries().empty());
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0);
  EXPECT_EQ(server_.RequestCount("/draw.mp4"), 1);
}

TEST_F(VideoLauncherWebTest, ATouchWhileTheMovieArrivesCancelsItAndTheCompletionRuns) {
  server_.Serve("/held.mp4",
                {200, DrawMovie(), {}, testsupport::LoopbackHttpServer::Delivery::Gated});
  auto& launcher = engine().CreateObject("Launcher").AddComponent<DIvade::VideoLauncher>();
  int done = 0;
  launcher.playVideo(server_.Url("/held.mp4"), [&] { ++done; });
  // The gated answer is held back, so a count of 1 means the launcher is waiting for a body that
  // has not arrived.
  ASSERT_TRUE(DriveUntil([&] { return server_.RequestCount("/held.mp4") == 1; }));
  RunFrames(2);
  ASSERT_TRUE(movie().isPlaying());
  input_->PressPointer({10, 10});
  RunFrames(1);
  input_->ReleasePointer();
  EXPECT_FALSE(movie().isPlaying());
  RunFrames(2);
  EXPECT_EQ(done, 1);
  // The body is let go after the cancel. It must neither start the movie nor leave a file behind.
  server_.Open("/held.mp4");
  RunFrames(3);
  EXPECT_FALSE(movie().isPlaying());
  EXPECT_FALSE(ShowsAPicture());
  EXPECT_TRUE(Temporaries().empty());
}

TEST_F(VideoLauncherWebTest, AFailedOrUnplayableDownloadWarnsNamingTheAddressAndNothingPlays) {
  using Delivery = testsupport::LoopbackHttpServer::Delivery;
  struct Case {
    const char* target;
    bool served;
    testsupport::LoopbackHttpServer::Answer answer;
    const char* reason;  // in the warning
  };
  const std::string bytes = DrawMovie();
  // The first target is not registered, hence the 404. The last one downloads without error and
  // fails when it is opened as a video, so it tests a later step than the others.
  const std::vector<Case> cases = {
      {"/missing.mp4", false, {}, "HTTP error 404"},
      {"/large.mp4", true, {200, std::string(300 * 1024, 'x')}, "larger than the limit"},
      {"/cut.mp4", true, {200, bytes, {}, Delivery::Truncated, 4000}, "could not be downloaded"},
      {"/text.mp4", true, {200, "this is not a movie"}, "is not a video"},
  };
  for (const Case& c : cases) {
    if (c.served) server_.Serve(c.target, c.answer);
    const std::string url = server_.Url(c.target);
    auto& launcher = engine().CreateObject("Launcher").AddComponent<DIvade::VideoLauncher>();
    int done = 0;
    launcher.playVideo(url, [&] { ++done; });
    // The player covers the screen from the start, so its closing is the sign that the failure has
    // been handled.
    ASSERT_TRUE(DriveUntil([&] { return !movie().isPlaying(); })) << c.target;
    RunFrames(2);
    EXPECT_EQ(done, 1) << c.target;
    EXPECT_FALSE(ShowsAPicture()) << c.target;
    // The log is not cleared between cases; the count can still be 1 because every case has its
    // own address.
    EXPECT_EQ(log().Count(engine::LogLevel::Warning, "Movie '" + url + "'"), 1) << c.target;
    EXPECT_TRUE(log().Contains(c.reason)) << c.target;
    EXPECT_TRUE(Temporaries().empty()) << c.target;
  }
}

}  // namespace
