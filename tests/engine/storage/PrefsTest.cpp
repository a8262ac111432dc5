#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/LogCapture.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/BundleCache.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/PrefsStore.h"
#include "engine/storage/StorageSystem.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextLayout.h"
#include "tests/engine/storage/StorageFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::Prefs;
using engine::PrefsStore;

class PrefsTest : public storagetest::StorageFixture {
 protected:
  // The path where the fixture's engine keeps its preferences. Tests open it directly to look at
  // the disk without going through Prefs.
  fs::path file() const { return temp() / "data" / "prefs.json"; }
};

// Each layer's state of an engine is reached through the engine given, whichever engine runs on
// the thread: the second engine made here is the running one, and the fixture's is given.
TEST_F(PrefsTest, EachEnginesStateIsReachedThroughItWhicheverRuns) {
  engine::Engine& first = engine();
  engine::Engine second;
  engine::Folders::SetPersistentData(second, temp() / "second");
  ASSERT_EQ(&engine::Engine::Current(), &second);

  Prefs::SetInt(first, "arena", 3);
  ASSERT_TRUE(Prefs::Save(first));
  EXPECT_EQ(PrefsStore(file()).GetInt("arena", -1), 3);  // the first engine's folder
  EXPECT_EQ(Prefs::GetInt(second, "arena", -1), -1);     // the second engine's store
  Prefs::SetInt(second, "arena", 5);
  EXPECT_EQ(Prefs::Of(first).GetInt("arena", -1), 3);
  EXPECT_EQ(PrefsStore(temp() / "second" / "prefs.json").GetInt("arena", -1), -1)
      << "nothing saved yet";

  engine::SpriteLibrary::Of(first).SetFolder(temp() / "pictures");
  engine::FontLibrary::Of(first).SetFolder(temp() / "fonts");
  EXPECT_EQ(engine::SpriteLibrary::Of(first).Folder(), temp() / "pictures");
  EXPECT_EQ(engine::FontLibrary::Of(first).folder(), temp() / "fonts");
  EXPECT_NE(engine::SpriteLibrary::Of(second).Folder(), temp() / "pictures");
  EXPECT_NE(engine::FontLibrary::Of(second).folder(), temp() / "fonts");
  EXPECT_NE(&engine::TextLayout::Of(first), &engine::TextLayout::Of(second));
}

// The storage service of an engine that is not the thread's newest saves that engine's
// preferences before its scene loads and keeps its bundles in that engine's folder.
TEST_F(PrefsTest, AnEngineSavesAndCachesInItsOwnFoldersWhileANewerOneRuns) {
  engine::Engine& first = engine();
  engine::Engine second;
  engine::Folders::SetPersistentData(second, temp() / "second");
  Prefs::SetInt(first, "arena", 2);
  Prefs::SetInt(second, "arena", 9);
  first.LoadSceneNow("Next", [](engine::Engine&, engine::Scene&) {});
  EXPECT_EQ(PrefsStore(file()).GetInt("arena", -1), 2) << "saved by the first engine's load";
  EXPECT_FALSE(fs::exists(temp() / "second" / "prefs.json")) << "the second engine loaded nothing";
  EXPECT_EQ(engine::StorageSystem::Of(first).bundleCache().folder(),
            temp() / "data" / "BundleCache");
}

