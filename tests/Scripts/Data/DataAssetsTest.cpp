/*
 * Checks how data records are filled from JSON files in a resource folder: what stands in when a
 * file is absent, malformed or of another type, how values in a file override the defaults, and
 * how one instance is shared within an engine. The fixture gives each test its own engine and
 * folder. A test writes its files before it first asks for Instance(), because the record is kept
 * from then on. The captured log is part of what is checked. The DesktopSyncTest cases load no
 * asset and check which settings are chosen and how paths are joined.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Scripts/Data/BData.h"
#include "Scripts/Data/BResrcPath.h"
#include "Scripts/Data/DebugData.h"
#include "Scripts/Data/EditorSettingsData.h"
#include "Scripts/Data/FbData.h"
#include "Scripts/Data/FileData.h"
#include "Scripts/Data/IdeConfigData.h"
#include "Scripts/Data/NetworkData.h"
#include "Scripts/Data/RData.h"
#include "engine/core/Engine.h"
#include "engine/core/LogCapture.h"
#include "engine/storage/DataAssetRegistry.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Resources.h"
#include "tests/support/TempFolder.h"
#include "tests/toolkit/ShippedAssets.h"
#include "toolkit/services/C.h"

namespace {

namespace fs = std::filesystem;
using namespace com::varnel::data;
using DIvade::C;
using engine::LogLevel;

// Counts how often the shared instance hook runs.
class CountedData : public BData<CountedData> {
 public:
  // Static, so it carries over from test to test; a test that counts sets it back to 0 first.
  static inline int created = 0;
  int32_t value = 1;
  void onInstanceCreated() override { ++created; }
  std::string getResrcPath() const override { return "Tests/Data"; }
  void Fields(engine::FieldVisitor& v) override { v("value", value); }
};

// A fresh engine reading its resources from a temporary folder.
class DataAssetsTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, so engine_ and folder_ are ready although they are
  // declared further down.
  DataAssetsTest() { engine::Resources::SetRoot(engine_, folder_); }
  void Write(const std::string& name, const std::string& json) {
    std::ofstream(folder_ / (name + ".json")) << json;
  }

  testsupport::TempFolder temp_;  // first made, last gone: the engine ends before its folder
  engine::Engine engine_;
  // Read from temp_, so it must stay declared after it.
  fs::path folder_ = temp_.path();
  engine::LogCapture log_;
};

TEST_F(DataAssetsTest, AMissingAssetLogsNothingAndGivesAUsableRecord) {
  // The default extension is one the product-file clean-up accepts: it finds and deletes a save
  // file named with it, where a malformed extension would be refused with a warning.
  std::string product = engine::Folders::ProductName(engine_);
  // The cast keeps tolower defined: a negative char, possible in a non-ASCII name, is outside the
  // range it accepts.
  for (char& ch : product) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const fs::path data = folder_ / product;
  fs::create_directories(data);
  const fs::path save = data / ("save" + RData::Instance().fileExtension);
  // The unnamed stream closes at the end of the statement, so the file is complete on disk before
  // the clean-up looks for it.
  std::ofstream(save) << "x";
  // Must come before DeleteProductFile, so that the deletion works inside the temporary folder and
  // not on real save data.
  engine::Folders::SetPersistentData(engine_, data);
  EXPECT_EQ(C::DeleteProductFile(), 1);
  EXPECT_FALSE(fs::exists(save));
  EXPECT_FALSE(RData::Instance().fileName.empty());

  // Waits and refresh periods that can elapse, and permissions to ask for.
  EXPECT_GT(NetworkData::Instance().requestTimeOut, 0);
  EXPECT_GT(NetworkData::Instance().recoveryAllowanceTime, 0);
  EXPECT_GT(FbData::Instance().refreshImgTime, 0);
  EXPECT_FALSE(FbData::Instance().logInPermissions.empty());
  // Counts lines of every level, so loading the absent records and the clean-up must both stay
  // silent.
  EXPECT_EQ(log_.Lines().size(), 0u);
}

TEST_F(DataAssetsTest, AssetOfAnotherTypeIsIgnoredWithAWarning) {
  // Makes NetworkData a known type, so that the file is turned down for holding the wrong type and
  // not for naming an unknown one.
  engine::DataAssetRegistry::Register<NetworkData>(engine_, "NetworkData");
  Write("RData", R"({"type": "NetworkData", "requestTimeOut": 3})");
  EXPECT_EQ(RData::Instance().fileExtension, ".dat");
  EXPECT_EQ(log_.Count(LogLevel::Warning, "Data asset 'RData'"), 1);
  EXPECT_EQ(log_.Count(LogLevel::Warning, "is a NetworkData, not a RData"), 1);
}

TEST_F(DataAssetsTest, MalformedAssetGivesTheDefaultsAndNamesTheFile) {
  // The text ends where the value of fileName should stand, so it is not valid JSON and the
  // default name has to remain.
  Write("RData", R"({"type": "RData", "fileName": )");
  EXPECT_EQ(RData::Instance().fileName, "VarnelData");
  EXPECT_EQ(log_.Count(LogLevel::Warning, "RData.json"), 1);
}

TEST_F(DataAssetsTest, AssetValuesReplaceTheDefaults) {
  Write("RData", R"({"type": "RData", "fileExtension": ".sav",
                     "bundleOptions": {"paths": ["a", "b"]},
                     "devPoints": [{"devName": "ana", "optPoints": "3"}]})");
  const RData& data = RData::Instance();
  EXPECT_EQ(data.fileExtension, ".sav");
  // The file does not mention fileName, so its default stays: values are replaced field by field,
  // not as a whole record.
  EXPECT_EQ(data.fileName, "VarnelData");
  EXPECT_EQ(data.bundleOptions.paths, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(data.devPoints.size(), 1u);
  EXPECT_EQ(data.devPoints[0].devName, "ana");
  // The same holds inside a nested record: the file gives bundleOptions only its paths, and
  // currentOS still answers as before.
  EXPECT_EQ(data.bundleOptions.currentOS(), "IOS");
}

TEST_F(DataAssetsTest, InstanceIsSharedAndTheHookRunsOncePerInstance) {
  Write("CountedData", R"({"type": "CountedData", "value": 7})");
  CountedData::created = 0;
  CountedData& first = CountedData::Instance();
  CountedData& second = CountedData::Instance();
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first.value, 7);
  EXPECT_EQ(CountedData::created, 1);

  // Another engine obtains its own record (the file gone by then: defaults).
  fs::remove(folder_ / "CountedData.json");
  {
    // Building this engine makes it the one Instance() works for, and its end hands that place
    // back to engine_. The check after the block relies on both, and on the first record still
    // being alive.
    engine::Engine other;
    engine::Resources::SetRoot(engine_, folder_);
    EXPECT_NE(&CountedData::Instance(), &first);
    EXPECT_EQ(CountedData::Instance().value, 1);
    EXPECT_EQ(CountedData::created, 2);
  }
  EXPECT_EQ(&CountedData::Instance(), &first);
}

TEST_F(DataAssetsTest, LoaderFormsFindTheAssetByNameAlone) {
  Write("Other", R"({"type": "CountedData", "value": 5})");
  EXPECT_EQ(C::LoadDataAsset<CountedData>("Other", "Any/Folder")->value, 5);
  // A single argument is the folder, not the name. The name then comes from the type, CountedData,
  // which has no file here, so the value is the default 1 and not the 5 from "Other".
  EXPECT_EQ(C::LoadDataAsset<CountedData>("Any/Folder")->value, 1);
  // The folder only shows in the report of an asset of the wrong type.
  engine::DataAssetRegistry::Register<RData>(engine_, "RData");
  Write("Wrong", R"({"type": "RData"})");
  // The function form works the folder out from a record: getResrcPath gives "Tests/Data", and
  // adding "/Sub" gives the path the warning must quote.
  auto viaFunction = C::LoadDataAsset<CountedData>(
      "Wrong", std::function<std::string(const CountedData&)>(
                   [](const CountedData& record) { return record.getResrcPath() + "/Sub"; }));
  EXPECT_EQ(viaFunction->value, 1);
  EXPECT_EQ(log_.Count(LogLevel::Warning, "(project folder Tests/Data/Sub)"), 1);
  EXPECT_EQ(C::DataAssetName<RData>(), "RData");
  EXPECT_EQ(RData().getResrcPath(), BResrcPath::VARNEL_DATA);
}

TEST_F(DataAssetsTest, ShippedAssetsLoadWithTheirValues) {
  // Replaces the temporary root before the first Instance() call; a record already loaded would
  // keep its old values.
  engine::Resources::SetRoot(engine_, toolkittest::ShippedAssetsFolder() / "Resources");
  const RData& data = RData::Instance();
  EXPECT_EQ(data.fileExtension, ".dat");
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the address begins with this prefix.
  EXPECT_EQ(data.supportUrl.rfind("https://", 0), 0u) << data.supportUrl;
  EXPECT_NE(data.contactEmailId.find('@'), std::string::npos);

  // Forgetting DebugData here would unbind the log channels' records mid-run; read a copy.
  auto debug = C::LoadDataAsset<DebugData>();
  EXPECT_EQ(debug->gamePlay.title_header, "GamePlay");
  EXPECT_EQ(debug->gamePlay.debugColorHex(), "#FF8000");
  EXPECT_FALSE(debug->questsMgmt.debug);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

TEST(DesktopSyncTest, ConfigIsTheMacSetOffWindows) {
  if (C::IsWindowsSystem()) GTEST_SKIP() << "runs where the system is not Windows";
  IdeConfigData data;
  data.windowData.files.resize(1);
  data.macData.files.resize(2);
  // Compares addresses, so an equal copy would not pass: config() must hand out the macData member
  // itself.
  EXPECT_EQ(&data.config(), &data.macData);
}

TEST(DesktopSyncTest, PathsJoinUnderTheirRootsAndARootedNameStandsAlone) {
  engine::Engine engine;
  engine::Folders::SetDocuments(engine, "/docs");
  engine::Folders::SetData(engine, "/game");
  FileData file;
  file.dirData.osAppDataRoamingPath = "Studio/Tool";
  file.dirData.projectAssetPath = "Config";
  file.fileName = "settings.json";
  // The "Library" part belongs to systems other than Windows; the project paths below are expected
  // everywhere.
  if (!C::IsWindowsSystem()) {
    EXPECT_EQ(file.dirData.osPath(), "/docs/Library/Studio/Tool");
    EXPECT_EQ(file.osFile(), "/docs/Library/Studio/Tool/settings.json");
  }
  EXPECT_EQ(file.projectFile(), "/game/Config/settings.json");
  EXPECT_FALSE(file.isOsFileExist());
  // Joining "/game/Config" with a name that starts at the root gives the name alone, as
  // std::filesystem does for an absolute right-hand side.
  file.fileName = "/etc/hostname";
  EXPECT_EQ(file.osFile(), "/etc/hostname");
  EXPECT_EQ(file.projectFile(), "/etc/hostname");
}

}  // namespace
