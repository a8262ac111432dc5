/*
 * Runs the program as a child process with real arguments and judges it from outside, by its exit
 * code, its standard output and error, and the files it leaves. Exit code 0 stands for success, 2
 * for a usage fault and 1 for a run that failed, and a usage fault is expected to say why in one
 * line. Some tests change the environment or the file-size limit of the test process, because the
 * child inherits both; such a change must be undone before later steps that do not expect it. Data
 * folders, pictures and sweep results go under the fixture's temporary folder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Texture.h"
#include "scenes/GameSetup.h"
#include "tests/app/RunProgram.h"
#include "tests/app/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

namespace {

using apptest::Outcome;
using apptest::ReadAll;
using apptest::RunProgram;

// GoogleTest builds a new fixture for each test, so no test sees files that another one left in
// temp_.
class ProgramTest : public ::testing::Test {
 protected:
  testsupport::TempFolder temp_;
};

// The exit code alone would not show a fault that was logged and then survived, so the log is
// searched for error and exception marks as well.
TEST_F(ProgramTest, HeadlessRunExitsCleanlyAndLogsToTheDataFolder) {
  const auto data = temp_.path() / "data";
  const Outcome run =
      RunProgram({"--headless", "--frames", "5", "--data-dir", data.string()}, temp_.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string log = ReadAll(data / "knucklebout.log");
  EXPECT_NE(log.find("ran 5 frames"), std::string::npos) << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
  EXPECT_EQ(log.find("[exception]"), std::string::npos) << log;
}

TEST_F(ProgramTest, UnknownFlagExitsTwoWithOneLine) {
  const Outcome run =
      RunProgram({"--bogus", "--data-dir", (temp_.path() / "data").string()}, temp_.path());
  EXPECT_EQ(run.exitCode, 2);
  // One newline means one finished line: a message without its line end would count 0, and a
  // second line would count 2.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("--bogus"), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
  // The flag is refused before the data folder is made, so a mistyped command leaves nothing on
  // disk.
  EXPECT_FALSE(std::filesystem::exists(temp_.path() / "data"));
}

TEST_F(ProgramTest, WindowWithoutADisplayExitsOneWithOneLine) {
  // nullopt unsets a variable. All three must go: the first could name a driver that needs no
  // display, and either of the others could lead SDL to a display on the machine running the
  // tests.
  apptest::ScopedEnvironment env({{"SDL_VIDEODRIVER", std::nullopt},
                                  {"DISPLAY", std::nullopt},
                                  {"WAYLAND_DISPLAY", std::nullopt}});
  const Outcome run = RunProgram({"--data-dir", (temp_.path() / "data").string()}, temp_.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("cannot open the window"), std::string::npos) << run.err;
}

TEST_F(ProgramTest, HeadlessScreenshotWritesAPngOfTheAskedSizeWithNoDisplay) {
  // The same bare environment in which opening a window fails, to show that a headless picture
  // needs no display server.
  apptest::ScopedEnvironment env({{"SDL_VIDEODRIVER", std::nullopt},
                                  {"DISPLAY", std::nullopt},
                                  {"WAYLAND_DISPLAY", std::nullopt}});
  const auto data = temp_.path() / "data";
  const auto shot = temp_.path() / "shot.png";
  const Outcome run = RunProgram({"--headless", "--screenshot", shot.string(), "--size", "90x160",
                                  "--data-dir", data.string()},
                                 temp_.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  auto picture = engine::Texture::LoadPng(shot);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 90);
  EXPECT_EQ(picture->height(), 160);
  const std::string log = ReadAll(data / "knucklebout.log");
  // No --frames is given, so this also fixes the default: a screenshot run steps one frame.
  EXPECT_NE(log.find("ran 1 frames"), std::string::npos) << log;
  EXPECT_NE(log.find("wrote the screenshot " + shot.string()), std::string::npos) << log;
}

// Sizes at which the menu's title once made SDL's software renderer read outside the picture it
// draws from (its triangle maths wrapped): now they draw. One frame is enough, the title shows
// from the first. A size past the renderer's limit is refused before anything is made.
TEST_F(ProgramTest, LargeScreenshotsDrawOrAreRefusedWithOneLine) {
  // Width and height are read only when the exit code is 0; the refused sizes leave them 0.
  struct Case {
    const char* size;
    int exitCode;
    int width, height;
  };
  const auto data = temp_.path() / "data";
  const auto shot = temp_.path() / "shot.png";
  for (const Case& c : {Case{"2160x3840", 0, 2160, 3840}, Case{"4096x4096", 0, 4096, 4096},
                        Case{"8193x100", 2, 0, 0}, Case{"100x99999", 2, 0, 0}}) {
    // The cases share one path. Without this, the picture of 4096x4096 would still be there when
    // 8193x100 is refused, and the check that no file was made would fail.
    std::filesystem::remove(shot);
    const Outcome run = RunProgram({"--headless", "--scene", "0", "--screenshot", shot.string(),
                                    "--size", c.size, "--data-dir", data.string()},
                                   temp_.path());
    EXPECT_EQ(run.exitCode, c.exitCode) << c.size << ": " << run.err;
    if (c.exitCode == 0) {
      auto picture = engine::Texture::LoadPng(shot);
      ASSERT_TRUE(picture) << c.size;
      EXPECT_EQ(picture->width(), c.width);
      EXPECT_EQ(picture->height(), c.height);
    } else {
      // The whole of standard error is compared, so nothing may come before or after this line.
      // 8193 is one past the limit, and 100x99999 shows that the height is checked too.
      EXPECT_EQ(run.err,
                std::string("knucklebout: --size ") + c.size +
                    " is larger than the renderer draws (8192x8192 at most); try --help\n");
      EXPECT_FALSE(std::filesystem::exists(shot)) << c.size;
    }
  }
}

TEST_F(ProgramTest, ScreenshotFaultsExitWithTheirCodeAndSayWhy) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  };
  { std::ofstream(temp_.path() / "a file") << "not a folder"; }
  // "a file" is a plain file, so no folder can exist at that path and the picture cannot be
  // created below it.
  const std::string nowhere = (temp_.path() / "a file" / "shot.png").string();
  const std::vector<Case> cases = {
      {{"--screenshot", "shot.png"}, 2, "--headless"},
      {{"--headless", "--screenshot", "shot.png", "--size", "0x5"}, 2, "0x5"},
      {{"--headless", "--screenshot", "shot.png", "--size", "big"}, 2, "big"},
      {{"--headless", "--screenshot", nowhere, "--size", "9x16"},
       1,
       "knucklebout: cannot write the screenshot"},
      // A device is not replaced, and a write that fails is not reported as a success.
      {{"--headless", "--screenshot", "/dev/full", "--size", "9x16"},
       1,
       "knucklebout: cannot write the screenshot"},
  };
  for (const Case& c : cases) {
    // Copied because the case's own arguments, without the data folder, serve as the label in
    // failure messages.
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--data-dir", (temp_.path() / "data").string()});
    const Outcome run = RunProgram(args, temp_.path());
    const std::string label = ::testing::PrintToString(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << label << ": " << run.err;
    // Usage faults stop before the log starts; a failed run also has its log lines there.
    if (c.exitCode == 2) {
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << label << ": " << run.err;
    }
    EXPECT_NE(run.err.find(c.says), std::string::npos) << label << ": " << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(temp_.path() / "shot.png"));
}

TEST_F(ProgramTest, AScreenshotOnAFullDiskFailsAndLeavesNoPartFile) {
  // The picture gets a folder to itself, with the data folder outside it, so that the final
  // emptiness check finds a leftover temporary file under whatever name it has.
  const auto shot = temp_.path() / "pictures" / "shot.png";
  std::filesystem::create_directories(shot.parent_path());
  // Files of more than 2 KiB cannot grow: the picture (well over that) cannot be written.
  rlimit old{};
  // Only the soft limit is lowered. The hard limit stays, which lets this process raise the soft
  // one again without special rights. The child inherits the small limit when it starts.
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 2048;
  setrlimit(RLIMIT_FSIZE, &small);
  const Outcome run = RunProgram({"--headless", "--screenshot", shot.string(), "--size", "540x960",
                                  "--data-dir", (temp_.path() / "data").string()},
                                 temp_.path());
  // Put back right after the run and before the checks, since the limit applies to the test
  // process's own files as well.
  setrlimit(RLIMIT_FSIZE, &old);
  // A write past the limit raises SIGXFSZ, which ends a process by default, so a normal exit with
  // 1 needs the program to outlive that signal and handle the failed write.
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("cannot write the screenshot"), std::string::npos) << run.err;
  EXPECT_TRUE(std::filesystem::is_empty(shot.parent_path()));
}

// A copy of the shipped assets (links to them) in which `file` under Resources has `contents`.
std::filesystem::path AssetsWith(const std::filesystem::path& root, const std::string& file,
                                 const std::string& contents) {
  namespace fs = std::filesystem;
  // Resources has to be a real folder, as one of its files is replaced; everything else can be a
  // link. create_symlink throws when the name is taken, so `root` must not already hold an assets
  // folder from an earlier call.
  const fs::path shipped = ShippedAssetsFolder();
  const fs::path assets = root / "assets";
  fs::create_directories(assets / "Resources");
  for (const auto& entry : fs::directory_iterator(shipped))
    if (entry.path().filename() != "Resources")
      fs::create_symlink(entry.path(), assets / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(shipped / "Resources"))
    if (entry.path().filename() != file)
      fs::create_symlink(entry.path(), assets / "Resources" / entry.path().filename());
  // The loop above left this name out, so a new plain file is made here. With a link in its place,
  // the write would go through it and overwrite the shipped asset. The stream is a temporary, so
  // the contents are flushed and closed before the function returns.
  std::ofstream(assets / "Resources" / file) << contents;
  return assets;
}

TEST_F(ProgramTest, ADamagedEssentialDataAssetGivesOneLineNamingItAndExitsOne) {
  // The contents cover text that is not JSON, JSON cut off in the middle, an empty file, valid
  // JSON of the wrong shape or without its type, and values that parse but cannot be used.
  struct Case {
    const char* file;
    const char* contents;
  };
  const std::vector<Case> cases = {
      {"GameData.json", "junk"},
      {"GameData.json", R"({"type": "GameData", "gameArenas": [)"},
      {"GameData.json", ""},
      {"GameData.json", "[1, 2]"},
      {"GameData.json", R"({"gameArenas": []})"},
      // Parses, but no match can be played without an arena.
      {"GameData.json", R"({"type": "GameData", "gameArenas": []})"},
      {"GameConstants.json", R"({"type": "GameConstants", "gameTime": )"},
      // A number beyond a double's range.
      {"GameConstants.json", R"({"type": "GameConstants", "bulletDamage": 1e400})"},
  };
  const std::string out = (temp_.path() / "out").string();
  // The simulator, a plain headless run, and the balance lab's sweep and search.
  const std::vector<std::vector<std::string>> modes = {
      {"--matches", "1"},
      {"--frames", "3"},
      {"--sweep", "gameTime=10:20:10", "--matches", "1", "--out", out},
      {"--balance", "gameTime=10:20", "--matches", "1"},
  };
  for (const Case& c : cases) {
    // Filled by the --matches mode, which has to stay first in `modes`: the sweep and balance runs
    // that follow compare their message with it.
    std::string simulatorSays;
    for (const std::vector<std::string>& mode : modes) {
      const std::string label = std::string(c.file) + " = " + c.contents + ", " + mode[0];
      const auto root = temp_.path() / "case";
      // Clears the links of the previous mode, which would make AssetsWith throw. remove_all
      // deletes a link itself and does not follow it, so the shipped assets stay.
      std::filesystem::remove_all(root);
      apptest::ScopedEnvironment env(
          {{"KNUCKLEBOUT_ASSETS_DIR", AssetsWith(root, c.file, c.contents).string()}});
      // The data folder lies under `root` too, so each run starts without the log or preferences
      // of the one before.
      std::vector<std::string> args = {"--headless", "--data-dir", (root / "data").string()};
      args.insert(args.end(), mode.begin(), mode.end());
      const Outcome run = RunProgram(args, temp_.path());
      EXPECT_EQ(run.exitCode, 1) << label << ": " << run.err;
      EXPECT_NE(run.err.find("knucklebout: cannot load the data asset"), std::string::npos)
          << label << ": " << run.err;
      EXPECT_NE(run.err.find(c.file), std::string::npos) << label << ": " << run.err;
      if (mode[0] == "--matches") simulatorSays = run.err;
      // The lab says what the simulator says, in one line.
      if (mode[0] == "--sweep" || mode[0] == "--balance") {
        // The texts can be equal even if they hold a full path, because `root` has the same path
        // for all modes of a case.
        EXPECT_EQ(run.err, simulatorSays) << label;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << label << ": " << run.err;
      }
    }
  }
}

TEST_F(ProgramTest, ABulletTypeWithoutItsHitEffectStillPlaysWithAWarning) {
  std::string data = ReadAll(ShippedAssetsFolder() / "Resources" / "GameData.json");
  // Finds the first mention only, so a single reference is broken and the rest of the data stays
  // as shipped.
  const size_t at = data.find("HitEffects/Impact1");
  // Stops the test if the shipped data no longer names this effect; replace() would throw on npos.
  ASSERT_NE(at, std::string::npos);
  // 18 is the length of "HitEffects/Impact1": 10 letters, the slash and 7 more. The new name is
  // equally long, and the JSON around it is untouched.
  data.replace(at, 18, "HitEffects/Missing");
  apptest::ScopedEnvironment env(
      {{"KNUCKLEBOUT_ASSETS_DIR", AssetsWith(temp_.path(), "GameData.json", data).string()}});
  const auto dataDir = temp_.path() / "data";
  // Plays once through the simulator and once through plain frames of scene 1, as both have to
  // cope with the missing effect.
  for (const std::vector<std::string>& mode :
       {std::vector<std::string>{"--matches", "1", "--set", "gameTime=10"},
        std::vector<std::string>{"--frames", "5", "--scene", "1"}}) {
    std::vector<std::string> args = {"--headless", "--data-dir", dataDir.string()};
    args.insert(args.end(), mode.begin(), mode.end());
    const Outcome run = RunProgram(args, temp_.path());
    EXPECT_EQ(run.exitCode, 0) << mode[0] << ": " << run.err;
  }
  // The missing effect has to be reported as a warning in the log, and not as an exception that
  // was caught on the way.
  const std::string log = ReadAll(dataDir / "knucklebout.log");
  EXPECT_NE(log.find("no hit effect template"), std::string::npos) << log;
  EXPECT_EQ(log.find("[exception]"), std::string::npos) << log;
}

TEST_F(ProgramTest, HeadlessRunsLeaveThePlayersPreferencesAsTheyWere) {
  const auto data = temp_.path() / "data";
  std::filesystem::create_directories(data);
  // Compared byte for byte below, so even writing the same value back with other spacing or line
  // ends counts as a change.
  const std::string prefs = "{\n\t\"LastPlayedArena\": 3\n}\n";
  std::ofstream(data / "prefs.json") << prefs;
  for (const std::vector<std::string>& mode :
       {std::vector<std::string>{"--matches", "1", "--set", "gameTime=10"},
        std::vector<std::string>{"--frames", "30"}}) {
    std::vector<std::string> args = {"--headless", "--data-dir", data.string(), "--scene", "1"};
    // Keeps the first three of the five arguments, "--headless --data-dir <folder>", and so drops
    // "--scene 1" for the simulator run.
    if (mode[0] == "--matches") args.resize(3);
    args.insert(args.end(), mode.begin(), mode.end());
    const Outcome run = RunProgram(args, temp_.path());
    EXPECT_EQ(run.exitCode, 0) << mode[0] << ": " << run.err;
    EXPECT_EQ(ReadAll(data / "prefs.json"), prefs) << mode[0];
  }
}

TEST_F(ProgramTest, ADataFolderThatCannotBeUsedIsAUsageFault) {
  const auto file = temp_.path() / "plain file";
  std::ofstream(file) << "x";
  // The folder is tried as an existing plain file and as a path below one: the first is not a
  // folder, and the second can never be created.
  for (const auto& folder : {file, file / "below"}) {
    const Outcome run =
        RunProgram({"--headless", "--frames", "1", "--data-dir", folder.string()}, temp_.path());
    EXPECT_EQ(run.exitCode, 2) << folder << ": " << run.err;
    EXPECT_NE(run.err.find(folder.string()), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

TEST_F(ProgramTest, VersionNamesTheVersionAndTheCommitOnStandardOutput) {
  // No --headless and no data folder: the version has to be printed without either.
  const Outcome run = RunProgram({"--version"}, temp_.path());
  EXPECT_EQ(run.exitCode, 0);
  // regex_match has to cover the whole output, so extra text or a missing line end fails. The
  // commit is twelve lowercase hex digits or the word "unknown".
  EXPECT_TRUE(std::regex_match(
      run.out, std::regex("knucklebout " KB_VERSION " \\(commit ([0-9a-f]{12}|unknown)\\)\n")))
      << run.out;
  EXPECT_TRUE(run.err.empty()) << run.err;
}

// The figures are the sweep's result: without a Python that can draw the chart it still writes
// them, exits 0 and says in one line how to draw the chart.
TEST_F(ProgramTest, ASweepWithoutMatplotlibKeepsItsFilesAndSaysHowToDrawTheChart) {
  // A matplotlib that cannot be imported, found before the installed one.
  const auto hidden = temp_.path() / "hidden";
  std::filesystem::create_directories(hidden / "matplotlib");
  std::ofstream(hidden / "matplotlib" / "__init__.py") << "raise ImportError('hidden')\n";
  struct Case {
    const char* label;
    const char* path;        // nullptr: as it is
    const char* pythonPath;  // nullptr: unset
    const char* says;
  };
  // Kept in a variable because the table below stores only its c_str() pointer, which has to stay
  // valid for the whole loop.
  const std::string shadow = hidden.string();
  const Case cases[] = {
      {"empty PATH", "", nullptr, "no python3 on PATH"},
      {"matplotlib hidden", nullptr, shadow.c_str(), "no python3 on PATH has matplotlib"},
  };
  for (const Case& c : cases) {
    // The label doubles as the folder name. Both labels contain a space, so the printed command
    // works only if its paths are quoted, as checked below.
    const auto out = temp_.path() / c.label;
    Outcome sweep;
    {
      // When the case leaves PATH alone, the current value is read and set again; if PATH is unset
      // it stays unset. The text is copied into a std::string before the environment changes, so
      // the pointer from getenv is not used afterwards.
      const char* path = c.path ? c.path : std::getenv("PATH");
      apptest::ScopedEnvironment env(
          {{"PATH", path ? std::optional<std::string>(path) : std::nullopt},
           {"PYTHONPATH", c.pythonPath ? std::optional<std::string>(c.pythonPath) : std::nullopt}});
      sweep =
          RunProgram({"--headless", "--sweep", "gameTime=10:20:10", "--matches", "1", "--jobs", "2",
                      "--out", out.string(), "--data-dir", (temp_.path() / "data").string()},
                     temp_.path());
    }
    // A chart that cannot be drawn does not fail the sweep, so the exit code stays 0 although
    // standard error has a line.
    EXPECT_EQ(sweep.exitCode, 0) << c.label << ": " << sweep.err;
    EXPECT_EQ(std::count(sweep.err.begin(), sweep.err.end(), '\n'), 1)
        << c.label << ": " << sweep.err;
    EXPECT_NE(sweep.err.find(c.says), std::string::npos) << c.label << ": " << sweep.err;
    // The command that draws it names the script beside the program and this sweep's files.
    const std::string command = "/winrate_chart.py '" + (out / "summary.json").string() + "' '" +
                                (out / "winrate.png").string() + "'\n";
    EXPECT_NE(sweep.err.find(command), std::string::npos) << c.label << ": " << sweep.err;
    const std::string csv = ReadAll(out / "matches.csv");
    // A header and two rows: 10:20:10 gives the points 10 and 20, with one match each.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << c.label << ": " << csv;
    EXPECT_NE(ReadAll(out / "summary.json").find("\"points\""), std::string::npos) << c.label;
    EXPECT_FALSE(std::filesystem::exists(out / "winrate.png")) << c.label;
  }
}

// The balance lab's files do not depend on how many matches run at once.
TEST_F(ProgramTest, SweepFilesAreTheSameWhateverTheJobs) {
  const auto data = temp_.path() / "data";
  // First index: the run. Second index: 0 for matches.csv, 1 for summary.json.
  std::string files[2][2];
  const char* jobs[2] = {"1", "3"};
  for (int run = 0; run < 2; ++run) {
    // Each run writes to a folder of its own, so neither can pass by finding the files of the
    // other.
    const auto out = temp_.path() / ("out" + std::to_string(run));
    const Outcome sweep =
        RunProgram({"--headless", "--sweep", "bulletShootInterval=0.3:0.5:0.1", "--matches", "3",
                    "--jobs", jobs[run], "--seed", "5", "--set", "gameTime=10", "--out",
                    out.string(), "--data-dir", data.string()},
                   temp_.path());
    // Stops here on failure, as the files read below would not be there to compare.
    ASSERT_EQ(sweep.exitCode, 0) << sweep.err;
    // Standard error is a file here: no progress line.
    EXPECT_EQ(sweep.err.find("points"), std::string::npos) << sweep.err;
    files[run][0] = ReadAll(out / "matches.csv");
    files[run][1] = ReadAll(out / "summary.json");
    // Unlike the two text files, the chart is checked only for a plausible size. It makes this
    // test depend on a python3 with matplotlib on PATH.
    EXPECT_TRUE(std::filesystem::file_size(out / "winrate.png") > 1000);
  }
  // With three jobs the matches may finish in another order, so equal text needs rows and totals
  // that follow the point and match and not the time of finishing.
  EXPECT_EQ(files[0][0], files[1][0]);
  EXPECT_EQ(files[0][1], files[1][1]);
  // A header and three points of three matches, each point's values on its rows.
  EXPECT_EQ(std::count(files[0][0].begin(), files[0][0].end(), '\n'), 10) << files[0][0];
  // The row starts with 2 for the third point, counted from 0, and then its value: 0.3, 0.4, 0.5.
  // TO is thus part of the sweep, and the value is written without trailing zeros.
  EXPECT_NE(files[0][0].find("\n2,0.5,2,"), std::string::npos) << files[0][0];
  EXPECT_NE(files[0][1].find("\"finger\""), std::string::npos);
}

TEST_F(ProgramTest, BalanceLabFaultsExitTwoWithOneLine) {
  const auto data = (temp_.path() / "data").string();
  const auto out = (temp_.path() / "out").string();
  const auto blocked = temp_.path() / "file";
  // A plain file, used further down as the parent of --out so that the folder cannot be made.
  std::ofstream(blocked) << "not a folder";
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // The point counts include both ends. 0:1:0.0001 gives 10001 points, one more than allowed. Two
  // sweeps multiply: 200 values of gameTime times 101 of bulletShootInterval make 20200. 5:20:5 is
  // well formed but begins at 5, below the 10 that gameTime needs. --balance has no step and needs
  // a real interval, so 5:5 is refused there.
  const Case cases[] = {
      {{"--sweep", "noSuchField=1:2:1"}, "no field 'noSuchField'"},
      {{"--sweep", "gameTime=1.5:2:1"}, "needs a whole number"},
      {{"--sweep", "gameTime=x:2:1"}, "'x' in 'gameTime=x:2:1' is not a number"},
      {{"--sweep", "gameTime=9:2:1"}, "FROM greater than TO"},
      {{"--sweep", "gameTime=1:2:0"}, "STEP greater than 0"},
      {{"--sweep", "gameTime=1:2:-1"}, "STEP greater than 0"},
      {{"--sweep", "gameTime=1:2"}, "is not NAME=FROM:TO:STEP"},
      {{"--sweep", "bulletShootInterval=0:1:0.0001"}, "more than 10000 points"},
      {{"--sweep", "gameTime=1:200:1", "--sweep", "bulletShootInterval=0:1:0.01"},
       "more than 10000 points"},
      {{"--sweep", "gameTime=5:20:5"}, "must be 10..600"},
      {{"--sweep", "gameTime=10:11:1", "--set", "nope=1"}, "no field 'nope'"},
      {{"--balance", "gameTime=5:5"}, "FROM less than TO"},
      {{"--balance", "noSuchField=1:2"}, "no field 'noSuchField'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless", "--matches", "1", "--data-dir", data};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Added for sweeps alone, as the balance cases are run without a folder for results.
    if (c.args.front() == "--sweep") args.insert(args.end(), {"--out", out});
    const Outcome run = RunProgram(args, temp_.path());
    EXPECT_EQ(run.exitCode, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // The sweep itself is valid here, so the refusal can only come from the folder. It still counts
  // as a usage fault with exit code 2, while results that cannot be written later on give 1.
  const Outcome unwritable =
      RunProgram({"--headless", "--sweep", "gameTime=10:11:1", "--matches", "1", "--data-dir", data,
                  "--out", (blocked / "out").string()},
                 temp_.path());
  EXPECT_EQ(unwritable.exitCode, 2);
  EXPECT_NE(unwritable.err.find("cannot make the folder"), std::string::npos) << unwritable.err;
  // Counts no run could hold are refused before anything is played or reserved.
  const Case huge[] = {
      {{"--sweep", "gameTime=10:11:1", "--matches", "2147483647", "--out", out},
       "--sweep plays at most 1000000 matches a point, not 2147483647"},
      {{"--sweep", "gameTime=10:11:1", "--matches", "30000000", "--out", out},
       "--sweep plays at most 1000000 matches a point"},
      {{"--sweep", "gameTime=10:600:1", "--matches", "1000000", "--out", out},
       "more than the 100000000 a run plays"},
      {{"--balance", "gameTime=10:20", "--matches", "2147483647"},
       "--balance plays at most 1000000 matches a point"},
  };
  // Two limits are at work: matches per point and matches per run. 10:600:1 has 591 points, so
  // 1000000 matches each passes the first limit but makes 591000000 in all, far past the 100000000
  // of the second.
  for (const Case& c : huge) {
    // No --matches here, unlike the loop above, because these cases bring their own.
    std::vector<std::string> args = {"--headless", "--data-dir", data};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = RunProgram(args, temp_.path());
    EXPECT_EQ(run.exitCode, 2) << c.says << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

// A sweep writes its files into a folder of its own inside --out and moves them into place
// together: one that fails (here a file-size limit, as a full disk) or is killed leaves the
// previous run's files as they were, and says why.
TEST_F(ProgramTest, ASweepThatFailsOrIsKilledLeavesThePreviousRunsFiles) {
  const auto out = temp_.path() / "out";
  const auto data = (temp_.path() / "data").string();
  const std::vector<std::string> sweep = {
      "--headless", "--sweep", "gameTime=10:20:10", "--data-dir", data, "--out", out.string()};
  // The count of matches is the one thing that differs between the four sweeps, so they all aim at
  // the same files in `out`.
  const auto withMatches = [&](const char* matches) {
    std::vector<std::string> args = sweep;
    args.insert(args.end(), {"--matches", matches, "--set", "bulletRounds=3"});
    return args;
  };
  ASSERT_EQ(RunProgram(withMatches("2"), temp_.path()).exitCode, 0);
  // Reads the folder afresh on each call. Names of subfolders are listed as well, which the count
  // after the kill relies on.
  const auto files = [&out] {
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(out))
      found[entry.path().filename().string()] = ReadAll(entry.path());
    return found;
  };
  const auto before = files();
  // Without both files in place the comparisons below would prove nothing.
  ASSERT_TRUE(before.contains("matches.csv") && before.contains("summary.json"));

  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 300;  // less than the rows of twelve matches, more than the messages
  setrlimit(RLIMIT_FSIZE, &small);
  const Outcome full = RunProgram(withMatches("6"), temp_.path());
  // Restored before the checks and before the next child starts, which would otherwise inherit the
  // limit and fail for the wrong reason.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(full.exitCode, 1) << full.err;
  // "File too large" is the system's text for EFBIG, the error of a write past the limit, so the
  // message has to pass on the real cause.
  EXPECT_NE(full.err.find("cannot write the results into " + out.string() + ": File too large"),
            std::string::npos)
      << full.err;
  // Names and contents are both compared, so a stray temporary file fails this as surely as a
  // changed result.
  EXPECT_TRUE(files() == before) << "the previous run's files changed";

  // Killed once its folder is there; the next run clears what it left.
  const pid_t killed = apptest::StartProgram(withMatches("100000"), temp_.path());
  const auto runFolder = [&out] {
    for (const auto& entry : std::filesystem::directory_iterator(out))
      if (entry.is_directory()) return true;
    return false;
  };
  // Bounds the wait, so a child that exits early or never makes its folder fails the test after a
  // minute and does not hang it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!runFolder() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  // Noted before the kill but asserted only after the child has been killed and reaped:
  // ASSERT_TRUE returns from the test, and asserting here could leave the sweep running in the
  // background.
  const bool started = runFolder();
  kill(killed, SIGKILL);
  apptest::WaitForProgram(killed, temp_.path());
  ASSERT_TRUE(started);
  auto left = files();
  // The one extra entry is the folder of the killed run, which had no chance to clean up.
  EXPECT_EQ(left.size(), before.size() + 1);
  // Drops that extra entry, so the comparison below covers just the names that were there before,
  // with their contents.
  std::erase_if(left, [&before](const auto& f) { return !before.contains(f.first); });
  EXPECT_TRUE(left == before) << "the previous run's files changed";
  // A complete sweep into the same --out has to succeed despite the leftover folder and remove it.
  ASSERT_EQ(RunProgram(withMatches("1"), temp_.path()).exitCode, 0);
  EXPECT_FALSE(runFolder());
}

}  // namespace