TEST_F(PrefsTest, ValuesSurviveARestartOfTheStore) {
  {
    PrefsStore store(file());
    store.SetInt("LastPlayedArena", 3);
    store.SetInt("min", INT32_MIN);
    store.SetInt("max", INT32_MAX);
    // Mixes two-byte and four-byte UTF-8 sequences with quotes and a newline, which JSON has to
    // escape. The space after \xB2 also ends that hex escape; a hex digit directly after it would
    // be taken as part of the escape.
    store.SetString("name", "Größe \xF0\x9F\x8E\xB2 \"quoted\"\n");
    store.SetString("empty", "");
    ASSERT_TRUE(store.Save());
  }
  PrefsStore store(file());
  EXPECT_EQ(store.GetInt("LastPlayedArena"), 3);
  EXPECT_EQ(store.GetInt("min"), INT32_MIN);
  EXPECT_EQ(store.GetInt("max"), INT32_MAX);
  EXPECT_EQ(store.GetString("name"), "Größe \xF0\x9F\x8E\xB2 \"quoted\"\n");
  // A stored empty string is a value and not a missing key, so the fallback on the next check must
  // not be returned.
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_EQ(store.GetString("empty", "fallback"), "");
  // Loading values from the file does not count as a change; a new store starts with nothing to
  // save.
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(PrefsTest, AValueReadAsTheOtherTypeIsTheFallback) {
  PrefsStore store(file());
  store.SetInt("number", 7);
  // The text looks like a number on purpose: GetInt must answer -1 below, since stored text is not
  // converted to an integer.
  store.SetString("text", "7");
  EXPECT_EQ(store.GetString("number", "none"), "none");
  EXPECT_EQ(store.GetInt("text", -1), -1);
  EXPECT_EQ(store.GetInt("missing", 5), 5);
  EXPECT_TRUE(store.HasKey("number"));
  EXPECT_TRUE(store.HasKey("text"));
  EXPECT_FALSE(store.HasKey("missing"));

  // Writing the other type replaces the value and its type.
  store.SetString("number", "seven");
  EXPECT_EQ(store.GetInt("number", -1), -1);
  EXPECT_EQ(store.GetString("number"), "seven");
}

// Four stores open the same file in turn. The first writes a, b and c, the second removes b, the
// third removes the rest, and the fourth confirms that the removals reached the disk.
TEST_F(PrefsTest, DeletionsAreSavedToo) {
  {
    PrefsStore store(file());
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetString("c", "three");
    store.Save();
  }
  {
    PrefsStore store(file());
    store.DeleteKey("b");
    // Deleting an existing key has to mark the store dirty just as setting one does, otherwise the
    // save that follows could skip the write and b would come back.
    ASSERT_TRUE(store.dirty());
    store.Save();
  }
  {
    PrefsStore store(file());
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    store.DeleteAll();
    store.Save();
  }
  PrefsStore store(file());
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_FALSE(store.HasKey("c"));
}

TEST_F(PrefsTest, AnUnreadableFileIsSetAsideOnceAndDefaultsApply) {
  struct Case {
    const char* what;
    std::string contents;
  };
  // The cases fail at different stages: some are not JSON, one is valid JSON with an array at the
  // top, and one is JSON in shape but holds byte C3, which needs a continuation byte from 80 to BF
  // and gets 28 instead.
  const std::vector<Case> cases = {
      {"not JSON", "LastPlayedArena=3"},
      {"empty", ""},
      {"cut short", R"({"LastPlayedArena": 3, "name": "ab)"},
      {"not an object", R"([1, 2, 3])"},
      {"not UTF-8", "{\"name\": \"\xC3\x28\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the file set aside by the previous round. If it stayed, the next bad file would get
    // a numbered name and the check of prefs.json.corrupt would read the earlier contents.
    fs::remove_all(temp() / "data");
    WriteFile(file(), c.contents);
    WriteFile(temp() / "data" / "other.dat", "keep me");
    log_.Clear();

    PrefsStore store(file());
    // In the cut-short case the pair LastPlayedArena: 3 is complete before the break, yet it must
    // not be picked up: a file that fails to parse yields no values at all.
    EXPECT_FALSE(store.HasKey("LastPlayedArena"));
    EXPECT_EQ(store.GetInt("LastPlayedArena"), 0);
    EXPECT_EQ(log().Count(LogLevel::Warning, file().string()), 1);
    // The bad file is kept, as it was, beside the store; nothing else is touched.
    EXPECT_EQ(ReadFile(temp() / "data" / "prefs.json.corrupt"), c.contents);
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(ReadFile(temp() / "data" / "other.dat"), "keep me");

    // Reported once: the next start finds no bad file, and saving works again.
    store.SetInt("LastPlayedArena", 2);
    ASSERT_TRUE(store.Save());
    PrefsStore again(file());
    EXPECT_EQ(again.GetInt("LastPlayedArena"), 2);
    // The count was 1 after the first store opened, so a total of 1 here means that neither the
    // save nor the second store added a warning.
    EXPECT_EQ(log().Count(LogLevel::Warning), 1);
  }
}

TEST_F(PrefsTest, ABadValueCostsOnlyItsOwnKey) {
  const std::string huge(401, '9');
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"a fraction", "0.5"},
      {"a boolean", "true"},
      {"a nested object", R"({"a": 1})"},
      {"a null", "null"},
      {"past 32 bits", "2147483648"},
      {"below 32 bits", "-2147483649"},
      {"an array", "[1, 2]"},
      // Valid JSON beyond a double's range, which a parser refuses for the whole text.
      {"401 digits", huge.c_str()},
  };
  for (const auto& [what, bad] : cases) {
    SCOPED_TRACE(what);
    fs::remove_all(temp() / "data");
    const std::string contents =
        std::string(R"({"LastPlayedArena": 3, "bad": )") + bad + R"(, "name": "Ann"})";
    WriteFile(file(), contents);
    log_.Clear();

    PrefsStore store(file());
    EXPECT_EQ(store.GetInt("LastPlayedArena"), 3);
    EXPECT_EQ(store.GetString("name"), "Ann");
    EXPECT_FALSE(store.HasKey("bad"));
    EXPECT_EQ(log().Count(LogLevel::Warning, "'bad'"), 1);
    EXPECT_EQ(log().Count(LogLevel::Warning), 1);
    // Nothing is moved aside and, until something changes, nothing is rewritten.
    EXPECT_FALSE(fs::exists(temp() / "data" / "prefs.json.corrupt"));
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(file()), contents);
  }
}

