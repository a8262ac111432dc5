/*
 * Tests the match soak from its parts up to its command line: drawing settings, reading memory
 * figures, running whole soaks and refusing bad arguments. A draw depends on a seed and a match
 * index, and the soak test relies on that repeatability when it compares the digests of runs with
 * different thread counts. The memory figures are checked first on a fixed status text, then on
 * this process.
 */
#include "tools/soak/MatchSoak.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "app/Simulator.h"
#include "engine/core/Engine.h"
#include "engine/core/LogCapture.h"
#include "engine/storage/Folders.h"
#include "match/GameConstants.h"
#include "scenes/GameSetup.h"
#include "tests/support/Succeeded.h"
#include "tools/soak/ProcessMemory.h"

namespace {

// Output the soak writes, thrown away.
struct NullFile {
  // Holds the stream open for its own lifetime; the soak gets only the raw pointer, so this object
  // must outlive the runs that write to it.
  NullFile() : file(std::fopen("/dev/null", "w")) {}
  ~NullFile() { std::fclose(file); }
  std::FILE* file;
};

TEST(MatchSoakTest, DrawnTuningIsInsideEveryRangeAndAcceptedAsASetting) {
  engine::LogCapture log;
  engine::Engine engine;
  engine::Folders::SetData(engine, ShippedAssetsFolder());
  RegisterGameTypes(engine);
  // Repeated pairs collapse, so counting the entries of one name counts its distinct values.
  std::set<std::string> seen;  // NAME=VALUE
  for (int index = 0; index < 200; ++index) {
    const MatchSoak::Settings settings = MatchSoak::DrawSettings(7, index);
    // Every range and both switches.
    ASSERT_EQ(settings.size(), GameConstants::Ranges().size() + 2);
    for (const auto& [name, value] : settings) {
      EXPECT_TRUE(testsupport::Succeeded(Simulator::ApplySetting(name, value)))
          << name << "=" << value;
      seen.insert(name + "=" + value);
    }
  }
  // Both ends of a whole-number range come up, and both states of a switch.
  EXPECT_TRUE(seen.count("bulletRounds=1"));
  EXPECT_TRUE(seen.count("bulletRounds=12"));
  EXPECT_TRUE(seen.count("isShootingContinuous=true"));
  EXPECT_TRUE(seen.count("isShootingContinuous=false"));
  // Floats are spread, not stuck on a few values.
  int damages = 0;
  // rfind from position 0 matches only at the start of the string. With 200 draws, more than 150
  // different damages must appear.
  for (const std::string& s : seen) damages += s.rfind("bulletDamage=", 0) == 0 ? 1 : 0;
  EXPECT_GT(damages, 150);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST(MatchSoakTest, DrawingIsRepeatableAndTheMatchLengthCanBeNarrowed) {
  EXPECT_EQ(MatchSoak::DrawSettings(3, 5), MatchSoak::DrawSettings(3, 5));
  EXPECT_NE(MatchSoak::DrawSettings(3, 5), MatchSoak::DrawSettings(3, 6));
  // Seed and index each matter on their own: changing either one while the other stays gives
  // different settings.
  EXPECT_NE(MatchSoak::DrawSettings(3, 5), MatchSoak::DrawSettings(4, 5));
  for (int index = 0; index < 100; ++index) {
    // The third argument caps the match length, and both 10 and 15 are allowed results.
    for (const auto& [name, value] : MatchSoak::DrawSettings(1, index, 15)) {
      if (name != "gameTime") continue;
      const int seconds = std::stoi(value);
      EXPECT_GE(seconds, 10);
      EXPECT_LE(seconds, 15);
    }
  }
}

TEST(MatchSoakTest, StatusFieldsAreReadInKibibytes) {
  const std::string status =
      "Name:\tmatch_soak\nVmPeak:\t  300000 kB\nVmHWM:\t   91234 kB\nVmRSS:\t   81234 kB\n"
      "VmRSSx:\t 1 kB\nVmBad:\t 12 MB\nVmNone:\t kB\n";
  struct Case {
    const char* field;
    std::optional<int64_t> kb;
  };
  // VmRS is only the beginning of a real field name and must not match VmRSS. VmBad has the wrong
  // unit and VmNone has no number, so both give no value rather than 0.
  const Case cases[] = {
      {"VmHWM", 91234},          {"VmRSS", 81234},        {"VmPeak", 300000},
      {"VmRS", std::nullopt},    {"VmBad", std::nullopt}, {"VmNone", std::nullopt},
      {"Missing", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ProcessMemory::FieldKb(status, c.field), c.kb) << c.field;
  // This process's own figures.
  const auto rss = ProcessMemory::ResidentKb();
  ASSERT_TRUE(rss.has_value());
  EXPECT_GT(*rss, 0);
  // The peak is read after the resident size, so it already covers that reading. A missing peak
  // becomes 0 and fails, because the resident size is above 0.
  EXPECT_GE(ProcessMemory::PeakKb().value_or(0), *rss);
}

// The same soak on one thread and on three plays the same matches, all finished, with a
// memory figure per block.
TEST(MatchSoakTest, ASoakDoesNotDependOnItsThreads) {
  engine::LogCapture log;
  NullFile out;
  MatchSoak::Options options;
  options.matches = 5;
  options.seed = 21;
  // Five matches in blocks of two give the blocks 1-2, 3-4 and 5-5, counted from 1; the last one
  // is short.
  options.block = 2;
  options.maxGameTime = 12;
  options.maxGrowthMb.reset();
  const MatchSoak::Report alone = MatchSoak::Run(options, out.file);
  options.jobs = 3;
  const MatchSoak::Report together = MatchSoak::Run(options, out.file);
  for (const MatchSoak::Report& r : {alone, together}) {
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.played, 5);
    EXPECT_EQ(r.unfinished, 0);
    EXPECT_EQ(r.errors, 0);
    ASSERT_EQ(r.blocks.size(), 3u);
    EXPECT_EQ(r.blocks[0].first, 1);
    EXPECT_EQ(r.blocks[0].last, 2);
    EXPECT_EQ(r.blocks[2].first, 5);
    EXPECT_EQ(r.blocks[2].last, 5);
    for (const MatchSoak::Block& b : r.blocks) EXPECT_GE(b.peakKb, b.sampledKb);
    EXPECT_GT(r.blocks[0].sampledKb, 0);
  }
  EXPECT_EQ(alone.digest, together.digest);
  // The three jobs stay set, so only the seed differs from the run before, and the digest has to
  // follow it.
  options.seed = 22;
  EXPECT_NE(MatchSoak::Run(options, out.file).digest, alone.digest);
}

TEST(MatchSoakTest, BadArgumentsAreRefused) {
  // The long seed is 2 to the power of 64, one more than an unsigned 64-bit number can hold. The
  // growth limit and the switch that turns the memory check off are each refused when given
  // together.
  const std::vector<std::vector<const char*>> cases = {
      {"match_soak", "--matches", "0"},
      {"match_soak", "--seed", "-1"},
      {"match_soak", "--seed", "18446744073709551616"},
      {"match_soak", "--jobs", "0"},
      {"match_soak", "--max-growth", "4", "--no-memory-check"},
      {"match_soak", "--no-such-option"},
  };
  for (const auto& args : cases) {
    // Each capture has to be fetched before the next begins, so both calls stay inside one turn of
    // the loop.
    testing::internal::CaptureStderr();
    EXPECT_EQ(MatchSoak::Main(static_cast<int>(args.size()), args.data()), 2) << args[1];
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("match_soak: ", 0), 0u) << err;
    // A single line end means the refusal is one line, with no usage text after it.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

}  // namespace
