/*
 * Runs C's file helpers against a real tree in a temporary folder and looks at what is left on
 * disk, in the preferences and in the log. The fixture points the engine's folders into that tree
 * before a test body starts; a test then adds files, calls one helper and compares. The data
 * folder and RData's fileExtension steer the deletion, so a test changes them between calls.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Scripts/Data/RData.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Resources.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/TempFolder.h"
#include "toolkit/services/C.h"
#include "toolkit/services/CDebug.h"

namespace {

namespace fs = std::filesystem;
using com::varnel::data::RData;
using DIvade::C;

// Persistent data, resources and documents in a temporary folder; RData from its defaults.
class CFilesTest : public testsupport::HeadlessFixture {
 protected:
  CFilesTest() {
    DIvade::CDebug::Core();
    fs::create_directories(data_);
    fs::create_directories(root_ / "Resources");
    engine::Folders::SetPersistentData(engine(), data_);
    engine::Folders::SetDocuments(engine(), root_ / "docs");
    engine::Resources::SetRoot(engine(), root_ / "Resources");
    // Comes last, so that the exact warning count in a test takes in nothing logged by the setup.
    log_.Clear();
  }
  // temp_ belongs to this class and is destroyed before the inherited engine_, so leaving the
  // engine to the base class would end it after its folder had gone.
  ~CFilesTest() override {
    engine_.reset();  // saves the preferences while their folder is still there
  }
  static void Touch(const fs::path& file, const std::string& text = "x") {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

  // The order of these three counts: each path is initialised from the member above it.
  testsupport::TempFolder temp_;
  fs::path root_ = temp_.path();
  fs::path data_ = root_ / "Knucklebout";
};

// Of the entries made here only save.dat meets every condition. The others miss one each: the case
// of the extension, the extension itself, the level, being a file, being no link.
TEST_F(CFilesTest, DeletesOnlyTheProductsOwnFilesDirectlyInTheDataFolder) {
  const fs::path outside = root_ / "elsewhere" / "precious.dat";
  Touch(outside);
  Touch(data_ / "save.dat");
  Touch(data_ / "other.DAT");
  Touch(data_ / "prefs.json");
  Touch(data_ / "nested" / "deep.dat");
  fs::create_directories(data_ / "folder.dat");
  fs::create_symlink(outside, data_ / "link.dat");

  EXPECT_EQ(C::DeleteProductFile(), 1);
  EXPECT_FALSE(fs::exists(data_ / "save.dat"));
  for (const char* kept : {"other.DAT", "prefs.json", "nested/deep.dat", "folder.dat"})
    EXPECT_TRUE(fs::exists(data_ / kept)) << kept;
  EXPECT_TRUE(fs::is_symlink(data_ / "link.dat"));
  EXPECT_TRUE(fs::exists(outside));
}

TEST_F(CFilesTest, DeletesNothingOutsideAProductFolderOrForANonExtension) {
  const fs::path elsewhere = root_ / "Unrelated";
  Touch(elsewhere / "save.dat");
  engine::Folders::SetPersistentData(engine(), elsewhere);
  EXPECT_EQ(C::DeleteProductFile(), 0);
  EXPECT_TRUE(fs::exists(elsewhere / "save.dat"));

  engine::Folders::SetPersistentData(engine(), data_);
  Touch(data_ / "noextension");
  // An empty extension would match the file noextension; the others are a bare dot or hold a path
  // separator. Each is refused with one warning, hence the count of four below.
  for (const char* extension : {"", ".", "/..", ".a/b"}) {
    RData::Instance().fileExtension = extension;
    EXPECT_EQ(C::DeleteProductFile(), 0) << extension;
  }
  EXPECT_TRUE(fs::exists(data_ / "noextension"));
  EXPECT_EQ(log().Count(engine::LogLevel::Warning, "is not a file extension"), 4);
}

TEST_F(CFilesTest, AssetTextIsCopiedIntoPrefsUnlessAlreadyThere) {
  Touch(root_ / "Resources" / "Texts" / "Rules.txt", "be kind");
  // The result says whether the text was stored. With true, a value already under the key stays as
  // it is; with false, it is replaced.
  EXPECT_FALSE(C::LoadAssetDataInPrefs("Texts/Missing", "rules", false));
  EXPECT_TRUE(C::LoadAssetDataInPrefs("Texts/Rules", "rules", true));
  EXPECT_EQ(engine::Prefs::GetString(engine(), "rules"), "be kind");

  engine::Prefs::SetString(engine(), "rules", "edited");
  EXPECT_FALSE(C::LoadAssetDataInPrefs("Texts/Rules", "rules", true));
  EXPECT_EQ(engine::Prefs::GetString(engine(), "rules"), "edited");
  EXPECT_TRUE(C::LoadAssetDataInPrefs("Texts/Rules", "rules", false));
  EXPECT_EQ(engine::Prefs::GetString(engine(), "rules"), "be kind");
}

TEST_F(CFilesTest, PathFindsASubfolderByPartOfItsName) {
  fs::create_directories(root_ / "tree" / "alpha-cache");
  Touch(root_ / "tree" / "beta-file");
  EXPECT_EQ(C::GetPath((root_ / "tree").string(), "cache"),
            (root_ / "tree" / "alpha-cache").string());
  EXPECT_EQ(C::GetPath((root_ / "tree").string(), "beta"), std::nullopt);  // a file, not a folder
  EXPECT_EQ(C::GetPath((root_ / "absent").string(), "a"), std::nullopt);
  // A relative folder still gives the full path.
  const fs::path relative = fs::relative(root_ / "tree");
  ASSERT_TRUE(relative.is_relative()) << relative;
  EXPECT_EQ(C::GetPath(relative.string(), "cache"),
            fs::weakly_canonical(root_ / "tree" / "alpha-cache").string());
  if (!C::IsWindowsSystem()) {
    EXPECT_EQ(C::OS_APP_DATA_PATH(), (root_ / "docs" / "Library").string());
  }
}

}  // namespace
