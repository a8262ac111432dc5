/*
 * Records matches on a manually clocked engine, then plays the files back in process or through
 * the built program, and compares frame counts, scores, per-second checkpoints, exit codes and
 * messages. The usual path is the fixture's Record, which leaves a finished file and the figures
 * the match ended with; a test then loads that file, or edits its bytes first, and checks how
 * playback or the parser answers. Recording needs a fixed order: install the services, add the
 * recorder, fill in its header, enter the scenes, start, run frames, stop. Later tests leave out
 * the stop, start late, or limit the file size to see what survives. The last test builds a single
 * frame without an engine and compares the stored bytes of each input kind.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/HumanLikePlayer.h"
#include "app/ReplayFile.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayRun.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/ByteWriter.h"
#include "engine/storage/Crc32.h"
#include "match/GamePlayController.h"
#include "scenes/GameSetup.h"
#include "tests/app/RunProgram.h"
#include "tests/app/ScopedEnvironment.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TempFolder.h"

namespace {

// Seeds the engine, the recording's header and the human-like player alike, so a run depends on
// the frame times alone. The program prints it back as "match 0 (seed ...)", which a test below
// compares.
constexpr uint64_t kSeed = 20261224;

// The frame time of frame `n` (1 = the first).
using FrameTimes = std::function<float(int64_t n)>;

// What the recording engine ended with. A playback of `file` has to arrive at the same frame count
// and the same two scores.
struct Recording {
  std::filesystem::path file;
  int64_t frames = 0;
  int fingerScore = 0;
  int footScore = 0;
};

class ReplayTest : public ::testing::Test {
 protected:
  // `data` is a folder name inside the test's temporary folder. Recording and playback pass
  // different names, so neither finds files the other has written.
  GameSetupOptions Setup(const std::string& data) const {
    GameSetupOptions setup;
    setup.decodeVideo = false;
    setup.assetsFolder = ShippedAssetsFolder();
    setup.dataFolder = temp_.path() / data;
    return setup;
  }

  // A match in the game scene, the human-like player on the finger against the computer, for
  // `seconds` of recorded time; the file is finished at the end.
  Recording Record(const std::string& name, double seconds, const FrameTimes& frameTime) {
    Recording out;
    out.file = temp_.path() / name;
    // The manual clock takes its frame times from the test, so twenty seconds of play need no
    // twenty seconds of waiting and machine load can't change the result.
    engine::Engine engine(std::make_unique<engine::ManualClock>(), kSeed);
    InstallGameServices(engine, Setup("record-data"));
    auto& recorder =
        engine.AddSystem<ReplayRecorder>(engine, ReplayRecorder::HeaderFor(engine, kSeed));
    // The header has to be complete before EnterScenes, which is given it to set up the scenes;
    // playback later works from the same header.
    recorder.header().startScene = 1;
    recorder.header().humanSide = "finger";
    ReplayPlayer::EnterScenes(engine, recorder.header(), true);
    // Starting after the scenes are entered loses nothing: the file holds the run from its first
    // frame, which is why its frame count can be compared with the engine's own.
    EXPECT_TRUE(testsupport::Succeeded(recorder.Start(out.file)));
    HumanLikePlayer human(engine, HumanLikePlayer::Side::Finger, kSeed);
    // The downcast holds because the engine was built with a ManualClock a few lines above.
    auto& clock = static_cast<engine::ManualClock&>(engine.clock());
    // Recorded time ends the loop, not a number of frames: 20 s at 1/60 is about 1200 frames, 4 s
    // at 0.001 about 4000.
    while (engine.time().unscaledTime < seconds) {
      // frameCount holds the frames already run, so the one about to run is frameCount + 1. With
      // the "stalls" times, the 0.1 s step therefore falls on frames 200, 400 and 600.
      clock.SetFrameSeconds(frameTime(engine.time().frameCount + 1));
      // The player acts before RunFrame so that its input belongs to the frame about to run.
      human.BeforeFrame();
      engine.RunFrame();
    }
    EXPECT_TRUE(testsupport::Succeeded(recorder.Stop()));
    out.frames = engine.time().frameCount;
    // The scores are read on the very frame the file ends with, so a full playback can be held to
    // them exactly.
    auto* match = engine.FindObjectOfType<GamePlayController>();
    out.fingerScore = match->FingerPlayerScore();
    out.footScore = match->FootPlayerScore();
    return out;
  }

  // A failed read fails the test's expectation but still returns, with no bytes; callers go on to
  // a size check or to the parser, which turns an empty file down.
  std::vector<uint8_t> Bytes(const std::filesystem::path& file) {
    auto read = engine::AtomicFile::Read(file);
    EXPECT_TRUE(testsupport::Succeeded(read));
    return read.value_or(std::vector<uint8_t>());
  }

  testsupport::TempFolder temp_;
};

// Covers even, uneven and very short frame times, because playback has to repeat each recorded
// frame time rather than assume a steady one.
TEST_F(ReplayTest, PlaysBackHashForHashAtAnyFrameTimes) {
  struct Case {
    const char* name;
    double seconds;
    FrameTimes frameTime;
  };
  const std::vector<Case> cases = {
      {"sixtieths", 20, [](int64_t) { return 1.0f / 60; }},
      // A stall of a tenth of a second every few seconds among ordinary frames.
      {"stalls", 12, [](int64_t n) { return n % 200 == 0 ? 0.1f : 1.0f / 60; }},
      {"milliseconds", 4, [](int64_t) { return 0.001f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Recording recorded = Record(std::string(c.name) + ".kbr", c.seconds, c.frameTime);
    auto loaded = ReplayPlayer::Load(recorded.file);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    // Equal counts show that the frames run before the recorder's Start are in the file too.
    EXPECT_EQ(static_cast<int64_t>(loaded.contents.frames.size()), recorded.frames);
    // One checkpoint per whole second, and one for the frames after the last.
    EXPECT_GE(loaded.contents.checkpoints.size(), static_cast<size_t>(c.seconds));

    CommandLine options;
    // The contents are moved into the run, so the checks on `loaded` have to stand above this
    // line.
    ReplayRun run(std::move(loaded.contents), options, Setup("replay-data"));
    ASSERT_TRUE(testsupport::Succeeded(run.started()));
    // Gives back the first checkpoint that doesn't match, or nothing when the whole recording
    // agreed.
    const auto divergence = run.player().PlayToEnd();
    // The message reads `divergence` only when the expectation fails, which is just when it holds
    // a value.
    EXPECT_FALSE(divergence.has_value())
        << "second " << divergence->second << ": " << ReplayFile::PartName(divergence->part);
    const auto result = run.Result();
    EXPECT_EQ(result.frames, recorded.frames);
    EXPECT_EQ(result.fingerScore, recorded.fingerScore);
    EXPECT_EQ(result.footScore, recorded.footScore);
  }
}

// Runs the built program on one recording twice, unchanged and with one constant overridden. The
// exit code tells the outcomes apart: 0 for a match, 1 for a divergence; the tests below get 2 for
// a file that can't be played.
TEST_F(ReplayTest, ProgramChecksTheFileAndReportsTheFirstDivergingSecond) {
  const Recording recorded = Record("match.kbr", 15, [](int64_t) { return 1.0f / 60; });
  const std::string data = (temp_.path() / "program-data").string();

  const auto same = apptest::RunProgram(
      {"--headless", "--replay", recorded.file.string(), "--data-dir", data}, temp_.path());
  EXPECT_EQ(same.exitCode, 0) << same.err;
  EXPECT_NE(same.out.find("match 0 (seed " + std::to_string(kSeed) + "): finger " +
                          std::to_string(recorded.fingerScore) + ", foot " +
                          std::to_string(recorded.footScore)),
            std::string::npos)
      << same.out;
  EXPECT_NE(same.out.find(std::to_string(recorded.frames) + " frames"), std::string::npos)
      << same.out;

  // The finger runs faster: its place differs from the first second it moves.
  const auto faster =
      apptest::RunProgram({"--headless", "--replay", recorded.file.string(), "--set",
                           "fingerPlayerMovementSpeed=4.5", "--json", "--data-dir", data},
                          temp_.path());
  EXPECT_EQ(faster.exitCode, 1) << faster.err;
  EXPECT_NE(faster.out.find("\"diverged\":true"), std::string::npos) << faster.out;
  EXPECT_NE(faster.out.find("\"part\":\"the fighters (places and health)\""), std::string::npos)
      << faster.out;
  // The comma is part of the search text: without it, a divergence in second 10 or 12 would also
  // count as second 1.
  EXPECT_EQ(faster.out.find("\"second\":1,"), std::string::npos)
      << "the countdown runs before anyone moves: " << faster.out;
}

// Each case damages a good recording or builds a bad one from scratch, then expects the program to
// refuse it with exit code 2, a single line on the error output and nothing on the standard
// output.
TEST_F(ReplayTest, DamagedFilesExitTwoWithOneLineNamingTheProblem) {
  const Recording recorded = Record("good.kbr", 3, [](int64_t) { return 1.0f / 60; });
  const std::vector<uint8_t> good = Bytes(recorded.file);
  // The edits below index into the file and cut pieces off it, so it has to be long enough for
  // them.
  ASSERT_GT(good.size(), 200u);

  // A start and an end with no frames between are enough here, since the game version in the
  // header is what gets the file refused.
  ReplayFile::Header otherGame;
  otherGame.gameVersion = "0.0.1";
  std::vector<uint8_t> older = ReplayFile::EncodeStart(otherGame);
  const auto end = ReplayFile::EncodeEnd(0);
  older.insert(older.end(), end.begin(), end.end());

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  std::vector<uint8_t> flipped = good;
  // Flips exactly one bit halfway through the file and leaves the stored checksum alone, so the
  // two no longer agree.
  flipped[flipped.size() / 2] ^= 0x10;
  std::vector<uint8_t> format = good;
  // The format version begins at byte 4, and the reader is expected to name the 9 it finds there.
  format[4] = 9;
  std::vector<uint8_t> cutInChunk(good.begin(), good.begin() + good.size() / 2);
  // Those 17 bytes are 5 of chunk head, 8 of frame count and 4 of checksum. Cutting exactly there
  // leaves each remaining chunk whole, so the complaint is about the missing end and not about a
  // broken chunk.
  std::vector<uint8_t> noEnd(good.begin(), good.end() - 17);  // the end chunk is 17 bytes
  // What frames take once read is bounded: the three seconds fit a megabyte, not a kilobyte.
  const ReplayFile::ParseResult read = ReplayFile::Parse(good, KB_VERSION, 1 << 20);
  // The parsed header is used again below, so the handmade files pass the header checks and fail
  // only for the fault each was built with.
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(ReplayFile::Parse(good, KB_VERSION, 1000).error,
            "too long to play back: its frames would take more than 1000 bytes of memory");
  // 20 million frames of one byte each: 20 MB on disk, over a gigabyte once read.
  std::vector<uint8_t> endless = ReplayFile::EncodeStart(read.contents.header);
  {
    constexpr uint32_t kFrames = 20'000'000;
    engine::ByteWriter chunk;
    chunk.WriteUInt8(static_cast<uint8_t>(ReplayFile::ChunkType::Frames));
    // The chunk's size counts what follows it up to the checksum: 4 for the frame count, 5 for the
    // first frame (flags and time), one byte for each other frame, then the checkpoint's 8-byte
    // frame number and its parts. With five parts that is 4 + 5 + 19,999,999 + 8 + 40 =
    // 20,000,056. A wrong size would get the chunk refused before its memory use is looked at.
    chunk.WriteUInt32(4 + 5 + (kFrames - 1) + 8 + 8 * ReplayFile::Checkpoint::kParts);
    chunk.WriteUInt32(kFrames);
    chunk.WriteUInt8(0);  // the first frame carries its time
    chunk.WriteFloat(1.0f / 60);
    std::vector<uint8_t> bytes = chunk.bytes();
    // Growing the byte vector writes the repeated frames directly, so the test itself doesn't hold
    // twenty million Frame objects.
    bytes.resize(bytes.size() + (kFrames - 1), 1);  // the others repeat it
    engine::ByteWriter point;
    point.WriteInt64(kFrames);
    for (int part = 0; part < ReplayFile::Checkpoint::kParts; ++part) point.WriteUInt64(0);
    bytes.insert(bytes.end(), point.bytes().begin(), point.bytes().end());
    engine::ByteWriter crc;
    // The checksum covers the type, the size and the contents. It has to be right here, or the
    // file would be refused as corrupted instead of too long.
    crc.WriteUInt32(engine::Crc32(bytes));
    endless.insert(endless.end(), bytes.begin(), bytes.end());
    endless.insert(endless.end(), crc.bytes().begin(), crc.bytes().end());
  }
  // More events in one frame than the input service ever queues.
  std::vector<uint8_t> crowded = ReplayFile::EncodeStart(read.contents.header);
  {
    ReplayFile::Frame frame;
    frame.delta = 1.0f / 60;
    for (int id = 1; id <= 5000; ++id)
      frame.events.push_back({engine::InputEvent::Kind::Press, id, 0, {1, 1}, 0, {}});
    // The encoder writes the 5000 events with a valid checksum, so it is left to the parser's own
    // check of the frame to refuse them.
    const auto chunk = ReplayFile::EncodeFrames(std::span(&frame, 1), {1, {}});
    crowded.insert(crowded.end(), chunk.begin(), chunk.end());
  }
  // Messages that go on with a varying part, such as a byte position or this build's version, are
  // listed only up to that part.
  const std::vector<Case> cases = {
      {"crowded", crowded, "corrupted: a bad frames chunk after second 0"},
      {"truncated", cutInChunk, "truncated: the file ends inside a chunk"},
      {"unfinished", noEnd, "truncated: the recording stops after second 3"},
      {"bit-flipped", flipped, "bad checksum in the chunk at byte"},
      {"format", format, "replay format version 9, this build reads 1 to 2"},
      {"game", older, "recorded by knucklebout 0.0.1, this is"},
      {"empty", {}, "not a replay file"},
      {"stranger", {'P', 'K', 3, 4, 0, 0, 0, 0}, "not a replay file"},
      {"endless", endless, "too long to play back: its frames would take more than 256 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = temp_.path() / (std::string(c.name) + ".kbr");
    ASSERT_TRUE(testsupport::Succeeded(engine::AtomicFile::Write(file, c.bytes)));
    const auto run = apptest::RunProgram(
        {"--headless", "--replay", file.string(), "--data-dir", (temp_.path() / "d").string()},
        temp_.path());
    EXPECT_EQ(run.exitCode, 2) << run.err;
    // One newline means one line: a second message or a usage text after the first would fail
    // here.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The path and ": " before the message tie it to the start of the explanation; whatever
    // follows it is left open.
    EXPECT_NE(run.err.find(file.string() + ": " + c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

// The files here are well formed with valid checksums; what is wrong is a value in the header,
// which the program has to check against the game's own ranges before playing.
TEST_F(ReplayTest, RecordedChoicesTheGameRefusesExitTwoWithOneLine) {
  const Recording recorded = Record("good.kbr", 2, [](int64_t) { return 1.0f / 60; });
  const std::vector<uint8_t> good = Bytes(recorded.file);
  const ReplayFile::ParseResult read = ReplayFile::Parse(good, KB_VERSION);
  ASSERT_TRUE(read.ok()) << read.error;
  // Encoding the parsed header again gives its length in the file, and so the offset at which the
  // frames begin. This relies on the encoder writing the same bytes for the same header.
  const size_t frames = ReplayFile::EncodeStart(read.contents.header).size();
  // The same recording under another header.
  const auto withHeader = [&](const std::function<void(ReplayFile::Header&)>& change) {
    ReplayFile::Header header = read.contents.header;
    change(header);
    std::vector<uint8_t> bytes = ReplayFile::EncodeStart(header);
    // The frames are copied byte for byte behind the new header, which may be longer or shorter
    // than the old one, so their checksums stay valid.
    bytes.insert(bytes.end(), good.begin() + static_cast<std::ptrdiff_t>(frames), good.end());
    return bytes;
  };
  const auto tuning = [](const char* field, nlohmann::json value) {
    // Captures by value because the returned function is kept in the table below and runs after
    // this call's arguments are gone.
    return [=](ReplayFile::Header& h) {
      // The constants travel in the header as JSON text, so one value is changed by parsing the
      // text, setting the field and writing it out again.
      auto constants = nlohmann::json::parse(h.constants);
      constants[field] = value;
      h.constants = constants.dump();
    };
  };
  struct Case {
    const char* name;
    std::function<void(ReplayFile::Header&)> change;
    const char* message;
  };
  const std::vector<Case> cases = {
      // Would fill a magazine of two billion rounds, for ever.
      {"rounds", tuning("bulletRounds", 2147483647),
       "recorded tuning: bulletRounds = 2147483647 is outside 1..12"},
      {"speed", tuning("fingerPlayerMovementSpeed", -1.5),
       "recorded tuning: fingerPlayerMovementSpeed = -1.5 is outside 0.5..10"},
      {"arena 99", [](ReplayFile::Header& h) { h.arena = 99; },
       "the recording starts in arena 99, and the game has"},
      {"arena -1", [](ReplayFile::Header& h) { h.arena = -1; },
       "the recording starts in arena -1, and the game has"},
      {"scene 3", [](ReplayFile::Header& h) { h.startScene = 3; },
       "the recording starts in scene 3, and the game has scenes 0 to 2"},
      {"scene -1", [](ReplayFile::Header& h) { h.startScene = -1; },
       "the recording starts in scene -1, and the game has scenes 0 to 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = temp_.path() / "changed.kbr";
    // Every case overwrites the same file, starting from the recorded header again, so changes
    // don't add up from one case to the next.
    ASSERT_TRUE(testsupport::Succeeded(engine::AtomicFile::Write(file, withHeader(c.change))));
    const auto run = apptest::RunProgram(
        {"--headless", "--replay", file.string(), "--data-dir", (temp_.path() / "d").string()},
        temp_.path());
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

// A playback works in a temporary folder named after its process id. The test checks that a signal
// still gets this folder removed, and that a new start clears folders of ended processes while
// leaving those of running ones.
TEST_F(ReplayTest, AStoppedPlaybackRemovesItsFolderAndAStartRemovesDeadOnes) {
  // Only the header of this recording is used, to give the long file below a start the program
  // accepts.
  const Recording recorded = Record("short.kbr", 1, [](int64_t) { return 1.0f / 60; });
  const ReplayFile::ParseResult read = ReplayFile::Parse(Bytes(recorded.file), KB_VERSION);
  ASSERT_TRUE(read.ok()) << read.error;
  // Two hundred thousand idle frames before its only checkpoint: it plays for many seconds.
  const auto file = temp_.path() / "long.kbr";
  {
    std::vector<ReplayFile::Frame> frames(200'000, ReplayFile::Frame{1.0f / 60, {}, {}});
    std::vector<uint8_t> bytes = ReplayFile::EncodeStart(read.contents.header);
    // The one checkpoint sits on frame 200,000, over 55 minutes into the game at 60 frames a
    // second, so no divergence can end the playback before the signal arrives.
    const auto chunk = ReplayFile::EncodeFrames(frames, {static_cast<int64_t>(frames.size()), {}});
    const auto end = ReplayFile::EncodeEnd(static_cast<int64_t>(frames.size()));
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    bytes.insert(bytes.end(), end.begin(), end.end());
    ASSERT_TRUE(testsupport::Succeeded(engine::AtomicFile::Write(file, bytes)));
  }
  const auto tmp = temp_.path() / "tmp";
  std::filesystem::create_directories(tmp);
  // The program puts its playback folder under TMPDIR. A private one keeps the folders of other
  // runs out of the list below.
  apptest::ScopedEnvironment env({{"TMPDIR", tmp.string()}});
  const auto folders = [&tmp] {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(tmp))
      if (entry.path().filename().string().starts_with("knucklebout-replay-"))
        found.push_back(entry.path());
    return found;
  };
  // One of a process that has ended, one of a live one (this test).
  const pid_t ended = fork();
  // _exit leaves the forked copy at once, without running the test program's exit handlers a
  // second time.
  if (ended == 0) _exit(0);
  // Collecting the child matters: until then its process id still exists, and the folder named
  // after it would look like that of a live process.
  waitpid(ended, nullptr, 0);
  const auto dead = tmp / ("knucklebout-replay-" + std::to_string(ended) + "-AbCdEf");
  const auto live = tmp / ("knucklebout-replay-" + std::to_string(getpid()) + "-AbCdEf");
  // The subfolder makes the dead folder non-empty, so removing it takes a recursive delete.
  std::filesystem::create_directories(dead / "sub");
  std::filesystem::create_directories(live);

  // The first round finds the dead folder and has to clear it; in the second it is already gone,
  // and only the stop by the other signal is new.
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const pid_t pid = apptest::StartProgram(
        {"--headless", "--replay", file.string(), "--data-dir", (temp_.path() / "d").string()},
        temp_.path());
    ASSERT_GT(pid, 0);
    // Its own folder appears beside the live one once it has started.
    const auto own = [&] {
      for (const auto& folder : folders())
        if (folder != live && folder != dead) return true;
      return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    // Waits for the folder, the deadline or an early end of the program, whichever comes first.
    // After an early end the assertion below fails and prints the program's error output.
    while (!own() && std::chrono::steady_clock::now() < deadline &&
           waitpid(pid, &status, WNOHANG) == 0)
      std::this_thread::yield();
    ASSERT_TRUE(own()) << apptest::ReadAll(temp_.path() / "stderr.txt");
    // Checked as soon as the program's own folder is seen, so the dead ones have to be cleared
    // before the new one is made.
    EXPECT_FALSE(std::filesystem::exists(dead));
    kill(pid, signal);
    const auto run = apptest::WaitForProgram(pid, temp_.path());
    // The shell's convention for an end by signal: 128 + 15 = 143 for SIGTERM, 128 + 2 = 130 for
    // SIGINT.
    EXPECT_EQ(run.exitCode, 128 + signal) << run.err;
    EXPECT_NE(run.err.find("the replay was stopped"), std::string::npos) << run.err;
    // Exactly the live process's folder is left: the stopped playback took its own away and did
    // not touch the other.
    EXPECT_EQ(folders(), std::vector<std::filesystem::path>{live});
  }
}

TEST_F(ReplayTest, AMinuteOfPlayIsSmallAndACrashKeepsTheWholeSeconds) {
  // No Stop: the recorder goes as a crashed program's would, leaving the part file.
  const auto file = temp_.path() / "crash.kbr";
  {
    engine::Engine engine(std::make_unique<engine::ManualClock>(), kSeed);
    InstallGameServices(engine, Setup("crash-data"));
    auto& recorder =
        engine.AddSystem<ReplayRecorder>(engine, ReplayRecorder::HeaderFor(engine, kSeed));
    recorder.header().startScene = 1;
    ReplayPlayer::EnterScenes(engine, recorder.header(), true);
    ASSERT_TRUE(testsupport::Succeeded(recorder.Start(file)));
    HumanLikePlayer human(engine, HumanLikePlayer::Side::Finger, kSeed);
    // 3630 frames are 60 whole seconds and half a second more. The part file grows by whole
    // seconds, so the last 30 frames are the ones lost.
    for (int i = 0; i < 60 * 60 + 30; ++i) {
      human.BeforeFrame();
      engine.RunFrame();
    }
  }
  // The final name appears only once a recording is stopped properly; until then the data is in
  // the part file.
  EXPECT_FALSE(std::filesystem::exists(file));
  auto part = file;
  part += ".part";
  const auto bytes = Bytes(part);
  EXPECT_LT(bytes.size(), 100u * 1024) << "a minute of play";
  const auto parsed = ReplayFile::Parse(bytes, KB_VERSION);
  EXPECT_EQ(parsed.error,
            "truncated: the recording stops after second 60 without its end (the recorder did "
            "not finish)");
  // The parser reports the missing end and still hands over the frames it has read, 60 seconds of
  // 60 frames. Playing an unfinished recording depends on getting both.
  EXPECT_EQ(parsed.contents.frames.size(), 60u * 60);
  RecordProperty("bytesPerMinute", std::to_string(bytes.size()));

  // What the crash kept plays up to its last whole second, with one line saying so; cut off
  // inside its last chunk, it plays the seconds before.
  auto cut = part;
  // The name has to end in ".part" again, since that ending is what lets the program play an
  // unfinished file.
  cut += ".cut.part";
  // The last chunk closes with 48 bytes of checkpoint and 4 of checksum, so losing 30 bytes breaks
  // it. Second 60 goes as a whole and 59 remain.
  ASSERT_TRUE(testsupport::Succeeded(
      engine::AtomicFile::Write(cut, std::vector<uint8_t>(bytes.begin(), bytes.end() - 30))));
  const struct {
    std::filesystem::path file;
    const char* seconds;
    const char* frames;
  } plays[] = {{part, "60 whole seconds", "3600 frames"}, {cut, "59 whole seconds", " frames"}};
  for (const auto& p : plays) {
    SCOPED_TRACE(p.file.string());
    const auto run = apptest::RunProgram(
        {"--headless", "--replay", p.file.string(), "--data-dir", (temp_.path() / "d").string()},
        temp_.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Compares the entire error output, so any further line would fail the test.
    EXPECT_EQ(run.err, "knucklebout: " + p.file.string() +
                           ": an unfinished recording (what a crash kept); playing its " +
                           p.seconds + "\n");
    EXPECT_NE(run.out.find(p.frames), std::string::npos) << run.out;
  }
  // The same bytes under another name are still a cut-off file.
  const auto named = temp_.path() / "crash-copy.kbr";
  ASSERT_TRUE(testsupport::Succeeded(engine::AtomicFile::Write(named, bytes)));
  // The name decides, not the contents: under a plain ".kbr" name the same bytes are refused.
  EXPECT_EQ(ReplayPlayer::Load(named).error,
            named.string() +
                ": truncated: the recording stops after second 60 without its end (the recorder "
                "did not finish)");
}

// A recorder from the start of a session in the game scene.
struct LimitedRecorder {
  // Adds the recorder before the first frame but doesn't start it. Frames run from here on go into
  // its history, and each test chooses when Start is called.
  explicit LimitedRecorder(const GameSetupOptions& setup)
      : engine(std::make_unique<engine::ManualClock>(), kSeed) {
    InstallGameServices(engine, setup);
    recorder = &engine.AddSystem<ReplayRecorder>(engine, ReplayRecorder::HeaderFor(engine, kSeed));
    recorder->header().startScene = 1;
    ReplayPlayer::EnterScenes(engine, recorder->header(), true);
  }
  engine::Engine engine;
  // Points at the system held by `engine`, so it is valid only as long as that member lives.
  ReplayRecorder* recorder = nullptr;
};

TEST_F(ReplayTest, TheHistoryIsSmallAndBounded) {
  // A minute of a match, idle or with the pointer moved four times a frame (a fast mouse).
  const auto minute = [this](const char* name, int movesPerFrame) {
    LimitedRecorder r(Setup(std::string(name) + "-data"));
    auto* input = r.engine.GetSystem<engine::Input>();
    for (int frame = 0; frame < 60 * 60; ++frame) {
      // Each move within a frame has its own y, so the four positions differ and can't be dropped
      // as repeats of one another.
      for (int move = 0; move < movesPerFrame; ++move)
        input->MovePointer({static_cast<float>(100 + frame % 500), static_cast<float>(move)});
      r.engine.RunFrame();
    }
    const auto file = temp_.path() / (std::string(name) + ".kbr");
    // Started after the minute has been played, so the file consists of the history the recorder
    // kept by itself.
    EXPECT_TRUE(testsupport::Succeeded(r.recorder->Start(file)));
    EXPECT_TRUE(testsupport::Succeeded(r.recorder->Stop()));
    return std::filesystem::file_size(file);
  };
  const auto idle = minute("idle", 0);
  const auto moving = minute("moving", 4);
  // A stored move takes 13 bytes: 1 for the kind, 4 for the id and 8 for the position. The limit
  // of 13 × 3600 = 46,800 bytes therefore leaves room for one move a frame, though four were made.
  // The sizes are unsigned, so a moving file smaller than the idle one would wrap to a huge number
  // and fail as well.
  EXPECT_LE(moving - idle, 13u * 60 * 60) << "at most 13 bytes a frame for a moving pointer";
  RecordProperty("bytesPerMinuteIdle", std::to_string(idle));
  RecordProperty("bytesPerMinuteMoving", std::to_string(moving));

  // Past its bound the recording under way is finished, and no new one starts.
  LimitedRecorder r(Setup("bound-data"));
  // The bound of 600 frames counts from the start of the session, not from Start: 100 frames run
  // first, so the recording below is finished after 500 more, with 600 in its file.
  r.recorder->SetHistoryBound(600, 1 << 20);
  bool told = false;
  r.recorder->onHistoryFull = [&told](bool wasRecording, const engine::Result<>& stopped) {
    // True only if a recording was under way when the history filled up and finishing it
    // succeeded.
    told = wasRecording && stopped.has_value();
  };
  const auto file = temp_.path() / "bounded.kbr";
  for (int i = 0; i < 100; ++i) r.engine.RunFrame();
  ASSERT_TRUE(testsupport::Succeeded(r.recorder->Start(file)));
  for (int i = 0; i < 600; ++i) r.engine.RunFrame();
  EXPECT_TRUE(told);
  EXPECT_FALSE(r.recorder->recording());
  const auto loaded = ReplayPlayer::Load(file);
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_EQ(loaded.contents.frames.size(), 600u);
  // Once the history is cut short, a recording could no longer begin at the first frame, so Start
  // has to answer with an error.
  const engine::Result<> late = r.recorder->Start(temp_.path() / "late.kbr");
  ASSERT_FALSE(late);
  EXPECT_NE(late.error().find("run too long to record"), std::string::npos);
}

// A part file holds its number just as a finished recording does; otherwise the next recording
// would write over what a crash had kept.
TEST_F(ReplayTest, TheKeyNeverReusesANameAPartFileStillHolds) {
  const auto folder = temp_.path() / "names";
  std::filesystem::create_directories(folder);
  EXPECT_EQ(ReplayRecorder::NextFreeFile(folder), folder / "replay-1.kbr");
  // The unnamed stream is closed at the end of the statement, so the file is on disk before the
  // next name is asked for.
  std::ofstream(folder / "replay-1.kbr.part") << "kept by a crash";
  std::ofstream(folder / "replay-2.kbr") << "saved";
  EXPECT_EQ(ReplayRecorder::NextFreeFile(folder), folder / "replay-3.kbr");
}

void LimitFileSize(rlim_t bytes) {
  // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write fails with an error instead, as it does on a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit changes; the hard one is read and put back as it was, so the same process
  // can raise the limit again later.
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(ReplayTest, OnAFullDiskTheRecordingShownIsTheRecordingKept) {
  // A file-size limit stands in for a full disk; each case runs in a child process of its own.
  const auto file = temp_.path() / "full.kbr";
  auto part = file;
  part += ".part";
  // EXPECT_EXIT runs its block in a child process, so the file-size limit and the ignored signal
  // end with it and only the exit code comes back: 0 when all held, 1 when a check failed, 2 when
  // the second case could not start. There, 10 spare bytes are fewer than one second's chunk
  // needs, so the first of the three seconds already fails to fit, and the later ones must not
  // report it again.
  const GameSetupOptions setup = Setup("full-data");
  // Nothing fits: the recording does not start, and no empty part file is left.
  EXPECT_EXIT(
      {
        LimitedRecorder r(setup);
        LimitFileSize(16);
        const engine::Result<> started = r.recorder->Start(file);
        const bool clean = !started && !r.recorder->recording() && !std::filesystem::exists(part) &&
                           !std::filesystem::exists(file);
        std::_Exit(clean ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // The part file fills up while recording: told once, still recording; once there is room
  // again, stopping writes a whole file and says it succeeded.
  EXPECT_EXIT(
      {
        LimitedRecorder r(setup);
        int told = 0;
        r.recorder->onPartFailed = [&told](const std::string&) { ++told; };
        if (!r.recorder->Start(file)) std::_Exit(2);
        LimitFileSize(std::filesystem::file_size(part) + 10);
        for (int i = 0; i < 60 * 3; ++i) r.engine.RunFrame();
        const bool stillRecording = r.recorder->recording();
        LimitFileSize(RLIM_INFINITY);
        const engine::Result<> stopped = r.recorder->Stop();
        const bool whole = ReplayPlayer::Load(file).ok();
        std::_Exit(told == 1 && stillRecording && stopped && whole && !std::filesystem::exists(part)
                       ? 0
                       : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

// Recordings on disk hold each input event as its kind, then only the fields that kind carries,
// in this order: id and code as 32-bit words, the position and the value as floats, the name as
// a text.
TEST(ReplayFile, EachInputKindIsStoredWithItsOwnFieldsOnly) {
  using Kind = engine::InputEvent::Kind;
  const struct {
    Kind kind;
    std::string fields;
  } cases[] = {
      {Kind::Press, "id position"},
      {Kind::Move, "id position"},
      {Kind::Release, "id"},
      {Kind::MouseDown, "id position"},
      {Kind::MouseUp, "id"},
      {Kind::KeyDown, "code"},
      {Kind::KeyUp, "code"},
      {Kind::PadAxis, "id code value"},
      {Kind::PadButton, "id code value"},
      {Kind::PadRemove, "id"},
      {Kind::Override, "value name"},
      {Kind::ClearOverride, "name"},
      {Kind::CancelAll, ""},
  };
  // A new input kind without a row in the table stops the build here.
  static_assert(std::size(cases) == engine::InputEvent::kKindCount);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    ReplayFile::Frame frame;
    frame.delta = 0.5f;
    // Fills in every field whatever the kind, so a field stored by mistake makes the chunk longer
    // than expected.
    frame.events = {{c.kind, 3, 7, {1.5f, -2}, 0.25f, "Horizontal"}};
    const std::vector<uint8_t> chunk = ReplayFile::EncodeFrames(std::span(&frame, 1), {1, {}});
    // Before the event: the chunk's head (5 bytes), the frame count (4), the frame's flags (1)
    // and its time (4); after it, the checkpoint (8 + 5 * 8) and the checksum (4).
    ASSERT_GT(chunk.size(), 14u + 52u);
    // What is left between the head and the tail is the event alone, at least its kind byte, as
    // for CancelAll.
    const std::vector<uint8_t> stored(chunk.begin() + 14, chunk.end() - 52);
    engine::ByteWriter want;
    want.WriteUInt8(static_cast<uint8_t>(c.kind));
    // Looks the field up as plain text in the row's list, which works because no field name is
    // contained in another.
    const auto has = [&](const char* field) { return c.fields.find(field) != std::string::npos; };
    if (has("id")) want.WriteInt32(3);
    if (has("code")) want.WriteInt32(7);
    if (has("position")) {
      want.WriteFloat(1.5f);
      want.WriteFloat(-2);
    }
    if (has("value")) want.WriteFloat(0.25f);
    if (has("name")) want.WriteString("Horizontal");
    EXPECT_EQ(stored, want.bytes());
  }
}
