/*
 * Checks the MP4 header reader against the FFmpeg decoder and against damaged input. The first
 * test sends the shipped .mp4 files and three freshly encoded ones through both readers and wants
 * the same size, length and frame rate from each. The second takes one good file, then feeds the
 * reader text, a missing path, cuts of the file and a forged box size.
 */
#include "engine/video/Mp4Info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/video/VideoDecoder.h"
#include "tests/engine/video/TestVideos.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Mp4Info;
using engine::VideoDecoder;

// A file that cannot be opened gives an empty vector. The caller's ASSERT on the whole file stops
// the test in that case, before lying[0] would index into nothing.
std::vector<uint8_t> Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the header reader finds is what FFmpeg's decoder (the desktop's) reports: the browser
// build, which knows videos only from their headers, then plays a match of the same length.
void ExpectAsTheDecoderSays(const std::filesystem::path& file) {
  SCOPED_TRACE(file.string());
  const auto info = Mp4Info::ReadFile(file);
  // ASSERT returns from this helper alone, so after one unreadable file the caller still goes on
  // to the next.
  ASSERT_TRUE(info.has_value());
  const VideoDecoder decoder(file);
  ASSERT_TRUE(decoder.IsOpen());
  EXPECT_EQ(info->width, decoder.videoWidth());
  EXPECT_EQ(info->height, decoder.videoHeight());
  // Compared exactly, with no tolerance: both readers have to arrive at the same double.
  EXPECT_EQ(info->duration, decoder.duration());
  EXPECT_EQ(info->frameRate, decoder.frameRate());
}

TEST(Mp4InfoTest, TheShippedVideosAndWrittenOnesReadAsTheDecoderReadsThem) {
  const std::filesystem::path shipped =
      std::filesystem::path(KB_SOURCE_DIR) / "assets" / "Resources" / "Videos";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
    if (entry.path().extension() != ".mp4") continue;
    ExpectAsTheDecoderSays(entry.path());
    ++count;
  }
  // Without this the test would pass on an empty folder, having compared nothing.
  EXPECT_GE(count, 1) << "no video in " << shipped;

  testsupport::TempFolder folder;
  struct Case {
    int width, height, fps, frames;
  };
  // The lengths differ on purpose of the check: 40 pictures at 25 a second last 1.6 s, while 7 at
  // 30 last about 0.23 s, less than one 0.25 s colour. The widths differ too, which keeps the file
  // names apart.
  for (const Case c : {Case{64, 48, 12, 12}, Case{100, 60, 25, 40}, Case{32, 96, 30, 7}}) {
    videotest::VideoRecipe recipe;
    recipe.width = c.width;
    recipe.height = c.height;
    recipe.fps = c.fps;
    recipe.frames = c.frames;
    recipe.container = "mp4";
    recipe.paint = videotest::SolidColours({videotest::kRed, videotest::kBlue}, c.fps);
    const auto file = folder / ("v" + std::to_string(c.width) + ".mp4");
    videotest::WriteVideo(file, recipe);
    ExpectAsTheDecoderSays(file);
  }
}

TEST(Mp4InfoTest, AnythingButAWholeVideoHeaderReadsAsNothing) {
  testsupport::TempFolder folder;
  const auto file = folder / "whole.mp4";
  videotest::VideoRecipe recipe;
  recipe.container = "mp4";
  recipe.paint = videotest::SolidColours({videotest::kGreen}, recipe.fps);
  videotest::WriteVideo(file, recipe);
  const std::vector<uint8_t> whole = Bytes(file);
  ASSERT_TRUE(Mp4Info::Read(whole).has_value());

  EXPECT_FALSE(Mp4Info::Read({}).has_value());
  EXPECT_FALSE(Mp4Info::ReadFile(folder / "missing.mp4").has_value());
  const std::string text = "not a video at all, but long enough to hold a box header or two";
  EXPECT_FALSE(Mp4Info::Read({reinterpret_cast<const uint8_t*>(text.data()), text.size()}));
  // Every cut of the file short of its header's end: never read past what is there.
  for (size_t cut = 0; cut < whole.size(); cut += 7) {
    // A cut may succeed once the header is complete, so success is allowed, but then the size must
    // be the recipe's default 64 x 64.
    const auto info = Mp4Info::Read({whole.data(), cut});
    if (info) {
      EXPECT_EQ(info->width, 64) << "cut at " << cut;
      EXPECT_EQ(info->height, 64) << "cut at " << cut;
    }
  }
  // A first box that claims more than the file holds hides everything after it.
  std::vector<uint8_t> lying = whole;
  // A box starts with its size as a big-endian 32-bit number, so this top byte makes it claim at
  // least 0x7F000000 bytes, about 2 GB.
  lying[0] = 0x7F;
  EXPECT_FALSE(Mp4Info::Read(lying).has_value());
}

}  // namespace
