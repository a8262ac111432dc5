#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/VideoSurface.h"
#include "tests/support/TempFolder.h"

namespace videotest {

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
};

// Colours well inside the video range, so they survive the YUV round trip within a few steps.
inline constexpr Rgb kRed{200, 40, 40};
inline constexpr Rgb kGreen{40, 190, 60};
inline constexpr Rgb kBlue{40, 60, 200};
inline constexpr Rgb kWhite{220, 220, 220};

// Fills picture `frame` (width × height RGBA, rows top first).
using Painter = std::function<void(int frame, int width, int height, uint8_t* rgba)>;

struct VideoRecipe {
  int width = 64;
  int height = 64;
  int fps = 12;
  int frames = 12;
  const char* container = "avi";  // or "matroska"
  Painter paint;
};

// Encodes `recipe` with FFmpeg's own MPEG-4 part 2 encoder (every fourth picture a key picture).
// Throws std::runtime_error when FFmpeg refuses.
void WriteVideo(const std::filesystem::path& file, const VideoRecipe& recipe);

// One solid colour after another, each for `secondsEach`, at `fps` pictures a second.
Painter SolidColours(std::vector<Rgb> colours, int fps, double secondsEach = 0.25);

// `paint`, with seeded noise over the outer eighth on every side: such pictures compress badly,
// so the file is mostly picture data (for cutting it short) while the centre stays clean.
Painter WithNoisyEdges(Painter paint);

// Red, green, blue, white: a quarter second each, 12 pictures a second, 1 s in all.
VideoRecipe FourColours();

// The colour at (x, y) of an RGBA picture is `expected` within a few steps per channel.
::testing::AssertionResult ColourNear(const uint8_t* rgba, int width, int x, int y, Rgb expected);

// A surface that keeps the last picture it was given.
class RecordingSurface : public engine::Component, public engine::VideoSurface {
 public:
  void ShowVideoFrame(int width, int height, const uint8_t* rgba) override;
  void ClearVideo() override;
  Size shownPixels() const override { return shown; }

  Size shown;  // what it says it shows the picture at (0 x 0: it cannot tell)
  int shows = 0;
  int clears = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  ::testing::AssertionResult CentreIs(Rgb expected) const;
};

}  // namespace videotest
