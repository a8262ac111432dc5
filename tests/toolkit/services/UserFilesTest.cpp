#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/LogCapture.h"
#include "engine/storage/AssetBundle.h"
#include "engine/storage/BundleCache.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/RecordFile.h"
#include "engine/storage/StorageSystem.h"
#include "engine/storage/TextAsset.h"
#include "tests/support/TempFolder.h"
#include "tests/toolkit/saver/UserFilesContent.h"
#include "toolkit/services/ServerData.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::Prefs;

// The saver program (tests/toolkit/saver) running in its own process, its standard input and
// output reached through pipes.
struct Saver {
  pid_t pid = -1;
  int in = -1;
  int out = -1;
  pid_t running = -1;  // in loop mode, the saver process it started last, until it has ended
  // A program that died would otherwise end the test with SIGPIPE at the next command.
  void (*pipeHandler)(int) = signal(SIGPIPE, SIG_IGN);

  explicit Saver(const std::vector<std::string>& args) {
    int input[2];
    int output[2];
    if (pipe(input) != 0) return;
    if (pipe(output) != 0) {
      close(input[0]);
      close(input[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    for (int fd : {input[0], input[1], output[0], output[1]})
      posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> text = {KB_USER_FILES_SAVER};
    text.insert(text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : text) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, KB_USER_FILES_SAVER, &actions, nullptr, argv.data(), environ) != 0)
      pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    in = input[1];
    out = output[0];
  }
  ~Saver() {
    if (running > 0) kill(running, SIGKILL);  // never left saving into a folder being removed
    if (in >= 0) close(in);
    if (out >= 0) close(out);
    if (pid > 0) {
      kill(pid, SIGKILL);
      Wait();
    }
    signal(SIGPIPE, pipeHandler);
  }
  Saver(const Saver&) = delete;
  Saver& operator=(const Saver&) = delete;

  // Everything it writes until it closes its output.
  std::string ReadAll() {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out, buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }
  // One line of its output without the line end; "" at its end.
  std::string ReadLine() {
    std::string line;
    for (char c;;) {
      const ssize_t n = read(out, &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || c == '\n') return line;
      line += c;
    }
  }
  // Loop mode: starts one saver and returns once it has loaded the files and begun saving;
  // false (with what it said) when it ended first.
  bool StartSaving(std::string& said) {
    if (write(in, "g", 1) != 1) return false;
    said = ReadLine();
    if (said.size() < 2 || said[0] != 'R') return false;
    running = static_cast<pid_t>(std::stol(said.substr(1)));
    return running > 0;
  }
  // Loop mode: kills the running saver; its wait status.
  int KillSaver() {
    kill(running, SIGKILL);
    running = -1;
    const std::string ended = ReadLine();
    return ended.size() > 1 && ended[0] == 'E' ? std::stoi(ended.substr(1)) : -1;
  }
  int Wait() {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
    return status;
  }
};

// What the next start of the game found in the folder, loading each file with its real loader
// in a fresh engine.
struct NextStart {
  int32_t round = -1;  // the preferences' last round (0: none yet)
  bool prefsWhole = false;
  int32_t bundleRound = -1;  // the round of the cached bundle (0: none)
  bool bundleWhole = false;
  bool serverDataWhole = false;
  std::vector<std::string> warnings;
};

// `oldestBundle`: the earliest round the cached bundle can be from.
NextStart StartFrom(const fs::path& folder, int32_t oldestBundle = 1) {
  NextStart start;
  engine::LogCapture log;
  {
    engine::Engine engine;
    engine::Folders::SetData(engine, folder / "assets");
    engine::Folders::SetPersistentData(engine, folder);
    engine::Folders::SetApplicationData(engine, folder / "appdata");
    engine::Folders::SetDocuments(engine, folder / "documents");
    engine::StorageSystem& storage = engine::StorageSystem::Of(engine);

    start.round = Prefs::GetInt(engine, userfiles::kRoundKey);
    start.prefsWhole = start.round == 0 ? !Prefs::HasKey(engine, userfiles::kCheckKey)
                                        : Prefs::GetString(engine, userfiles::kCheckKey) ==
                                              userfiles::PrefsCheck(start.round);

    DIvade::ServerData::Instance();
    const auto record = engine::RecordFile::Read(DIvade::ServerData::filePath());
    DIvade::ServerData read;
    start.serverDataWhole = record && DIvade::ServerData::Deserialize(*record, read).has_value();

    // No downloader: a bundle that is not whole in the cache cannot be had.
    engine::BundleCache& cache = storage.bundleCache();
    start.bundleRound = 0;
    for (int32_t n = start.round; n >= std::max(oldestBundle, 1); --n)
      if (cache.IsCached(userfiles::kBundleUrl, n)) {
        start.bundleRound = n;
        break;
      }
    if (start.bundleRound == 0) {
      start.bundleWhole = !fs::exists(cache.FileFor(userfiles::kBundleUrl));
    } else {
      auto download = cache.LoadFromCacheOrDownload(userfiles::kBundleUrl, start.bundleRound);
      for (int frames = 0; frames < 10 && !download->isDone(); ++frames) engine.RunFrame();
      auto text = download->bundle()
                      ? download->bundle()->LoadAsset<engine::TextAsset>(userfiles::kBundleText)
                      : nullptr;
      start.bundleWhole =
          download->fromCache() && text && text->text() == userfiles::BundleText(start.bundleRound);
    }
    engine.RunFrames(3);
  }
  for (const auto& line : log.Lines(engine::LogLevel::Warning))
    start.warnings.push_back(line.message);
  return start;
}

// Every file under `folder` with its bytes.
std::map<fs::path, std::string> Snapshot(const fs::path& folder) {
  std::map<fs::path, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[fs::relative(entry.path(), folder)] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

// The files under `folder` whose names contain `fragment`.
std::vector<std::string> FilesNamed(const fs::path& folder, const std::string& fragment) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().filename().string().find(fragment) != std::string::npos)
      names.push_back(entry.path().filename().string());
  return names;
}