TEST_F(PrefsTest, AFileThatCannotBeReadIsLeftAloneAndNeverSavedOver) {
  // A FIFO must not block the start (nothing ever writes to it), and a folder in the file's
  // place is no preference file either: both are reported and left as they are.
  struct Case {
    const char* what;
    void (*make)(const fs::path&);
  };
  const std::vector<Case> cases = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
      {"a link to itself", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(temp() / "data");
    fs::create_directories(temp() / "data");
    c.make(file());
    log_.Clear();

    PrefsStore store(file());
    EXPECT_EQ(store.GetInt("LastPlayedArena", 7), 7);
    EXPECT_EQ(log().Count(LogLevel::Warning, "left as it is"), 1);
    store.SetInt("LastPlayedArena", 2);
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(log().Count(LogLevel::Warning, "Preferences not saved"), 1);
    std::error_code unreachable;
    EXPECT_FALSE(fs::is_regular_file(file(), unreachable));
    EXPECT_FALSE(fs::exists(temp() / "data" / "prefs.json.corrupt"));
  }
}

TEST_F(PrefsTest, ASavedLinkIsWrittenThroughToItsTarget) {
  const fs::path target = temp() / "elsewhere" / "my-prefs.json";
  WriteFile(target, R"({"LastPlayedArena": 3})");
  fs::create_directories(file().parent_path());
  fs::create_symlink("../elsewhere/my-prefs.json", file());
  {
    PrefsStore store(file());
    EXPECT_EQ(store.GetInt("LastPlayedArena"), 3);
    store.SetInt("LastPlayedArena", 1);
    ASSERT_TRUE(store.Save());
  }
  // A rename onto the link's own path would replace the link with a file and leave the target at
  // 3. Both the link and the new value in the target are checked for that reason.
  EXPECT_TRUE(fs::is_symlink(file()));
  EXPECT_EQ(PrefsStore(target).GetInt("LastPlayedArena"), 1);
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(PrefsTest, AnEarlierCorruptFileIsNotOverwritten) {
  WriteFile(file(), "first");
  // Opening the store is what sets the bad file aside; the temporary is gone at the end of the
  // statement. The braces matter, since PrefsStore(file()); would be parsed as the declaration of
  // a function named file.
  PrefsStore{file()};
  WriteFile(file(), "second");
  PrefsStore{file()};
  EXPECT_EQ(ReadFile(temp() / "data" / "prefs.json.corrupt"), "first");
  EXPECT_EQ(ReadFile(temp() / "data" / "prefs.json.corrupt.2"), "second");
}

TEST_F(PrefsTest, AFailedSaveWarnsAndKeepsTheChanges) {
  // The store's folder is a regular file, so nothing can be written there.
  WriteFile(temp() / "blocked", "a file, not a folder");
  PrefsStore store(temp() / "blocked" / "prefs.json");
  store.SetInt("a", 1);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(log().Count(LogLevel::Warning, "Preferences not saved"), 1);
  // The store stays dirty after the failure, so the value is still known to be unsaved and remains
  // readable from memory.
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(store.GetInt("a"), 1);
}

TEST_F(PrefsTest, LeftoversOfAnInterruptedSaveAreIgnoredAndRemoved) {
  {
    PrefsStore store(file());
    store.SetInt("a", 1);
    store.Save();
  }
  // The name follows the pattern by which the store recognises its temporaries, so a change to
  // that pattern has to be made here too. The contents are cut short and hold 99, which would show
  // up as a wrong value or a warning if they were read.
  const fs::path leftover = temp() / "data" / ".prefs.json.tmp-Ab12Cd";
  WriteFile(leftover, R"({"a": 99, "b")");
  PrefsStore store(file());
  EXPECT_EQ(store.GetInt("a"), 1);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

// Two programs on one data folder: one is paused in the middle of a save while the other starts
// (and cleans up after crashed writers). The save in progress survives and lands; a writer
// killed in the middle leaves a temporary that the next start removes.
TEST_F(PrefsTest, AStartingProgramLeavesAnotherRunningProgramsSaveInProgress) {
  {
    PrefsStore store(file());
    store.SetInt("a", 1);
    store.Save();
  }
  const auto pausedWriter = [this](int toParent, int fromParent, int value) {
    engine::AtomicFile::SetBeforeRenameHookForTests([&](const fs::path& temporary) {
      const std::string name = temporary.filename().string() + "\n";
      char go = 0;
      if (write(toParent, name.data(), name.size()) != static_cast<ssize_t>(name.size()) ||
          read(fromParent, &go, 1) != 1)
        _exit(3);
    });
    PrefsStore store(file());
    store.SetInt("a", value);
    _exit(store.Save() ? 0 : 2);
  };
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "finishing");
    int up[2], down[2];
    ASSERT_EQ(pipe(up), 0);
    ASSERT_EQ(pipe(down), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) pausedWriter(up[1], down[0], killed ? 3 : 2);
    close(up[1]);
    close(down[0]);
    std::string name;
    for (char c = 0; read(up[0], &c, 1) == 1 && c != '\n';) name += c;
    const fs::path temporary = file().parent_path() / name;
    ASSERT_FALSE(name.empty());
    ASSERT_TRUE(fs::exists(temporary)) << name;
    {
      PrefsStore starting(file());  // the other program starts on the same folder
      EXPECT_EQ(starting.GetInt("a"), killed ? 2 : 1);
    }
    EXPECT_TRUE(fs::exists(temporary)) << "a live writer's save in progress was removed";
    if (killed)
      kill(child, SIGKILL);
    else
      ASSERT_EQ(write(down[1], "!", 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    close(up[0]);
    close(down[1]);
    if (killed) {
      EXPECT_TRUE(fs::exists(temporary));
      PrefsStore next(file());
      EXPECT_FALSE(fs::exists(temporary)) << "a dead writer's leftover stays: " << name;
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "the paused save failed";
      EXPECT_EQ(PrefsStore(file()).GetInt("a"), 2);
    }
  }
}

// A child process saves in a loop and is killed at an arbitrary point of a save; whatever the
// point, the file it leaves reads cleanly and holds the last complete save or a later one.
TEST_F(PrefsTest, AWriteKilledAtAnyPointNeverLeavesAnUnreadableFile) {
  const std::string padding(48 * 1024, 'x');  // large enough that kills land mid-write
  int32_t lastSeen = 0;
  for (int round = 0; round < 8; ++round) {
    // Rounds ask for 2, 4, 6 and so on up to 16 completed saves before the parent may kill the
    // child.
    const int savesBeforeKill = 2 + round * 2;
    int marker[2];
    ASSERT_EQ(pipe(marker), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never leaves this block: it loops until killed or ends through _exit, which skips
    // destructors and exit handlers, so it cannot run the rest of the test as a second copy.
    if (child == 0) {
      close(marker[0]);
      PrefsStore store(file());
      for (int32_t i = store.GetInt("counter") + 1, saves = 1;; ++i, ++saves) {
        store.SetInt("counter", i);
        // The text repeats the counter, so a file combining parts of two saves would fail the
        // comparison after the kill.
        store.SetString("check", std::to_string(i) + ":" + padding);
        if (!store.Save()) _exit(2);
        // The byte is sent once, after the required number of saves has succeeded. Saving then
        // continues, which gives the kill something to interrupt.
        if (saves == savesBeforeKill && write(marker[1], "!", 1) != 1) _exit(3);
      }
    }
    // The parent gives up its write end so that read returns 0 if the child dies early. With that
    // end open, the read would wait forever.
    close(marker[1]);
    char signal = 0;
    ASSERT_EQ(read(marker[0], &signal, 1), 1) << "the child stopped before its saves";
    // A different delay each round (counted in iterations, about a millisecond apart) so the
    // kill lands in different parts of a save.
    const volatile long spins = round * 1'500'000L;  // volatile: the loop is not optimised away
    for (long spin = 0; spin < spins; ++spin) {
    }
    kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the child is gone before the file is opened. WIFSIGNALED then rules out
    // the child having ended itself with code 2 or 3.
    waitpid(child, &status, 0);
    close(marker[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

    log_.Clear();
    PrefsStore store(file());
    EXPECT_EQ(log().Count(LogLevel::Warning), 0) << "round " << round;
    const int32_t counter = store.GetInt("counter", -1);
    // The child starts from the counter on disk. If round 0 left 5, round 1 has confirmed 4 saves
    // before its kill and must leave at least 9.
    EXPECT_GE(counter, lastSeen + savesBeforeKill) << "round " << round;
    EXPECT_EQ(store.GetString("check"), std::to_string(counter) + ":" + padding);
    lastSeen = counter;
  }
}

// The file-size limit stops a save's writes after exactly `limit` bytes; wherever that is, the
// previous file is what a reader finds.
TEST_F(PrefsTest, ASaveCutOffAtAnyByteLeavesThePreviousFile) {
  const std::string padding(4096, 'x');
  {
    PrefsStore store(file());
    store.SetInt("counter", 1);
    store.SetString("check", "1:" + padding);
    ASSERT_TRUE(store.Save());
  }
  // The second save differs from the first by a single digit in two places, so both have the same
  // length. A limit of size - 1 therefore stops the write one byte short of complete.
  const auto size = static_cast<rlim_t>(fs::file_size(file()));
  for (rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{17}, size / 2, size - 1}) {
    SCOPED_TRACE(limit);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG instead
      // The current limits are read first so that the hard limit is passed back unchanged. The
      // limit is set after the fork and so binds the child alone.
      rlimit fileSize{};
      getrlimit(RLIMIT_FSIZE, &fileSize);
      fileSize.rlim_cur = limit;
      setrlimit(RLIMIT_FSIZE, &fileSize);
      PrefsStore store(file());
      store.SetInt("counter", 2);
      store.SetString("check", "2:" + padding);
      _exit(store.Save() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A normal exit shows that the child survived the refused write, and code 1 that Save reported
    // it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the save should have failed";

    PrefsStore store(file());
    EXPECT_EQ(store.GetInt("counter"), 1);
    EXPECT_EQ(store.GetString("check"), "1:" + padding);
    EXPECT_EQ(log().Count(LogLevel::Warning), 0);
  }
}

TEST_F(PrefsTest, TheGameStoreIsSavedBeforeASceneLoadAndWhenTheEngineEnds) {
  Prefs::SetInt(engine(), "LastPlayedArena", 4);
  Prefs::SetString(engine(), "player", "Ana");
  EXPECT_FALSE(fs::exists(file()));

  BuildScene([](engine::Engine&, engine::Scene&) {}, "Next");
  EXPECT_EQ(PrefsStore(file()).GetInt("LastPlayedArena"), 4);

  Prefs::SetInt(engine(), "HasPlayedTutorial", 1);
  engine_.reset();
  PrefsStore saved(file());
  EXPECT_EQ(saved.GetInt("HasPlayedTutorial"), 1);
  EXPECT_EQ(saved.GetString("player"), "Ana");
}

TEST_F(PrefsTest, TheGameStoreFollowsThePersistentDataFolder) {
  WriteFile(temp() / "elsewhere" / "prefs.json", R"({"LastPlayedArena": 6})");
  Prefs::Close(engine());
  engine::Folders::SetPersistentData(engine(), temp() / "elsewhere");
  EXPECT_EQ(Prefs::GetInt(engine(), "LastPlayedArena"), 6);
  EXPECT_EQ(Prefs::Of(engine()).file(), temp() / "elsewhere" / "prefs.json");
}

}  // namespace
