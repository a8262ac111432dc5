/*
 * Drives VideoPlayer on a headless engine whose clock the tests advance by hand, and reads the
 * outcome from a RecordingSurface, the player's own state and the log. The shared clip is one
 * second of red, green, blue and white at 12 pictures a second. Expected values follow from the
 * time: the picture is time x 12 rounded down, the colour is time / 0.25 rounded down. BuildPanel
 * has to run before a test touches player_ or surface_, and tests that count warnings case by case
 * clear the log between cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/video/Mp4Info.h"
#include "engine/video/Video.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoTexture.h"
#include "tests/engine/video/TestVideos.h"
#include "tests/support/HeadlessFixture.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::LogLevel;
using engine::Scene;
using engine::Video;
using engine::VideoClip;
using engine::VideoPlayer;
using videotest::kBlue;
using videotest::kGreen;
using videotest::kRed;
using videotest::kWhite;
using videotest::RecordingSurface;

// Holds the clip and pointers into the scene built last. The pointers are plain ones that
// BuildPanel sets anew, so values read through them belong to the newest panel, not to one from an
// earlier call in the same test.
class VideoPlayerTest : public testsupport::HeadlessFixture {
 protected:
  VideoPlayerTest() {
    // The folder is set before the clip is asked for, because LoadClip looks the bare name up
    // there.
    video_ = &engine().AddSystem<Video>(engine());
    video_->SetAssetsFolder(folder_.path());
    videotest::WriteVideo(folder_ / "colours.avi", videotest::FourColours());
    colours_ = video_->LoadClip("colours");
  }

  // Builds a scene with a canvas holding a panel: the surface and the player are on the panel.
  void BuildPanel(std::shared_ptr<VideoClip> clip, bool looping = false) {
    // The fields are filled in after AddComponent, so the player can start with them only once
    // this builder has run; tests then expect it to be playing as soon as BuildPanel returns. The
    // clip is moved into the player, which makes the lambda fit for a single run.
    BuildScene([&](Engine& e, Scene&) {
      canvas_ = &e.CreateObject("Canvas");
      panel_ = &e.CreateObject("Panel", canvas_->transform());
      surface_ = &panel_->AddComponent<RecordingSurface>();
      player_ = &panel_->AddComponent<VideoPlayer>();
      player_->clip = std::move(clip);
      player_->isLooping = looping;
      player_->surface = surface_;
    });
  }

  testsupport::TempFolder folder_;
  Video* video_ = nullptr;
  std::shared_ptr<VideoClip> colours_;
  GameObject* canvas_ = nullptr;
  GameObject* panel_ = nullptr;
  RecordingSurface* surface_ = nullptr;
  VideoPlayer* player_ = nullptr;
};

TEST_F(VideoPlayerTest, ShowsThePictureDueOnTheManualClock) {
  BuildPanel(colours_);
  ASSERT_TRUE(player_->isPlaying()) << "plays as soon as it is shown";
  EXPECT_EQ(player_->frame(), 0);
  EXPECT_TRUE(surface_->CentreIs(kRed));
  EXPECT_EQ(surface_->width, 64);
  EXPECT_EQ(surface_->height, 64);

  // 0.5 s x 12 is picture 6, and 0.5 / 0.25 is colour 2, blue.
  RunSeconds(0.5f);
  EXPECT_NEAR(player_->time(), 0.5, 1e-5);
  EXPECT_EQ(player_->frame(), 6);
  EXPECT_TRUE(surface_->CentreIs(kBlue));

  // The clock now stands at 0.8 s: 0.8 x 12 = 9.6, so picture 9 is due and 10 is not yet. Pictures
  // 0 to 9 make the ten shows counted below.
  RunSeconds(0.3f);
  EXPECT_EQ(player_->frame(), 9);
  EXPECT_TRUE(surface_->CentreIs(kWhite));
  // One picture per new frame of the video, not per engine frame.
  EXPECT_EQ(surface_->shows, 10);
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

// Pictures come at the size the surface shows them, never larger than the video's own (64 x 64).
TEST_F(VideoPlayerTest, DecodesNoLargerThanTheSurfaceShowsThePicture) {
  // A surface that cannot tell its size (0 x 0) gets the video's own. Otherwise width and height
  // are limited separately, without keeping the proportions: 20 x 100 becomes 20 x 64, since 20 is
  // below 64 and 100 is above it.
  const struct {
    engine::VideoSurface::Size shown;
    int width, height;
  } cases[] = {{{0, 0}, 64, 64}, {{32, 40}, 32, 40}, {{200, 200}, 64, 64}, {{20, 100}, 20, 64}};
  for (const auto& c : cases) {
    BuildScene([&](Engine& e, Scene&) {
      GameObject& panel = e.CreateObject("Panel");
      auto& surface = panel.AddComponent<RecordingSurface>();
      surface.shown = c.shown;
      // Points the fixture at this round's surface, as BuildPanel is not used here and the checks
      // after the run read surface_.
      surface_ = &surface;
      auto& player = panel.AddComponent<VideoPlayer>();
      player.clip = colours_;
      player.surface = &surface;
    });
    RunSeconds(0.5f);
    EXPECT_EQ(surface_->width, c.width) << c.shown.width << " x " << c.shown.height;
    EXPECT_EQ(surface_->height, c.height) << c.shown.width << " x " << c.shown.height;
    EXPECT_TRUE(surface_->CentreIs(kBlue)) << c.shown.width << " x " << c.shown.height;
  }
}

TEST_F(VideoPlayerTest, PauseAndAStoppedClockHoldThePicture) {
  BuildPanel(colours_);
  // 0.3 s is picture 3, just inside green, which lasts from 0.25 s to 0.5 s. Had the clock run on
  // through the pause below, the picture would have changed to white.
  RunSeconds(0.3f);
  ASSERT_TRUE(surface_->CentreIs(kGreen));

  player_->Pause();
  RunSeconds(0.5f);
  EXPECT_FALSE(player_->isPlaying());
  // A paused player reports not playing, just like a stopped one; isPaused and the kept time tell
  // the two apart.
  EXPECT_TRUE(player_->isPaused());
  EXPECT_NEAR(player_->time(), 0.3, 1e-5);
  EXPECT_TRUE(surface_->CentreIs(kGreen));

  player_->Play();  // resumes where it was
  EXPECT_TRUE(player_->isPlaying());
  // Here the player counts as playing, yet its time stands still because the engine's scaled time
  // does.
  engine().SetTimeScale(0);
  RunSeconds(0.5f);
  EXPECT_NEAR(player_->time(), 0.3, 1e-5) << "video time is scaled time";

  engine().SetTimeScale(1);
  // Continues from the held 0.3 s to 0.6 s, which is blue; neither the paused nor the frozen half
  // second is made up for.
  RunSeconds(0.3f);
  EXPECT_NEAR(player_->time(), 0.6, 1e-5);
  EXPECT_TRUE(surface_->CentreIs(kBlue));
}

TEST_F(VideoPlayerTest, LoopsToTheFirstPictureOrStopsOnTheLast) {
  for (bool looping : {true, false}) {
    SCOPED_TRACE(looping ? "looping" : "once");
    BuildPanel(colours_, looping);
    // 0.95 s x 12 = 11.4, so the last picture, 11, is already up, but the clip has not ended.
    RunSeconds(0.95f);
    ASSERT_TRUE(surface_->CentreIs(kWhite));

    RunSeconds(0.15f);  // 1.1 s
    if (looping) {
      EXPECT_TRUE(player_->isPlaying());
      // The overshoot is carried into the next round instead of being dropped: 1.1 s - 1.0 s = 0.1
      // s, and 0.1 x 12 gives picture 1. Another full second lands on the same picture.
      EXPECT_NEAR(player_->time(), 0.1, 1e-4);
      EXPECT_EQ(player_->frame(), 1);
      EXPECT_TRUE(surface_->CentreIs(kRed));
      RunSeconds(1.0f);  // and around once more
      EXPECT_TRUE(player_->isPlaying());
      EXPECT_EQ(player_->frame(), 1);
    } else {
      EXPECT_FALSE(player_->isPlaying());
      // Time is held at the clip's length rather than running on to 1.1 s, hence the much tighter
      // tolerance than in the looping case. The picture stays at 11, the last index, although 1.0
      // x 12 would give 12.
      EXPECT_NEAR(player_->time(), 1.0, 1e-9);
      EXPECT_EQ(player_->frame(), 11);
      EXPECT_TRUE(surface_->CentreIs(kWhite)) << "the last picture stays";
      // Play after the end rewinds, unlike Play after Pause, and the first picture is up at once,
      // with no engine frame run in between.
      player_->Play();  // from the beginning again
      EXPECT_TRUE(player_->isPlaying());
      EXPECT_EQ(player_->frame(), 0);
      EXPECT_TRUE(surface_->CentreIs(kRed));
    }
  }
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(VideoPlayerTest, StopsWhenHiddenAndStartsAgainWhenShown) {
  // Looping, so that reaching the end cannot be what stops the player.
  BuildPanel(colours_, true);
  RunSeconds(0.6f);
  ASSERT_TRUE(surface_->CentreIs(kBlue));

  // The checks follow with no frame run between: hiding a parent has to stop the player, reset its
  // time, drop its picture and clear the surface right away.
  canvas_->SetActive(false);  // hides the panel with it
  EXPECT_FALSE(player_->isPlaying());
  EXPECT_EQ(player_->time(), 0);
  EXPECT_EQ(player_->currentFrame(), nullptr);
  EXPECT_EQ(surface_->clears, 1);
  // Taken while hidden, to show that half a second of engine time then brings no further picture.
  const int shows = surface_->shows;
  RunSeconds(0.5f);
  EXPECT_EQ(surface_->shows, shows);

  canvas_->SetActive(true);
  EXPECT_TRUE(player_->isPlaying());
  EXPECT_EQ(player_->frame(), 0);
  EXPECT_TRUE(surface_->CentreIs(kRed)) << "starts from the beginning";
  RunSeconds(0.3f);
  EXPECT_TRUE(surface_->CentreIs(kGreen));

  // An explicit Stop clears the surface too, which makes the second clear after the one from
  // hiding.
  player_->Stop();
  EXPECT_FALSE(player_->isPlaying());
  EXPECT_EQ(surface_->clears, 2);
}

TEST_F(VideoPlayerTest, ClipsItCannotOpenWarnByNameAndDoNotPlay) {
  // The file exists and has a video's extension, but its content is no video, so it must fail on
  // opening and not on lookup.
  folder_.WriteBytes("garbage.mp4", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 1, 2, 3, 4, 5, 6, 7});
  for (const char* name : {"missing", "garbage"}) {
    SCOPED_TRACE(name);
    // Cleared before LoadClip, so the single warning allowed covers loading and starting together.
    // The second count checks that this same warning carries the clip's name.
    log_.Clear();
    BuildPanel(video_->LoadClip(name));
    EXPECT_FALSE(player_->isPlaying());
    EXPECT_EQ(log().Count(LogLevel::Warning), 1);
    EXPECT_EQ(log().Count(LogLevel::Warning, name), 1);
    RunSeconds(0.2f);
    EXPECT_FALSE(player_->isPlaying());
    EXPECT_EQ(player_->currentFrame(), nullptr);
    EXPECT_EQ(surface_->shows, 0);
  }

  // Becoming active without a clip is silent, but an explicit Play warns. There is no clip to name
  // then, so the warning names the game object, Panel.
  log_.Clear();
  BuildPanel(nullptr);
  EXPECT_EQ(log().Count(LogLevel::Warning), 0) << "with no clip it does not try";
  player_->Play();
  EXPECT_FALSE(player_->isPlaying());
  EXPECT_EQ(log().Count(LogLevel::Warning, "Panel"), 1);
}

TEST_F(VideoPlayerTest, AClipCutShortPlaysWhatItHasAndEndsWithOneWarning) {
  // A Matroska file cut short: its header still gives the whole length, 2 s.
  videotest::VideoRecipe recipe;
  // 24 pictures at 12 a second make 2 s, matching eight colours of a quarter second each.
  recipe.frames = 24;
  recipe.container = "matroska";
  // The noise makes the file mostly picture data, so halving it takes away pictures and leaves the
  // header whole. The centre stays free of noise, which is where CentreIs looks.
  recipe.paint = videotest::WithNoisyEdges(videotest::SolidColours(
      {kRed, kGreen, kBlue, kWhite, kRed, kGreen, kBlue, kWhite}, recipe.fps));
  const auto file = folder_ / "cut.mkv";
  videotest::WriteVideo(file, recipe);
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);

  BuildPanel(video_->LoadClip("cut"));
  ASSERT_TRUE(player_->isPlaying());
  RunSeconds(0.3f);
  EXPECT_TRUE(surface_->CentreIs(kGreen));
  // 2.8 s in all is past the header's 2 s as well, so having stopped proves little by itself; the
  // time below 1.5 s shows that the missing pictures ended it.
  RunSeconds(2.5f);
  EXPECT_FALSE(player_->isPlaying());
  EXPECT_LT(player_->time(), 1.5) << "it ends where the pictures end, not at the header's 2 s";
  EXPECT_EQ(log().Count(LogLevel::Warning), 1);
  EXPECT_EQ(log().Count(LogLevel::Warning, "cut.mkv"), 1);
}

TEST_F(VideoPlayerTest, DecodesNothingWhileNothingShowsIt) {
  // Decoding switched off for the engine: time, looping and the end still follow the file.
  video_->SetDecodingEnabled(false);
  BuildPanel(colours_);
  ASSERT_TRUE(player_->isPlaying());
  RunSeconds(0.5f);
  EXPECT_EQ(player_->currentFrame(), nullptr);
  EXPECT_EQ(surface_->shows, 0);
  // 1.05 s in all, just past the clip's one second.
  RunSeconds(0.55f);
  EXPECT_FALSE(player_->isPlaying()) << "ended by the clip's length";

  // A surface switched off: nothing until it is on again, then the picture due now.
  video_->SetDecodingEnabled(true);
  BuildPanel(colours_);
  // BuildPanel has already started the player and shown a first picture. Stop drops that one, and
  // Play then starts over with the surface off, so currentFrame stays null.
  surface_->SetEnabled(false);
  player_->Stop();
  player_->Play();
  RunSeconds(0.6f);
  EXPECT_EQ(player_->currentFrame(), nullptr);
  // Not zero, because of the picture shown before the surface went off; the check below therefore
  // compares with this count.
  const int shows = surface_->shows;
  surface_->SetEnabled(true);
  // One engine frame brings exactly one show: the pictures missed while the surface was off are
  // skipped, not replayed. At 0.6 s picture 7 is due, which is blue.
  RunFrames(1);
  EXPECT_EQ(surface_->shows, shows + 1);
  EXPECT_TRUE(surface_->CentreIs(kBlue));

  // No surface at all: nothing, unless asked to decode for code that reads the picture.
  BuildPanel(colours_);
  player_->surface = nullptr;
  // Restarting drops the picture decoded while the surface was still linked, which would otherwise
  // keep currentFrame from being null.
  player_->Stop();
  player_->Play();
  RunSeconds(0.3f);
  EXPECT_EQ(player_->currentFrame(), nullptr);
  // Takes effect on a running player at the next frame, with no restart. The time is just past 0.3
  // s, so the centre of the 64 x 64 picture is green.
  player_->decodeWithoutSurface = true;
  RunFrames(1);
  ASSERT_NE(player_->currentFrame(), nullptr);
  const auto& picture = *player_->currentFrame();
  EXPECT_TRUE(videotest::ColourNear(picture.rgba.data(), picture.width, 32, 32, kGreen));
}

TEST_F(VideoPlayerTest, APlayerNobodyDecodesKnowsAnMp4FromItsHeaderAlone) {
  // The shipped clip with its codec renamed: its header is whole, but nothing can decode it, so
  // any attempt to open it for pictures warns. A player decoding nothing must never try.
  const auto shipped =
      std::filesystem::path(KB_SOURCE_DIR) / "assets" / "Resources" / "Videos" / "Draw.mp4";
  std::ifstream in(shipped, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(bytes.empty());
  // The new name has the same four bytes' length, so sizes and offsets stored in the file stay
  // true. Searching again from the same place is fine, as the match there is gone.
  for (size_t at = bytes.find("avc1"); at != std::string::npos; at = bytes.find("avc1", at))
    bytes.replace(at, 4, "zzzz");
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // header is read back.
  std::ofstream(folder_ / "renamed.mp4", std::ios::binary) << bytes;
  const auto header = engine::Mp4Info::ReadFile(folder_ / "renamed.mp4");
  ASSERT_TRUE(header.has_value());

  video_->SetDecodingEnabled(false);
  BuildPanel(video_->LoadClip("renamed"));
  ASSERT_TRUE(player_->isPlaying());
  EXPECT_EQ(player_->length(), header->duration);
  // Stops 0.2 s short of the end, then runs 0.4 s, so the end is bracketed from both sides without
  // depending on the exact frame it falls on.
  RunSeconds(static_cast<float>(header->duration) - 0.2f);
  EXPECT_TRUE(player_->isPlaying());
  RunSeconds(0.4f);
  EXPECT_FALSE(player_->isPlaying()) << "ended by the header's length";
  EXPECT_EQ(log().Count(LogLevel::Warning), 0) << "the video libraries were asked to open it";

  // Shown, it is opened as before, and refused the same way.
  video_->SetDecodingEnabled(true);
  BuildPanel(video_->LoadClip("renamed"));
  EXPECT_FALSE(player_->isPlaying());
  EXPECT_EQ(log().Count(LogLevel::Warning, "renamed.mp4"), 1);
}

TEST_F(VideoPlayerTest, TemplateCopiesPlayOnTheirOwnSurface) {
  GameObject* original = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    original = &e.CreateObject("Result");
    // Switched off before the player is added, so the template itself does not start.
    original->SetActive(false);
    GameObject& picture = e.CreateObject("Picture", original->transform());
    auto& player = original->AddComponent<VideoPlayer>();
    player.clip = colours_;
    player.isLooping = true;
    // The surface sits on a child, so the copy's link must be moved to the copied child; a plain
    // copy of the link would keep drawing on the template's.
    player.surface = &picture.AddComponent<RecordingSurface>();
  });

  GameObject& copy = engine().Instantiate(*original);
  auto* player = copy.GetComponent<VideoPlayer>();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->clip, colours_);
  EXPECT_TRUE(player->isLooping);
  EXPECT_FALSE(player->isPlaying()) << "the copy is hidden like its template";

  copy.SetActive(true);
  RunSeconds(0.3f);
  auto* copySurface = copy.transform().children()[0]->gameObject().GetComponent<RecordingSurface>();
  ASSERT_EQ(player->surface.Get(), copySurface) << "the link points into the copy";
  EXPECT_TRUE(copySurface->CentreIs(kGreen));
  auto* originalSurface =
      original->transform().children()[0]->gameObject().GetComponent<RecordingSurface>();
  // A link still aimed at the template would have shown its pictures here.
  EXPECT_EQ(originalSurface->shows, 0);
}

TEST_F(VideoPlayerTest, WritesItsPicturesIntoATexture) {
  // A texture of another size is replaced by one of the picture's size, then written in place.
  auto wrongSize = engine::Texture::Solid(engine::Color32(0, 0, 0), 8, 8);
  engine::VideoTexture* target = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    GameObject& object = e.CreateObject("Screen");
    target = &object.AddComponent<engine::VideoTexture>();
    target->texture = wrongSize;
    auto& player = object.AddComponent<VideoPlayer>();
    player.clip = colours_;
    player.surface = target;
  });
  // The swap has happened by the time the scene is built, since the first picture is shown at the
  // start.
  ASSERT_NE(target->texture, nullptr);
  EXPECT_NE(target->texture, wrongSize);
  EXPECT_EQ(wrongSize->width(), 8) << "the texture handed in is left alone";
  // Keeping a reference holds this texture alive, so the equality after the run means the same
  // object and not a new one at a reused address.
  const std::shared_ptr<engine::Texture> texture = target->texture;
  ASSERT_EQ(texture->width(), 64);
  ASSERT_EQ(texture->height(), 64);
  const uint32_t version = texture->version();

  RunSeconds(0.3f);
  EXPECT_EQ(target->texture, texture);
  // The version has to grow with the pixels, as the pointer no longer changes to tell that there
  // is a new picture.
  EXPECT_GT(texture->version(), version);
  EXPECT_TRUE(videotest::ColourNear(texture->pixels().data(), 64, 32, 32, kGreen));
}

TEST_F(VideoPlayerTest, ClipNamesResolveInTheVideoFolder) {
  videotest::WriteVideo(folder_ / "Toe Win.mkv", videotest::FourColours());
  // With or without its extension, a name leads to the same file.
  EXPECT_EQ(video_->LoadClip("colours")->path(), folder_ / "colours.avi");
  EXPECT_EQ(video_->LoadClip("colours.avi")->path(), folder_ / "colours.avi");
  EXPECT_EQ(video_->LoadClip("Toe Win")->name, "Toe Win");
  EXPECT_TRUE(video_->LoadClip("Toe Win")->CanOpen()) << "an AVI named .mkv: the content decides";
  EXPECT_NEAR(video_->LoadClip("Toe Win")->length(), 1.0, 1e-9);
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);

  // Names of these forms are refused at LoadClip already: null comes back with one warning, and no
  // clip is made that would fail later at Play.
  for (const char* name : {"../colours.avi", "/tmp/colours.avi", "a//b", "http://x/y.mp4", ""}) {
    SCOPED_TRACE(name);
    log_.Clear();
    EXPECT_EQ(video_->LoadClip(name), nullptr);
    EXPECT_EQ(log().Count(LogLevel::Warning), 1);
  }
}

}  // namespace
