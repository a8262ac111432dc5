/*
 * Feeds argument lists to CommandLine::Parse and checks the fields that come back. A result
 * without an exitCode means the program should carry on with the parsed options; one with an
 * exitCode ends it with that code and message, 0 for help and version and 2 for a usage fault. The
 * larger tests are tables whose rows pass through the Parse helper below, and a failing row prints
 * its own arguments as the label.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

CommandLine Parse(std::vector<std::string> args) {
  // A real argv has the program's name at index 0, so the arguments under test start at 1. The
  // insertion must come before the pointers are taken, because it moves the strings they would
  // point into.
  args.insert(args.begin(), "knucklebout");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  return CommandLine::Parse(static_cast<int>(argv.size()), argv.data());
}

struct GoodCase {
  std::vector<std::string> args;
  bool headless;
  int frames;
  // Optional because 0 is a valid seed and has to be told apart from no seed at all.
  std::optional<uint64_t> seed;
  std::string dataDir;
};

// Covers both spellings of a value, "--frames 5" and "--frames=0", and flags in either order. The
// large seed is 2^64 - 1, the last that fits in uint64_t; the fault table below refuses the next
// number.
TEST(CommandLineTest, AcceptsEveryGoodCombination) {
  const std::vector<GoodCase> cases = {
      {{}, false, 0, std::nullopt, ""},
      {{"--headless", "--frames", "5"}, true, 5, std::nullopt, ""},
      {{"--frames=0", "--headless"}, true, 0, std::nullopt, ""},
      {{"--seed", "0"}, false, 0, uint64_t{0}, ""},
      {{"--seed", "18446744073709551615"}, false, 0, UINT64_MAX, ""},
      {{"--headless", "--frames", "3", "--seed", "42", "--data-dir", "/tmp/kb data"},
       true,
       3,
       uint64_t{42},
       "/tmp/kb data"},
  };
  for (const auto& c : cases) {
    const std::string label = ::testing::PrintToString(c.args);
    const CommandLine cl = Parse(c.args);
    EXPECT_FALSE(cl.exitCode.has_value()) << label << ": " << cl.message;
    EXPECT_EQ(cl.headless, c.headless) << label;
    EXPECT_EQ(cl.frames, c.frames) << label;
    EXPECT_EQ(cl.seed, c.seed) << label;
    EXPECT_EQ(cl.dataDir, c.dataDir) << label;
  }
}

// A picture needs a drawn frame, so the frame count becomes 1 here instead of the usual 0, and the
// size 1080 by 1920; giving --frames or --size replaces only that value. The last row shows that
// width comes first, that a capital X separates as well, and that sides of 1 and 8192 are
// accepted.
TEST(CommandLineTest, ScreenshotRunsOneFrameAtTheReferenceSizeUnlessTold) {
  struct Case {
    std::vector<std::string> args;
    int frames;
    int width;
    int height;
  };
  const std::vector<Case> cases = {
      {{"--headless", "--screenshot", "shot.png"}, 1, 1080, 1920},
      {{"--headless", "--screenshot", "shot.png", "--frames", "30"}, 30, 1080, 1920},
      {{"--headless", "--screenshot=shot.png", "--size", "540x960"}, 1, 540, 960},
      {{"--headless", "--screenshot", "shot.png", "--size", "1X8192"}, 1, 1, 8192},
  };
  for (const auto& c : cases) {
    const std::string label = ::testing::PrintToString(c.args);
    const CommandLine cl = Parse(c.args);
    // Ends the test at once, since the fields of a refused command line are not worth comparing.
    ASSERT_FALSE(cl.exitCode.has_value()) << label << ": " << cl.message;
    EXPECT_EQ(cl.screenshot, "shot.png") << label;
    EXPECT_EQ(cl.frames, c.frames) << label;
    EXPECT_EQ(cl.screenshotWidth, c.width) << label;
    EXPECT_EQ(cl.screenshotHeight, c.height) << label;
  }
  // An empty name means no picture was asked for; an empty name given explicitly is a fault,
  // listed in the next test.
  EXPECT_TRUE(Parse({"--headless", "--frames", "2"}).screenshot.empty());
}

// The rows cover unknown words, absent or malformed values, numbers out of range, and flags that
// lack a partner or contradict each other. For example, "--headless" alone is refused for want of
// something to run, "--frames 5" alone for want of "--headless", and port 65536 because the
// largest is 65535. A new rule about combinations should get its row here.
TEST(CommandLineTest, UsageFaultsGiveOneLineAndExitTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"extra"},
      {"--headless", "--frames", "abc"},
      {"--headless", "--frames", "-1"},
      {"--headless", "--frames", "99999999999"},
      {"--headless"},
      {"--frames", "5"},
      {"--seed", "x"},
      {"--seed", "-1"},
      {"--seed"},
      {"--data-dir"},
      {"--screenshot", "shot.png"},
      {"--headless", "--screenshot"},
      {"--headless", "--screenshot", ""},
      {"--headless", "--screenshot", "shot.png", "--frames", "0"},
      {"--headless", "--frames", "1", "--size", "540x960"},
      {"--headless", "--screenshot", "shot.png", "--size", "0x960"},
      {"--headless", "--screenshot", "shot.png", "--size", "540x123456"},
      {"--headless", "--screenshot", "shot.png", "--size", "540"},
      {"--headless", "--screenshot", "shot.png", "--size", "540x-9"},
      {"--headless", "--screenshot", "shot.png", "--size", "wide"},
      {"--headless", "--screenshot", "shot.png", "--size", "99999999999x1"},
      // Past 2^64 - 1: an error, not a clamped seed.
      {"--seed", "18446744073709551616"},
      {"--seed", "99999999999999999999999"},
      {"--headless", "--matches", "1", "--replay-seed", "18446744073709551616"},
      // Combinations where a flag would do nothing.
      {"--headless", "--frames", "5", "--set", "gameTime=30"},
      {"--headless", "--screenshot", "shot.png", "--matches", "2"},
      {"--headless", "--screenshot", "shot.png", "--replay-seed", "7"},
      {"--listen", "127.0.0.1:7777"},
      {"--relay", "--headless"},
      {"--relay", "--listen", "127.0.0.1"},
      {"--relay", "--listen", ":7777"},
      {"--relay", "--listen", "127.0.0.1:65536"},
      {"--relay", "--listen", "127.0.0.1:port"},
      {"--headless", "--sweep", "gameTime=10:20:10", "--matches", "1", "--out", "o", "--human",
       "finger"},
      {"--headless", "--sweep", "gameTime=10:20:10", "--matches", "1", "--out", "o",
       "--replay-seed", "3"},
      {"--headless", "--balance", "gameTime=10:20", "--difficulty", "hard", "--matches", "4"},
      {"--headless", "--replay", "match.kbr", "--seed", "7"},
      {"--replay", "match.kbr", "--seed", "7"},
      // No matches at a point is no sweep; it used to run the default count.
      {"--headless", "--sweep", "gameTime=10:20:10", "--matches", "0", "--out", "o"},
      {"--headless", "--balance", "gameTime=10:20", "--matches", "0"},
      {"--host", "sideways"},
      {"--host", "finger", "--join", "K7QM2XRP"},
      {"--join", "K7QM2XRP", "--headless"},
      {"--host", "toe", "--relay"},
      {"--connect", "nowhere"},
      {"--headless", "--matches", "2", "--hash-every", "30"},  // the hash is in the JSON lines
      {"--headless", "--matches", "2", "--json", "--hash-every", "0"},
      {"--headless", "--record", "r.kbr"},  // a headless recording needs its length
      {"--headless", "--record", "r.kbr", "--frames", "60", "--matches", "2"},
      {"--headless", "--record", "r.kbr", "--frames", "60", "--difficulty", "hard"},
  };
  for (const auto& args : cases) {
    const std::string label = ::testing::PrintToString(args);
    const CommandLine cl = Parse(args);
    // Has to stop the test on failure, because the next line dereferences the optional, which is
    // undefined when it is empty.
    ASSERT_TRUE(cl.exitCode.has_value()) << label;
    EXPECT_EQ(*cl.exitCode, 2) << label;
    EXPECT_EQ(cl.message.rfind("knucklebout: ", 0), 0u) << label << ": " << cl.message;
    EXPECT_TRUE(cl.message.ends_with("; try --help\n")) << label << ": " << cl.message;
    // The message is already known to end with a line break, so a count of one means there is none
    // in the middle and it prints as a single line.
    EXPECT_EQ(std::count(cl.message.begin(), cl.message.end(), '\n'), 1) << label;
  }
}

TEST(CommandLineTest, OnlinePlayTakesTheRelaysAddressAndTheRoom) {
  // The default is a loopback address, so a relay started without "--listen" can be reached from
  // the same machine only; any wider address has to be given.
  EXPECT_EQ(Parse({"--relay"}).listen, "127.0.0.1:7777");
  const CommandLine everywhere = Parse({"--relay", "--listen", "0.0.0.0:9000"});
  EXPECT_FALSE(everywhere.exitCode);
  EXPECT_TRUE(everywhere.relay);
  EXPECT_EQ(everywhere.listen, "0.0.0.0:9000");
  // The brackets keep the colons of an IPv6 address apart from the one before the port. Port 0 is
  // accepted too; by convention it lets the system choose a free port.
  EXPECT_FALSE(Parse({"--relay", "--listen", "[::1]:0"}).exitCode);
  const CommandLine join = Parse({"--join", "k7qm-2xrp", "--connect", "relay.example.com:443"});
  EXPECT_FALSE(join.exitCode);
  // The room code comes back exactly as typed, with its lower case and dash, so whoever uses it
  // must not expect a normalised form.
  EXPECT_EQ(join.join, "k7qm-2xrp");
  EXPECT_EQ(join.connect, "relay.example.com:443");
  EXPECT_EQ(Parse({"--host", "either"}).host, "either");
}

// The message quotes the text that could not be used, such as "abc" or "3y4". When the fault is an
// absent partner, it names that flag instead: "--screenshot" alone must mention "--headless".
TEST(CommandLineTest, FaultMessageNamesTheCulprit) {
  EXPECT_NE(Parse({"--bogus"}).message.find("--bogus"), std::string::npos);
  EXPECT_NE(Parse({"--headless", "--frames", "abc"}).message.find("abc"), std::string::npos);
  EXPECT_NE(Parse({"--screenshot", "a.png"}).message.find("--headless"), std::string::npos);
  EXPECT_NE(Parse({"--headless", "--screenshot", "a.png", "--size", "3y4"}).message.find("3y4"),
            std::string::npos);
}

TEST(CommandLineTest, HelpAndVersionExitZeroWithText) {
  const CommandLine help = Parse({"--help"});
  // Comparing the optional itself also fails when it is empty, so no separate has_value check is
  // needed.
  ASSERT_EQ(help.exitCode, 0);
  // A chosen set, not the full list: a flag such as "--relay" left out of the help text would not
  // fail here.
  for (const char* flag :
       {"--headless", "--frames", "--seed", "--data-dir", "--version", "--screenshot", "--size"})
    EXPECT_NE(help.message.find(flag), std::string::npos) << flag;

  const CommandLine version = Parse({"--version"});
  ASSERT_EQ(version.exitCode, 0);
  // KB_VERSION is a string literal that the compiler joins with its neighbours, so the version
  // must match exactly, while the commit after the bracket is left open.
  EXPECT_EQ(version.message.rfind("knucklebout " KB_VERSION " (commit ", 0), 0) << version.message;
}

}  // namespace
