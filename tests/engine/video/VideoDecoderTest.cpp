/*
 * Tests the decoder on its own, without an engine, against small files written for each test. The
 * usual clip has 12 pictures in one second and changes colour every three, so the centre colour
 * and the picture index together tell which picture was decoded for a time. Tests move the decoder
 * by handing it times and read the frame it then holds, whose serial shows whether the picture was
 * replaced. Files that are broken, cut short or rewritten are covered too, with a log capture
 * counting the warnings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/math/Random.h"
#include "engine/video/VideoDecoder.h"
#include "tests/engine/video/TestVideos.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::VideoDecoder;
using videotest::kBlue;
using videotest::kGreen;
using videotest::kRed;
using videotest::kWhite;
using videotest::Rgb;

class VideoDecoderTest : public ::testing::Test {
 protected:
  // The file is written in the body, when folder_ and colours_ have already been built.
  VideoDecoderTest() { videotest::WriteVideo(colours_, videotest::FourColours()); }

  static ::testing::AssertionResult CentreIs(const VideoDecoder& decoder, Rgb expected) {
    const engine::VideoFrame& f = decoder.frame();
    if (f.empty()) return ::testing::AssertionFailure() << "no picture";
    return videotest::ColourNear(f.rgba.data(), f.width, f.width / 2, f.height / 2, expected);
  }

  LogCapture log_;
  testsupport::TempFolder folder_;
  // Built from folder_, so it has to be declared after it.
  std::filesystem::path colours_ = folder_ / "colours.avi";
};

TEST_F(VideoDecoderTest, GivesThePictureDueAtEachTime) {
  VideoDecoder decoder(colours_);
  ASSERT_TRUE(decoder.IsOpen());
  EXPECT_EQ(decoder.videoWidth(), 64);
  EXPECT_EQ(decoder.videoHeight(), 64);
  EXPECT_DOUBLE_EQ(decoder.frameRate(), 12);
  EXPECT_NEAR(decoder.duration(), 1.0, 1e-9);
  EXPECT_TRUE(decoder.frame().empty()) << "nothing is decoded before it is asked for";

  // The index is the time multiplied by 12 and rounded down: 0.2 s gives 2.4, so picture 2, and
  // 0.6 s gives 7.2, so picture 7. A time a hair before a picture is due, as in 0.2499999, already
  // counts as due. The times only rise, so the decoder never has to go back here.
  const struct {
    double time;
    int64_t index;
    Rgb colour;
  } cases[] = {
      {0.0, 0, kRed},    {0.2, 2, kRed},  {0.2499999, 3, kGreen},  // due at 3/12 s
      {0.49, 5, kGreen}, {0.6, 7, kBlue}, {0.95, 11, kWhite},
      {5.0, 11, kWhite},  // past the end the last picture stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("t = " + std::to_string(c.time));
    decoder.Advance(c.time);
    ASSERT_EQ(decoder.frame().width, 64);
    ASSERT_EQ(decoder.frame().height, 64);
    EXPECT_EQ(decoder.frame().index, c.index);
    EXPECT_NEAR(decoder.frame().time, c.index / 12.0, 1e-9);
    EXPECT_TRUE(CentreIs(decoder, c.colour));
  }
  // The last case asked for a time past the end, so the whole file has been read; reaching the end
  // normally is neither damage nor worth a warning.
  EXPECT_TRUE(decoder.endOfStream());
  EXPECT_FALSE(decoder.damaged());
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

TEST_F(VideoDecoderTest, ChangesThePictureOnlyWhenANewOneIsDue) {
  VideoDecoder decoder(colours_);
  ASSERT_TRUE(decoder.IsOpen());
  EXPECT_FALSE(decoder.Advance(-0.5)) << "nothing is due before the first picture";
  EXPECT_TRUE(decoder.frame().empty());

  // Straight to 0.9 s: the ten late pictures are decoded but only the due one is shown.
  EXPECT_TRUE(decoder.Advance(0.9));
  // 0.9 * 12 = 10.8, so picture 10. The serial is 1 because pictures 0 to 9 never became the
  // current frame.
  EXPECT_EQ(decoder.frame().index, 10);
  EXPECT_EQ(decoder.frame().serial, 1u);
  EXPECT_TRUE(CentreIs(decoder, kWhite));
  EXPECT_FALSE(decoder.endOfStream()) << "picture 11 is still to come";

  EXPECT_FALSE(decoder.Advance(0.91)) << "picture 10 still shows";
  EXPECT_EQ(decoder.frame().serial, 1u);
  // 0.92 * 12 = 11.04: picture 11 has come due, while 0.91 * 12 = 10.92 had not reached it.
  EXPECT_TRUE(decoder.Advance(0.92));
  EXPECT_EQ(decoder.frame().index, 11);
  EXPECT_EQ(decoder.frame().serial, 2u);
}

TEST_F(VideoDecoderTest, StartsAgainFromTheBeginning) {
  VideoDecoder decoder(colours_);
  ASSERT_TRUE(decoder.IsOpen());
  decoder.Advance(2.0);
  ASSERT_TRUE(decoder.endOfStream());
  // Rewinding must not start the serials over, or a reader comparing serials could take the new
  // picture for one it already has.
  const uint64_t serial = decoder.frame().serial;

  decoder.Rewind();
  EXPECT_FALSE(decoder.endOfStream());
  EXPECT_TRUE(decoder.Advance(0));
  EXPECT_EQ(decoder.frame().index, 0);
  EXPECT_GT(decoder.frame().serial, serial) << "the picture changed, so must its serial";
  EXPECT_TRUE(CentreIs(decoder, kRed));

  decoder.Advance(0.7);
  EXPECT_TRUE(CentreIs(decoder, kBlue));
  // No Rewind is called here. Going from 0.7 s to 0.3 s makes the decoder start again and read
  // forward to picture 3 (0.3 * 12 = 3.6).
  EXPECT_TRUE(decoder.Advance(0.3)) << "an earlier time goes back by itself";
  EXPECT_EQ(decoder.frame().index, 3);
  EXPECT_TRUE(CentreIs(decoder, kGreen));
}

TEST_F(VideoDecoderTest, ASecondDecoderOfAFileKnowsItAtOnceAndAChangedFileIsReadAfresh) {
  VideoDecoder first(colours_);
  ASSERT_TRUE(first.IsOpen());
  VideoDecoder second(colours_);  // knows the file from the first, opens it when asked for pictures
  ASSERT_TRUE(second.IsOpen());
  EXPECT_EQ(second.videoWidth(), first.videoWidth());
  EXPECT_EQ(second.videoHeight(), first.videoHeight());
  EXPECT_DOUBLE_EQ(second.duration(), first.duration());
  EXPECT_DOUBLE_EQ(second.frameRate(), first.frameRate());
  // What is known about the file came from the first decoder, yet the second has its own position
  // and is not at the end.
  EXPECT_FALSE(second.endOfStream());
  second.Rewind();  // nothing read yet: nothing changes
  EXPECT_TRUE(second.Advance(0.6));
  EXPECT_TRUE(CentreIs(second, kBlue));
  second.Advance(2.0);
  EXPECT_TRUE(second.endOfStream());

  // The same name, now a longer video of another size: found out anew.
  videotest::VideoRecipe longer = videotest::FourColours();
  // Only the width changes; with 24 pictures at 12 a second the clip lasts 2 s instead of 1 s. A
  // decoder still using what it knew of the old file would report 64 and 1 s.
  longer.width = 96;
  longer.frames = 24;
  videotest::WriteVideo(colours_, longer);
  VideoDecoder third(colours_);
  ASSERT_TRUE(third.IsOpen());
  EXPECT_EQ(third.videoWidth(), 96);
  EXPECT_GT(third.duration(), first.duration() + 0.5);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

TEST_F(VideoDecoderTest, ConvertsToARequestedSize) {
  // The size in the options applies to the converted frame only, and the square picture is
  // squeezed to fit it.
  VideoDecoder decoder(colours_, {.width = 32, .height = 16});
  ASSERT_TRUE(decoder.IsOpen());
  EXPECT_EQ(decoder.videoWidth(), 64) << "the stream keeps its own size";
  decoder.Advance(0.3);
  EXPECT_EQ(decoder.frame().width, 32);
  EXPECT_EQ(decoder.frame().height, 16);
  // Rows are packed without padding, so the size is exactly width * height * 4 = 2048 bytes.
  EXPECT_EQ(decoder.frame().rgba.size(), 32u * 16u * 4u);
  EXPECT_TRUE(CentreIs(decoder, kGreen));
}

// The converter writes whole blocks past a row's end; a width that is no multiple of 16 once
// corrupted the heap right after the picture (the game's panels ask for 540 × 540).
TEST_F(VideoDecoderTest, ConvertsToAWidthThatIsNoMultipleOfSixteen) {
  VideoDecoder decoder(colours_, {.width = 540, .height = 540});
  ASSERT_TRUE(decoder.IsOpen());
  // 0.1 s is 1.2 pictures, so each step brings a new picture and the conversion runs again every
  // time.
  for (double t = 0.1; t < 1.0; t += 0.1) decoder.Advance(t);
  EXPECT_EQ(decoder.frame().rgba.size(), 540u * 540u * 4u);
  EXPECT_TRUE(CentreIs(decoder, kWhite));
}

TEST_F(VideoDecoderTest, FilesItCannotReadWarnOnceByNameAndGiveNothing) {
  // A fixed seed, so the bytes are the same on every run.
  engine::Random random(7);
  std::vector<uint8_t> noise(4096);
  for (auto& byte : noise) byte = static_cast<uint8_t>(random.Range(0, 256));
  folder_.WriteBytes("empty.avi", {});
  folder_.WriteBytes("noise.mp4", noise);
  folder_.WriteBytes("text.mkv", {'n', 'o', 't', ' ', 'a', ' ', 'v', 'i', 'd', 'e', 'o', '\n'});
  std::filesystem::create_directory(folder_ / "folder.avi");

  // A file that does not exist, an empty one, random bytes, plain text and a directory: each has
  // to fail in the same quiet way.
  for (const char* name : {"missing.avi", "empty.avi", "noise.mp4", "text.mkv", "folder.avi"}) {
    SCOPED_TRACE(name);
    log_.Clear();
    VideoDecoder decoder(folder_ / name);
    EXPECT_FALSE(decoder.IsOpen());
    EXPECT_FALSE(decoder.Advance(1));
    // Rewinding a decoder that never opened changes nothing and adds no warning to the one counted
    // below.
    decoder.Rewind();
    EXPECT_TRUE(decoder.frame().empty());
    // Reported as ended, so code that reads until the end stops at once.
    EXPECT_TRUE(decoder.endOfStream());
    EXPECT_EQ(decoder.duration(), 0);
    EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log_.Count(LogLevel::Warning, name), 1) << "the warning names the file";
  }
}

TEST_F(VideoDecoderTest, AFileCutShortPlaysWhatItHasThenWarnsOnce) {
  // 2 s of colours changing every quarter second, then the second half of the file cut off.
  // An AVI cut short reads as a shorter file but for its last, partial picture.
  videotest::VideoRecipe recipe;
  // 24 pictures at 12 a second are 2 s, and the eight colours fill them at three pictures each.
  recipe.frames = 24;
  recipe.paint = videotest::WithNoisyEdges(videotest::SolidColours(
      {kRed, kGreen, kBlue, kWhite, kRed, kGreen, kBlue, kWhite}, recipe.fps));
  const auto file = folder_ / "cut.avi";
  videotest::WriteVideo(file, recipe);
  // The noise makes every picture take much the same room, so half the bytes hold about half the
  // pictures.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);

  VideoDecoder decoder(file);
  ASSERT_TRUE(decoder.IsOpen());
  decoder.Advance(0);
  EXPECT_TRUE(CentreIs(decoder, kRed));
  decoder.Advance(0.3);
  EXPECT_TRUE(CentreIs(decoder, kGreen));
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0) << "nothing is wrong yet";

  // Small steps of 1/60 s, like a game running at that rate, so the damage is met during ordinary
  // playback. Going on to 3 s gives it every chance to warn twice.
  for (double t = 0.3; t < 3; t += 1.0 / 60) decoder.Advance(t);
  EXPECT_TRUE(decoder.endOfStream());
  EXPECT_TRUE(decoder.damaged());
  // About one second of pictures is left. The bound of 1.5 s leaves room for the split not being
  // exact and still lies well below the full 2 s.
  EXPECT_LT(decoder.frame().time, 1.5);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
  EXPECT_EQ(log_.Count(LogLevel::Warning, "cut.avi"), 1);

  decoder.Rewind();  // a loop over the same damage does not warn again
  // The damaged part is read a second time, and the warning count has to stay where it was.
  for (double t = 0; t < 3; t += 1.0 / 60) decoder.Advance(t);
  EXPECT_TRUE(decoder.endOfStream());
  EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
}

}  // namespace
