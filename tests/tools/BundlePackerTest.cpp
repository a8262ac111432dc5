/*
 * Packs small folders with BundlePacker and checks the archive by loading it back through
 * AssetBundle, so packer and reader are tested against each other. A successful pack yields a list
 * of entries and the archive bytes; a failed one yields an error text and no bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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
  // Creates missing parent folders and writes in binary mode, so the bytes reach the disk
  // unchanged.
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
  // Not a real picture, yet listed as one below: the packer does not decode it.
  Write("ui/title.png", "\x89PNG not really");
  Write("texts/intro.txt", "Once upon a time");
  // The two .json files become different kinds: this object with a "type" is listed as data, the
  // array below as text.
  Write("settings/Tuning.json", R"({"type": "Tuning", "speed": 3})");
  Write("levels/one.json", R"([1, 2])");
  // The length is given because the first byte is zero; without it the string would be empty.
  Write("raw/blob.bytes", std::string("\0\1\2", 3));
  Write(".git/config", "skipped");
  Write("texts/.draft.txt", "skipped too");

  const BundlePacker::Result packed = BundlePacker::PackFolder(folder());
  ASSERT_TRUE(packed.ok()) << packed.error;
  // Compared in order: entries come sorted by name, not in the order written above.
  const std::vector<std::string> expected = {
      "levels/one (text)",  "raw/blob (text)",    "settings/Tuning (data)",
      "texts/intro (text)", "ui/title (picture)",
  };
  EXPECT_EQ(packed.entries, expected);

  auto bundle = engine::AssetBundle::LoadFromMemory(packed.archive, "packed");
  ASSERT_NE(bundle, nullptr);
  auto intro = bundle->LoadAsset<engine::TextAsset>("texts/intro");
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->text(), "Once upon a time");
  auto blob = bundle->LoadAsset<engine::TextAsset>("raw/blob");
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->text(), std::string("\0\1\2", 3));

  // The same folder packs to the same bytes.
  EXPECT_EQ(BundlePacker::PackFolder(folder()).archive, packed.archive);
}

TEST_F(BundlePackerTest, WhatCannotBePackedFailsThePackNamingTheFile) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;
    const char* error;
  };
  // One bad file fails the whole pack even beside a good one. In the second case a.txt and a.json
  // would both become the entry "a".
  const Case cases[] = {
      {"unknown ending", {{"a.txt", "x"}, {"model.fbx", "x"}}, "model.fbx: only .json"},
      {"one name twice", {{"a.txt", "x"}, {"a.json", "[]"}}, "a.txt"},
      {"nothing to pack", {{".hidden.txt", "x"}}, "holds no file to pack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied between cases, or an earlier case's files would be packed too and change the error.
    fs::remove_all(folder());
    fs::create_directories(folder());
    for (const auto& [name, contents] : c.files) Write(name, contents);
    const BundlePacker::Result packed = BundlePacker::PackFolder(folder());
    EXPECT_FALSE(packed.ok());
    EXPECT_TRUE(packed.archive.empty());
    EXPECT_NE(packed.error.find(c.error), std::string::npos) << packed.error;
  }
  // A missing folder gets its own error, distinct from a folder with nothing to pack.
  EXPECT_NE(BundlePacker::PackFolder(folder() / "absent").error.find("is not a folder"),
            std::string::npos);
}

}  // namespace