class UserFilesTest : public ::testing::Test {
 protected:
  fs::path folder() const { return temp_.path() / "data"; }

  testsupport::TempFolder temp_;
};

// The saver is killed at a random moment of its run of saves, again and again; each next start
// must find the old file or the new one for every store, load it with no warning, and carry on
// from there. The delays come from a fixed seed: the sequence repeats from run to run, the
// instants they give (scheduling) do not.
TEST_F(UserFilesTest, AGameKilledAtAnyMomentFindsEveryFileWholeOnItsNextStart) {
  constexpr int kKills = 200;
  std::mt19937 random(0x5a7e);
  // About three rounds of saves at most, so kills land all along a round.
  std::uniform_int_distribution<int> delayMicroseconds(0, 12'000);
  int32_t lastRound = 0;
  int32_t lastBundleRound = 0;
  int leftTemporaries = 0;
  Saver savers({folder().string(), "loop"});
  ASSERT_GT(savers.pid, 0) << "cannot start " << KB_USER_FILES_SAVER;
  for (int kill = 0; kill < kKills && !HasFailure(); ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    std::string said;
    ASSERT_TRUE(savers.StartSaving(said)) << "the saver stopped before its first save: " << said;
    // A busy wait, not a sleep: a sleep's wake-up slack on a busy machine would bunch the kill
    // instants at the start of a round.
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::microseconds(delayMicroseconds(random));
    while (std::chrono::steady_clock::now() < until) {
    }
    const int status = savers.KillSaver();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saver ended by itself with status " << status;
    leftTemporaries += !FilesNamed(folder(), ".tmp-").empty();

    const NextStart start = StartFrom(folder(), lastBundleRound);
    EXPECT_TRUE(start.warnings.empty()) << start.warnings.front();
    EXPECT_GE(start.round, lastRound) << "a save went back";
    EXPECT_TRUE(start.prefsWhole) << "round " << start.round;
    EXPECT_TRUE(start.serverDataWhole);
    // Each store is saved on its own: the bundle (saved last in a round) is never ahead of the
    // preferences, and neither goes back.
    EXPECT_GE(start.bundleRound, lastBundleRound) << "preferences at round " << start.round;
    EXPECT_TRUE(start.bundleWhole) << "bundle round " << start.bundleRound;
    EXPECT_TRUE(FilesNamed(folder(), ".corrupt").empty());
    EXPECT_TRUE(FilesNamed(folder(), ".tmp-").empty())
        << "the start removes what a save cut short left behind";
    lastRound = start.round;
    lastBundleRound = start.bundleRound;
  }
  // Evidence that the kills fell inside saves (between a temporary's creation and its rename),
  // not only between them, and that the saves went on from kill to kill.
  EXPECT_GE(leftTemporaries, kKills / 10);
  EXPECT_GE(lastRound, kKills / 20);
  std::printf("%d kills, %d inside a save's write, %d rounds saved\n", kKills, leftTemporaries,
              lastRound);
}

// A store whose next save cannot be written (every file limited to a size the save passes)
// keeps its old file byte for byte, logs one warning, and the game goes on with the new
// values in memory; the start after finds the old files with no warning.
TEST_F(UserFilesTest, ASaveThatCannotBeWrittenKeepsTheOldFileAndTheGameGoesOn) {
  {
    Saver saver({folder().string(), "round"});
    ASSERT_EQ(saver.Wait(), 0);
  }
  const std::map<fs::path, std::string> before = Snapshot(folder());
  struct Store {
    const char* name;
    fs::path file;
    const char* warning;
  };
  engine::Engine engine;  // the cache only names its file here
  const engine::BundleCache cache(engine, folder() / "BundleCache");
  const Store stores[] = {
      {"prefs", "prefs.json", "Preferences not saved"},
      {"serverdata", "VarnelData", "ServerData could not be saved"},
      {"bundle", fs::relative(cache.FileFor(userfiles::kBundleUrl), folder()),
       "not cached: cannot write"},
  };
  for (const Store& store : stores) {
    ASSERT_TRUE(before.count(store.file)) << store.file;
    const size_t size = before.at(store.file).size();
    for (size_t limit :
         {size_t{0}, size_t{1}, engine::RecordFile::kHeaderSize, size / 2, size - 1}) {
      SCOPED_TRACE(std::string(store.name) + " limited to " + std::to_string(limit) + " bytes");
      Saver saver({folder().string(), "fail", store.name, std::to_string(limit)});
      const std::string out = saver.ReadAll();
      ASSERT_EQ(saver.Wait(), 0) << out;
      EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
      EXPECT_EQ(out.rfind("warning: ", 0), 0u) << out;
      EXPECT_NE(out.substr(0, out.find('\n')).find(store.warning), std::string::npos) << out;
      EXPECT_NE(out.find("went on\n"), std::string::npos) << out;
      EXPECT_TRUE(Snapshot(folder()) == before) << "a file changed";
    }
  }
  const NextStart start = StartFrom(folder());
  EXPECT_TRUE(start.warnings.empty()) << start.warnings.front();
  EXPECT_EQ(start.round, 1);
  EXPECT_TRUE(start.prefsWhole && start.serverDataWhole && start.bundleWhole);
  EXPECT_EQ(start.bundleRound, 1);
}

// On a fresh install whose first ServerData file cannot be written: one warning for the load's
// write and the save after it, no file nor part of one, and the record is there to use.
TEST_F(UserFilesTest, AFirstServerDataFileThatCannotBeWrittenLeavesNothingBehind) {
  fs::create_directories(folder());
  Saver saver({folder().string(), "fail", "serverdata", "0"});
  const std::string out = saver.ReadAll();
  ASSERT_EQ(saver.Wait(), 0) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
  EXPECT_EQ(
      out.rfind("warning: ServerData could not be saved to " + (folder() / "VarnelData").string(),
                0),
      0u)
      << out;
  EXPECT_NE(out.find("went on\n"), std::string::npos) << out;
  EXPECT_TRUE(Snapshot(folder()).empty());
}

}  // namespace
