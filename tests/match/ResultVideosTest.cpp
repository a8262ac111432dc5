#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/video/VideoClip.h"
#include "engine/video/VideoDecoder.h"
#include "match/GameData.h"
#include "tests/game/GameFixture.h"

namespace {

struct Rgb {
  int r, g, b;
};
constexpr Rgb kMint{54, 214, 154};
constexpr Rgb kSky{70, 184, 240};
constexpr Rgb kCream{246, 241, 231};

// Pixels of `frame` within a small distance of `colour` (video compression shifts colours a
// little).
int PixelsNear(const engine::VideoFrame& frame, Rgb colour) {
  int count = 0;
  for (size_t i = 0; i + 3 < frame.rgba.size(); i += 4) {
    const int d = std::abs(frame.rgba[i] - colour.r) + std::abs(frame.rgba[i + 1] - colour.g) +
                  std::abs(frame.rgba[i + 2] - colour.b);
    if (d < 60) ++count;
  }
  return count;
}

class ResultVideosTest : public gametest::GameFixture {};

// Each outcome's clip is listed in the catalogue, opens with the engine's decoder, is a short
// square or portrait video, and shows its winner: the most of the winner's colour halfway in
// (mint for the finger, sky for the toe, cream for the draw), so swapped files are caught.
TEST_F(ResultVideosTest, EachOutcomeHasAShortVideoInTheWinnersColour) {
  GameData* data = GameData::Instance();
  ASSERT_NE(data, nullptr);
  struct Case {
    const char* name;
    std::shared_ptr<engine::VideoClip> clip;
    Rgb winner;
    Rgb others[2];
  };
  const Case cases[] = {
      {"FingerWin", data->FingerWin, kMint, {kSky, kCream}},
      {"ToeWin", data->ToeWin, kSky, {kMint, kCream}},
      {"Draw", data->Draw, kCream, {kMint, kSky}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.clip, nullptr) << "GameData lists the clip";
    ASSERT_TRUE(c.clip->CanOpen()) << c.clip->path();
    EXPECT_GE(c.clip->length(), 2.0);
    EXPECT_LE(c.clip->length(), 4.0);
    EXPECT_GT(c.clip->width(), 0);
    EXPECT_GE(c.clip->height(), c.clip->width()) << "square or portrait";
    // Shipped inside the game: kept small.
    EXPECT_LT(std::filesystem::file_size(c.clip->path()), 300u * 1024u);

    engine::VideoDecoder decoder(c.clip->path());
    ASSERT_TRUE(decoder.IsOpen());
    EXPECT_TRUE(decoder.Advance(0));
    ASSERT_FALSE(decoder.frame().empty());
    EXPECT_EQ(decoder.frame().width, c.clip->width());
    EXPECT_EQ(decoder.frame().height, c.clip->height());

    ASSERT_TRUE(decoder.Advance(2.0));
    const int winner = PixelsNear(decoder.frame(), c.winner);
    for (Rgb other : c.others) EXPECT_GT(winner, 3 * PixelsNear(decoder.frame(), other));

    decoder.Advance(c.clip->length());
    EXPECT_TRUE(decoder.endOfStream());
    EXPECT_FALSE(decoder.damaged()) << "decodes to its end";
  }
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0);
}

}  // namespace
