/*
 * Plays small generated videos on a headless engine and checks what reaches the screen and how
 * each movie ends. The fixture writes the video into a temporary assets folder and connects the
 * movie to a recording overlay; a test then calls Play and steps the engine frame by frame.
 * Composed pictures arrive in the overlay, while the completion made by Record logs the kind of
 * end and its frame. A scene component covers the game's side: starting a movie from Update and
 * waiting for one in a routine. The crop arithmetic is checked by itself, without an engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/video/FillCrop.h"
#include "engine/video/FullScreenMovie.h"
#include "engine/video/Video.h"
#include "tests/engine/video/TestVideos.h"
#include "tests/support/HeadlessFixture.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::FillCrop;
using engine::FullScreenMovie;
using engine::Input;
using engine::Key;
using engine::LogLevel;
using engine::MovieEnd;
using engine::PixelRect;
using engine::Routine;
using engine::Scene;
using engine::Vec2;
using engine::Video;
using videotest::kGreen;
using videotest::kRed;

// The crop has the target's shape and lies inside the source. For 64 x 32 on 90 x 160 the full
// height stays, the width becomes 32 * 90 / 160 = 18, and (64 - 18) / 2 = 23 is cut from the left.
// An odd remainder rounds down, as in (1000 - 1) / 2 = 499. A zero side in source or target gives
// an empty rectangle.
TEST(FillCropTest, KeepsTheCentreAndCutsTheOverflowingSides) {
  const struct {
    int sourceWidth, sourceHeight, targetWidth, targetHeight;
    PixelRect crop;
  } cases[] = {
      {64, 32, 90, 160, {23, 0, 18, 32}},             // wider than the screen: sides cut
      {32, 64, 160, 90, {0, 23, 32, 18}},             // taller: top and bottom cut
      {64, 64, 200, 200, {0, 0, 64, 64}},             // same shape: all of it
      {1920, 1080, 1080, 1920, {656, 0, 608, 1080}},  // 607.5 rounds up
      {1080, 1920, 1080, 1920, {0, 0, 1080, 1920}},
      {3, 1000, 1000, 1, {0, 499, 3, 1}},  // never less than a pixel
      {0, 64, 90, 160, {}},
      {64, 64, 90, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) + " on " +
                 std::to_string(c.targetWidth) + "x" + std::to_string(c.targetHeight));
    EXPECT_EQ(FillCrop(c.sourceWidth, c.sourceHeight, c.targetWidth, c.targetHeight), c.crop);
  }
}

// Keeps what the movie last wrote to the screen.
class OverlaySurface : public engine::VideoSurface {
 public:
  // Copies the pixels, four bytes each, so a test can compare them after the call whatever becomes
  // of the caller's buffer.
  void ShowVideoFrame(int w, int h, const uint8_t* rgba) override {
    ++shows;
    width = w;
    height = h;
    pixels.assign(rgba, rgba + static_cast<size_t>(w) * h * 4);
  }
  void ClearVideo() override { ++clears; }
  int shows = 0;
  int clears = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// Starts a movie when the pointer goes down, or waits for the one playing to end.
class MovieStarter : public Component {
 public:
  std::string name;
  bool resumed = false;
  int64_t resumedFrame = -1;

  // Resumes in the step that ends the movie, or straight away inside StartRoutine when nothing is
  // playing.
  Routine WaitForMovie() {
    co_await engine().GetSystem<Video>()->fullScreenMovie().Finished();
    resumed = true;
    resumedFrame = engine().time().frameCount;
  }

 protected:
  // With the name left empty a press starts nothing, so tests that cancel by pressing do not start
  // the movie again from here.
  void Update() override {
    if (!name.empty() && engine().GetSystem<Input>()->GetMouseButtonDown(0)) {
      engine().GetSystem<Video>()->fullScreenMovie().Play(name);
    }
  }
};

class FullScreenMovieTest : public testsupport::HeadlessFixture {
 protected:
  FullScreenMovieTest() {
    input_ = &engine().AddSystem<Input>();
    video_ = &engine().AddSystem<Video>(engine());
    video_->SetAssetsFolder(folder_.path());
    movie_ = &video_->fullScreenMovie();
    // The movie gets a plain pointer to a member of this fixture; the destructor takes it back.
    movie_->SetOutput(&overlay_);
    engine().screen().width = 90;
    engine().screen().height = 160;
    videotest::WriteVideo(folder_ / "colours.avi", videotest::FourColours());
    BuildScene([&](Engine& e, Scene&) {
      starter_ = &e.CreateObject("Starter").AddComponent<MovieStarter>();
    });
  }
  // Members of this class are destroyed before the base fixture, so the movie must let go of the
  // overlay first.
  ~FullScreenMovieTest() override { movie_->SetOutput(nullptr); }

  // Ends pile up in ends_, which is how a completion run twice would show; a test that plays
  // several movies clears the list between them. endFrame_ holds the latest end.
  FullScreenMovie::Completion Record() {
    return [this](MovieEnd how) {
      ends_.push_back(how);
      endFrame_ = engine().time().frameCount;
    };
  }

  testsupport::TempFolder folder_;
  Input* input_ = nullptr;
  Video* video_ = nullptr;
  FullScreenMovie* movie_ = nullptr;
  OverlaySurface overlay_;
  MovieStarter* starter_ = nullptr;
  std::vector<MovieEnd> ends_;
  int64_t endFrame_ = -1;
};

// Three bands across the long side: green, red, green. Cropped to the screen's shape only red
// is left; stretched or fitted, green would show.
videotest::Painter Bands(bool acrossWidth) {
  return [acrossWidth](int, int width, int height, uint8_t* rgba) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int along = acrossWidth ? x : y;
        const int length = acrossWidth ? width : height;
        // For a length of 64 red covers 16 to 47. The crop to the screen's shape takes 23 to 40,
        // well inside it.
        const bool middle = along >= length / 4 && along < length * 3 / 4;
        const videotest::Rgb c = middle ? kRed : kGreen;
        uint8_t* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
      }
    }
  };
}

TEST_F(FullScreenMovieTest, CoversTheScreenKeepingTheMoviesShape) {
  const struct {
    const char* name;
    int videoWidth, videoHeight, screenWidth, screenHeight;
  } cases[] = {
      {"wide.avi", 64, 32, 90, 160},  // a landscape movie on a portrait screen
      {"tall.avi", 32, 64, 160, 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    videotest::VideoRecipe recipe;
    recipe.width = c.videoWidth;
    recipe.height = c.videoHeight;
    recipe.paint = Bands(c.videoWidth > c.videoHeight);
    videotest::WriteVideo(folder_ / c.name, recipe);
    engine().screen().width = c.screenWidth;
    engine().screen().height = c.screenHeight;

    movie_->Play(c.name, Record());
    RunFrames(1);
    ASSERT_TRUE(movie_->isPlaying());
    const engine::VideoFrame& screen = movie_->screenImage();
    ASSERT_EQ(screen.width, c.screenWidth);
    ASSERT_EQ(screen.height, c.screenHeight);
    // Corners, edge middles and centre: a green band left on any side would be hit.
    for (int x : {0, c.screenWidth / 2, c.screenWidth - 1}) {
      for (int y : {0, c.screenHeight / 2, c.screenHeight - 1}) {
        EXPECT_TRUE(videotest::ColourNear(screen.rgba.data(), screen.width, x, y, kRed));
      }
    }
    EXPECT_EQ(overlay_.width, c.screenWidth);
    EXPECT_EQ(overlay_.pixels, screen.rgba) << "the overlay gets the composed screen";
    movie_->Cancel();
  }
}

TEST_F(FullScreenMovieTest, RunsItsCompletionOnceWhenTheMovieEnds) {
  movie_->Play("colours", Record());
  starter_->StartRoutine(starter_->WaitForMovie());
  // The twelve pictures last a second and the last one starts at 11/12, about 0.92 s. At 0.95 s
  // all have been shown and the movie still runs.
  RunSeconds(0.95f);
  EXPECT_TRUE(movie_->isPlaying());
  EXPECT_TRUE(ends_.empty());
  EXPECT_FALSE(starter_->resumed);
  const int shows = overlay_.shows;
  EXPECT_EQ(shows, 12) << "one composed screen per picture";

  RunSeconds(0.1f);
  EXPECT_FALSE(movie_->isPlaying());
  ASSERT_EQ(ends_, std::vector<MovieEnd>{MovieEnd::Finished});
  EXPECT_EQ(endFrame_, 60) << "after the last picture's twelfth of a second";
  EXPECT_EQ(overlay_.clears, 1);
  EXPECT_TRUE(starter_->resumed);
  // Running on past the end shows that neither the completion nor the overlay is called again.
  RunSeconds(0.5f);
  EXPECT_EQ(ends_.size(), 1u);
  EXPECT_EQ(overlay_.shows, shows);
}

TEST_F(FullScreenMovieTest, AnyPressCancelsAtOnceUnlessTheOptionsSayNot) {
  const struct {
    const char* what;
    void (*press)(Input&);
    bool cancelOnInput;
    bool cancels;
  } cases[] = {
      {"click", [](Input& in) { in.PressPointer(Vec2(10, 10)); }, true, true},
      {"right click", [](Input& in) { in.PressMouseButton(1, Vec2(10, 10)); }, true, true},
      {"touch", [](Input& in) { in.PressPointer(Vec2(10, 10), 1); }, true, true},
      {"escape", [](Input& in) { in.KeyDown(Key::Escape); }, true, true},
      {"other key", [](Input& in) { in.KeyDown(Key::Space); }, true, false},
      {"click, no cancel", [](Input& in) { in.PressPointer(Vec2(10, 10)); }, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ends_.clear();
    FullScreenMovie::Options options;
    options.cancelOnInput = c.cancelOnInput;
    movie_->Play("colours", options, Record());
    // Six frames in, the movie is well short of its one second, so an end seen below comes from
    // the press.
    RunFrames(6);
    c.press(*input_);
    RunFrames(1);
    const int64_t pressFrame = engine().time().frameCount;
    if (c.cancels) {
      EXPECT_FALSE(movie_->isPlaying());
      ASSERT_EQ(ends_, std::vector<MovieEnd>{MovieEnd::Cancelled});
      EXPECT_EQ(endFrame_, pressFrame) << "in the frame the press is seen";
    } else {
      EXPECT_TRUE(movie_->isPlaying());
      EXPECT_TRUE(ends_.empty());
      // This adds a Cancelled to ends_, which the next case clears before it plays.
      movie_->Cancel();
    }
    // The cases leave their button, finger or key down; it is dropped here so that the next case's
    // press is a new one.
    input_->CancelAll();
    RunFrames(1);
  }
}

TEST_F(FullScreenMovieTest, TheTapThatStartsItDoesNotStopIt) {
  starter_->name = "colours";
  input_->PressPointer(Vec2(10, 10));
  RunFrames(1);
  ASSERT_TRUE(movie_->isPlaying()) << "started in Update, seen by the movie in the same frame";
  input_->ReleasePointer();
  RunFrames(3);
  EXPECT_TRUE(movie_->isPlaying());
  // Otherwise Update would answer the second tap with another Play, and a movie would be running
  // whether or not the tap had cancelled the first.
  starter_->name.clear();
  input_->PressPointer(Vec2(10, 10));  // the next tap does
  RunFrames(1);
  EXPECT_FALSE(movie_->isPlaying());
}

TEST_F(FullScreenMovieTest, StartingAnotherMovieCancelsTheFirst) {
  std::vector<MovieEnd> second;
  movie_->Play("colours", Record());
  RunFrames(3);
  movie_->Play("colours", [&](MovieEnd how) { second.push_back(how); });
  // No frame has run since the second Play, so the first movie's completion was called inside it.
  EXPECT_EQ(ends_, std::vector<MovieEnd>{MovieEnd::Cancelled});
  EXPECT_TRUE(movie_->isPlaying());
  EXPECT_DOUBLE_EQ(movie_->time(), 0);
  RunSeconds(1.1f);
  EXPECT_EQ(second, std::vector<MovieEnd>{MovieEnd::Finished});
  EXPECT_EQ(ends_.size(), 1u);
}

TEST_F(FullScreenMovieTest, AMovieItCannotPlayReturnsAtOnce) {
  folder_.WriteBytes("noise.mp4", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  for (const char* name : {"missing.mp4", "noise.mp4", "../colours.avi"}) {
    SCOPED_TRACE(name);
    ends_.clear();
    // The log gathers over the cases, and each must give exactly one warning, which names the
    // movie.
    log_.Clear();
    movie_->Play(name, Record());
    EXPECT_EQ(ends_, std::vector<MovieEnd>{MovieEnd::Failed}) << "before Play returns";
    EXPECT_FALSE(movie_->isPlaying());
    EXPECT_EQ(log().Count(LogLevel::Warning), 1);
    EXPECT_EQ(log().Count(LogLevel::Warning, name), 1);

    // The flag is still true from the case before. No frame runs after StartRoutine, so it can be
    // set again only if the wait passes straight through.
    starter_->resumed = false;
    starter_->StartRoutine(starter_->WaitForMovie());
    EXPECT_TRUE(starter_->resumed) << "a routine waiting on it does not wait";
  }
  EXPECT_EQ(overlay_.shows, 0);
}

TEST_F(FullScreenMovieTest, WithDecodingOffItKeepsTimeAndDrawsNothing) {
  video_->SetDecodingEnabled(false);
  movie_->Play("colours", Record());
  RunSeconds(0.5f);
  EXPECT_TRUE(movie_->isPlaying());
  EXPECT_TRUE(movie_->screenImage().empty());
  EXPECT_EQ(overlay_.shows, 0);
  // 1.05 s in all, past the movie's one second: it finishes as usual though no picture was
  // decoded.
  RunSeconds(0.55f);
  EXPECT_EQ(ends_, std::vector<MovieEnd>{MovieEnd::Finished});
}

}  // namespace
