/*
 * Builds small folders of files in a temporary directory, packs them and checks the result from
 * two sides. The in-process tests call the packer directly, compare the entry list, load entries
 * back through the engine and look for the offending file's name in the error. When KB_PACK_BUNDLE
 * is defined, a further test spawns that program and judges it by its exit status, its error text
 * and what it leaves on disk. Google Test makes a new fixture for each test, so files written by
 * one test do not reach the next.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/storage/AssetBundle.h"
#include "engine/storage/TextAsset.h"
#include "tests/support/TempFolder.h"
#include "tools/bundle/BundlePacker.h"

namespace {

namespace fs = std::filesystem;
using bundletool::BundlePacker;

class BundlePackerTest : public ::testing::Test {
 protected:
  // Parent folders are made first because ofstream does not create them. The stream is a
  // temporary, so it closes at the end of its statement and the bytes are on file before a pack
  // reads them.
  void Write(const fs::path& relative, const std::string& contents) {
    const fs::path path = temp.path() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
  }
  fs::path folder() const { return temp.path(); }

  engine::Engine engine;  // reading a bundle's entries uses the engine's loaders
  testsupport::TempFolder temp;
};

TEST_F(BundlePackerTest, EveryFileBecomesAnEntryNamedByItsPathWithoutItsEnding) {
  Write("ui/title.png", "\x89PNG not really");
  Write("texts/intro.txt", "Once upon a time");
  Write("settings/Tuning.json", R"({"type": "Tuning", "speed": 3})");
  Write("levels/one.json", R"([1, 2])");
  // The explicit length keeps the leading zero byte; converted as a plain C string the literal
  // would be empty.
  Write("raw/blob.bytes", std::string("\0\1\2", 3));
  Write(".git/config", "skipped");
  Write("texts/.draft.txt", "skipped too");

  const auto result = BundlePacker::PackFolder(folder());
  ASSERT_TRUE(result) << result.error();
  const BundlePacker::Packed& packed = *result;
  // Compared in order: entries come sorted by name, not in the order written above. The two .json
  // files differ in kind: the object with a "type" is data, the bare array is text.
  const std::vector<std::string> expected = {
      "levels/one (text)",  "raw/blob (text)",    "settings/Tuning (data)",
      "texts/intro (text)", "ui/title (picture)",
  };
  EXPECT_EQ(packed.entries, expected);

  auto bundle = engine::AssetBundle::LoadFromMemory(engine, packed.archive, "packed");
  ASSERT_NE(bundle, nullptr);
  auto intro = bundle->LoadAsset<engine::TextAsset>("texts/intro");
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->text(), "Once upon a time");
  auto blob = bundle->LoadAsset<engine::TextAsset>("raw/blob");
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->text(), std::string("\0\1\2", 3));

  // The same folder packs to the same bytes.
  EXPECT_EQ(BundlePacker::PackFolder(folder()).value().archive, packed.archive);
}

TEST_F(BundlePackerTest, WhatCannotBePackedFailsThePackNamingTheFile) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;
    const char* error;
  };
  // In the second case both files lose their ending and become the name "a", so neither can have
  // it alone.
  const Case cases[] = {
      {"unknown ending", {{"a.txt", "x"}, {"model.fbx", "x"}}, "model.fbx: only .json"},
      {"one name twice", {{"a.txt", "x"}, {"a.json", "[]"}}, "a.txt"},
      {"nothing to pack", {{".hidden.txt", "x"}}, "holds no file to pack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a fresh folder the a.txt of an earlier case would remain, and the last case would
    // have something to pack.
    fs::remove_all(folder());
    fs::create_directories(folder());
    for (const auto& [name, contents] : c.files) Write(name, contents);
    const auto packed = BundlePacker::PackFolder(folder());
    ASSERT_FALSE(packed);
    EXPECT_NE(packed.error().find(c.error), std::string::npos) << packed.error();
  }
  const auto absent = BundlePacker::PackFolder(folder() / "absent");
  ASSERT_FALSE(absent);
  EXPECT_NE(absent.error().find("is not a folder"), std::string::npos);
}

#ifdef KB_PACK_BUNDLE
// Runs the packing program on `folder` into `bundle`, its standard error kept in `err`; the exit
// status, or 128 + the signal that ended it.
int RunPacker(const fs::path& folder, const fs::path& bundle, const fs::path& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // O_TRUNC drops the previous run's messages, so a text found in the file belongs to the latest
  // run.
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The strings own the memory that argv points into, so they have to live until the spawn has
  // returned.
  std::vector<std::string> args = {KB_PACK_BUNDLE, folder.string(), bundle.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, KB_PACK_BUNDLE, &actions, nullptr, argv.data(), nullptr);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number rather than setting a status; -1 cannot be mistaken for an
  // exit status or a signal result.
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // An exit with 1 gives 1, while an end by signal 9 gives 128 + 9 = 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A file that cannot be opened reads as an empty string.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(BundlePackerTest, TheProgramWarnsOfABundleTooLargeToDownloadAndFailsCleanlyOnAFullDisk) {
  // 17 MiB that do not shrink.
  std::string bytes(17u << 20, '\0');
  std::mt19937 random(5);
  for (char& c : bytes) c = static_cast<char>(random());
  Write("assets/big.bytes", bytes);
  // The bundle goes beside the packed folder, not into it, so the output is never part of the
  // input and the emptiness check at the end sees only what the packer left.
  const fs::path out = folder() / "out";
  fs::create_directories(out);
  const fs::path err = folder() / "err.txt";

  ASSERT_EQ(RunPacker(folder() / "assets", out / "big.bundle", err), 0) << ReadText(err);
  EXPECT_NE(ReadText(err).find("downloads stop at 16 MiB"), std::string::npos) << ReadText(err);
  fs::remove(out / "big.bundle");

  // A file-size limit stands in for a full disk; the standard error file is written before it
  // matters (the message is short).
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit is lowered, so it can be raised again without privileges. The spawned
  // program inherits it: 1 MiB against a bundle of about 17 MiB.
  small.rlim_cur = 1u << 20;
  setrlimit(RLIMIT_FSIZE, &small);
  const int status = RunPacker(folder() / "assets", out / "big.bundle", err);
  // Restored before the checks, so the rest of the test process does not run under the limit. The
  // expected status 1 also shows that the program exited by itself, since an end by signal would
  // give more than 128.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(status, 1) << ReadText(err);
  EXPECT_NE(ReadText(err).find("File too large"), std::string::npos) << ReadText(err);
  EXPECT_TRUE(fs::is_empty(out)) << "a temporary or a cut-off bundle is left";
}
#endif

}  // namespace
