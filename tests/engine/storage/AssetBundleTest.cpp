/*
 * Exercises the path from BundleWriter through an archive held in memory to AssetBundle and the
 * typed assets it hands out. The fixture registers the data types and the picture loader first, so
 * that such entries can be loaded by type, and SampleBundle supplies the archive several tests
 * share. Good archives are read both at once and through requests that advance as frames run. Bad
 * ones are built with BundleWriter::Assemble or by damaging finished bytes, and must give a null
 * bundle plus a logged warning. Several warning counts are exact, so an additional log line can
 * fail a test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/storage/AssetBundle.h"
#include "engine/storage/BundleWriter.h"
#include "engine/storage/DataAssetRegistry.h"
#include "engine/storage/StorageSystem.h"
#include "engine/storage/TextAsset.h"
#include "tests/engine/storage/StorageFixture.h"

namespace {

using engine::AssetBundle;
using engine::BundleWriter;
using engine::DataAsset;
using engine::LogLevel;
using engine::TextAsset;
using nlohmann::json;
using storagetest::Picture;

// The names passed in Fields are the keys of the JSON entry in SampleBundle. The default of 1
// differs from the 5 stored there, so a field that was not read shows up.
class Settings : public DataAsset {
 public:
  int32_t rounds = 1;
  std::string label;
  void Fields(engine::FieldVisitor& v) override {
    v("rounds", rounds);
    v("label", label);
  }
};

// Registered like Settings but unrelated to it, so asking for "data/settings" as this type must
// give null.
class Other : public DataAsset {};

std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

class AssetBundleTest : public storagetest::StorageFixture {
 protected:
  AssetBundleTest() {
    engine::DataAssetRegistry::Register<Settings>(engine(), "Settings");
    engine::DataAssetRegistry::Register<Other>(engine(), "Other");
    engine::Resources::RegisterLoader<Picture>(engine(), storagetest::PictureLoader());
  }

  // The order of the adds matters: GetAllAssetNames is expected to list the paths in it. EXPECT is
  // used because the ASSERT macros return without a value and so cannot stand in a function that
  // returns one.
  static std::vector<uint8_t> SampleBundle() {
    BundleWriter writer;
    EXPECT_TRUE(writer.AddText("texts/hello", "Hello, bundle"));
    EXPECT_TRUE(
        writer.AddData("data/settings", R"({"type": "Settings", "rounds": 5, "label": "x"})"));
    // The loader takes the leading "PIC" off, so the picture's pixels come out as "round".
    EXPECT_TRUE(writer.Add("pictures/ball", "picture", Bytes("PICround")));
    EXPECT_TRUE(writer.AddText("texts/empty", ""));
    return writer.Finish();
  }
};

TEST_F(AssetBundleTest, AssetsComeOutByPathAndType) {
  auto bundle = AssetBundle::LoadFromMemory(engine(), SampleBundle(), "sample");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"texts/hello", "data/settings",
                                                                  "pictures/ball", "texts/empty"}));

  auto hello = bundle->LoadAsset<TextAsset>("texts/hello");
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->text(), "Hello, bundle");
  EXPECT_EQ(hello->name, "texts/hello");
  // Comparing shared pointers compares addresses, so this asks for the same object and not just
  // for equal text. The first pointer is still held here.
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("texts/hello"), hello) << "made once";
  ASSERT_TRUE(bundle->LoadAsset<TextAsset>("texts/empty"));
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("texts/empty")->text(), "");

  auto settings = bundle->LoadAsset<Settings>("data/settings");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->rounds, 5);
  EXPECT_EQ(settings->label, "x");
  // A data entry reads as its text too.
  EXPECT_NE(bundle->LoadAsset<TextAsset>("data/settings")->text().find("Settings"),
            std::string::npos);

  auto ball = bundle->LoadAsset<Picture>("pictures/ball");
  ASSERT_TRUE(ball);
  EXPECT_EQ(ball->pixels, "round");

  // Another type, or a path the bundle lacks, yields nothing.
  EXPECT_EQ(bundle->LoadAsset<Picture>("texts/hello"), nullptr);
  EXPECT_EQ(bundle->LoadAsset<Settings>("texts/hello"), nullptr);
  EXPECT_EQ(bundle->LoadAsset<Other>("data/settings"), nullptr);
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("texts/missing"), nullptr);
  EXPECT_FALSE(bundle->Contains("texts/missing"));
  // Wrong types and missing paths are ordinary answers, so none of the lookups above may log a
  // warning.
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(AssetBundleTest, TheWriterRefusesPathsThatLeaveTheArchive) {
  BundleWriter writer;
  std::string why;
  EXPECT_FALSE(writer.AddText("../up", "x", &why));
  EXPECT_NE(why.find(".."), std::string::npos);
  EXPECT_FALSE(writer.AddText("/abs", "x"));
  EXPECT_FALSE(writer.AddText("a\\b", "x"));
  EXPECT_TRUE(writer.AddText("a/b", "x"));
  // A repeated path is refused even though its text differs; the first entry stays.
  EXPECT_FALSE(writer.AddText("a/b", "again", &why));
  EXPECT_NE(why.find("already"), std::string::npos);
  EXPECT_FALSE(writer.Add("c", "", Bytes("x")));
  // Only "a/b" was accepted. A refused add must leave no entry behind.
  EXPECT_EQ(writer.count(), 1u);
}

// A routine waits on the load, as the toolkit's bundle loader does.
class BundleWaiter : public engine::Component {
 public:
  // Must be set before Start runs, because Wait dereferences it at once. The test does so while
  // building the scene.
  std::shared_ptr<engine::BundleLoadRequest> request;
  std::vector<float> progressSeen;
  bool resumed = false;

 protected:
  void Start() override { StartRoutine(Wait()); }

 private:
  // Takes one progress sample per frame while the load is unfinished, then sets the flag that ends
  // the test's frame loop. The check comes before the sample, so the value of a finished load is
  // not recorded.
  engine::Routine Wait() {
    while (!request->isDone()) {
      progressSeen.push_back(request->progress());
      co_await engine::NextFrame{};
    }
    resumed = true;
  }
};

TEST_F(AssetBundleTest, ALargeBundleLoadsOverSeveralFramesWithinTheBudget) {
  BundleWriter writer;
  const std::string big(64 * 1024, 'b');
  writer.AddText("big", big);
  const std::vector<uint8_t> archive = writer.Finish();
  engine::StorageSystem::Of(engine()).SetFrameBudget(8 * 1024);

  auto request = AssetBundle::LoadFromMemoryAsync(engine(), archive, "big bundle");
  // Creating the request completes nothing, however the budget is set; the work happens as frames
  // run.
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->bundle(), nullptr);
  BundleWaiter* waiter = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    waiter = &e.CreateObject("Waiter").AddComponent<BundleWaiter>();
    waiter->request = request;
  });

  int frames = 0;
  // The cap of 100 ends the loop if the load hangs, and the assertion on isDone then reports it.
  while (!waiter->resumed && frames < 100) {
    RunFrames(1);
    ++frames;
  }
  ASSERT_TRUE(request->isDone());
  // The text is 65536 bytes and the budget 8192 a frame. For an archive of 65536 to 73727 bytes
  // the division gives 8, so expectedFrames is 9 and 8 to 10 frames pass. The slack of one allows
  // for where in a frame the load and the routine run.
  const int expectedFrames = static_cast<int>(archive.size() / (8 * 1024)) + 1;
  EXPECT_GE(frames, expectedFrames - 1);
  EXPECT_LE(frames, expectedFrames + 1);
  // Strictly rising samples show that the load moved on in each recorded frame. Starting at 1
  // keeps the look back at the previous sample in range.
  for (size_t i = 1; i < waiter->progressSeen.size(); ++i)
    EXPECT_GT(waiter->progressSeen[i], waiter->progressSeen[i - 1]);
  EXPECT_FLOAT_EQ(request->progress(), 1.0f);
  ASSERT_TRUE(request->bundle());
  EXPECT_EQ(request->bundle()->LoadAsset<TextAsset>("big")->text(), big);
  EXPECT_EQ(engine::StorageSystem::Of(engine()).pendingCount(), 0u);
}

TEST_F(AssetBundleTest, AnAssetLoadsAsynchronouslyWithinAFrame) {
  auto bundle = AssetBundle::LoadFromMemory(engine(), SampleBundle());
  ASSERT_TRUE(bundle);
  auto request = bundle->LoadAssetAsync<Settings>("data/settings");
  // A path the bundle lacks still gives a request, which finishes with a null asset instead of
  // staying pending.
  auto missing = bundle->LoadAssetAsync<Settings>("data/none");
  EXPECT_FALSE(request->isDone());
  RunFrames(1);
  ASSERT_TRUE(request->isDone());
  ASSERT_TRUE(request->asset());
  // The request hands out a base pointer, so the test casts it back to read the field.
  EXPECT_EQ(std::dynamic_pointer_cast<Settings>(request->asset())->rounds, 5);
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(missing->asset(), nullptr);
}

// Unload(false) closes the bundle but leaves assets already taken out intact, while Unload(true)
// empties them too. The test's shared pointers keep the emptied objects alive, so reading them
// afterwards is valid.
TEST_F(AssetBundleTest, UnloadingKeepsOrEmptiesWhatWasTakenOut) {
  {
    auto bundle = AssetBundle::LoadFromMemory(engine(), SampleBundle());
    auto hello = bundle->LoadAsset<TextAsset>("texts/hello");
    bundle->Unload(false);
    EXPECT_TRUE(bundle->isUnloaded());
    EXPECT_EQ(hello->text(), "Hello, bundle");
    EXPECT_FALSE(hello->released());
    EXPECT_TRUE(bundle->GetAllAssetNames().empty());
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("texts/hello"), nullptr);
    EXPECT_EQ(log().Count(LogLevel::Warning, "unloaded"), 1);
  }
  auto bundle = AssetBundle::LoadFromMemory(engine(), SampleBundle());
  auto hello = bundle->LoadAsset<TextAsset>("texts/hello");
  auto settings = bundle->LoadAsset<Settings>("data/settings");
  auto ball = bundle->LoadAsset<Picture>("pictures/ball");
  bundle->Unload(true);
  EXPECT_TRUE(hello->released());
  EXPECT_EQ(hello->text(), "");
  EXPECT_TRUE(hello->bytes().empty());
  EXPECT_TRUE(settings->released());
  EXPECT_TRUE(ball->released);
  EXPECT_EQ(ball->pixels, "");
}

// One manifest to be refused. `problem` is a piece of the warning expected for it, which ties the
// refusal to the right check and not to some other fault.
struct HostileCase {
  const char* what;
  std::vector<json> entries;
  size_t dataSize;
  const char* problem;
  json count = nullptr;  // null: the number of entries
};

TEST_F(AssetBundleTest, HostileManifestsAreRejectedAndNothingIsLoaded) {
  // The parameters are json values so that a case can pass the wrong kind, such as 7 for a path or
  // "4" for a size.
  auto entry = [](json path, json offset, json size) {
    return json{{"path", path}, {"type", "text"}, {"offset", offset}, {"size", size}};
  };
  // Ranges are half open within 4 data bytes. Offset 2 with size 4 would end at 6, past the end;
  // [0, 3) and [2, 4) share byte 2, an overlap. 4294967295 still fits 32 bits and fails on the
  // range, while 4294967296 does not fit and is refused as a number.
  const std::vector<HostileCase> cases = {
      {"absolute path", {entry("/etc/passwd", 0, 4)}, 4, "absolute"},
      {"parent segment", {entry("a/../../b", 0, 4)}, 4, "'..'"},
      {"leading parent", {entry("../b", 0, 4)}, 4, "'..'"},
      {"dot segment", {entry("./b", 0, 4)}, 4, "'.'"},
      {"backslash", {entry("a\\..\\b", 0, 4)}, 4, "backslash"},
      {"drive letter", {entry("C:/b", 0, 4)}, 4, "':'"},
      {"empty segment", {entry("a//b", 0, 4)}, 4, "empty segment"},
      {"empty path", {entry("", 0, 4)}, 4, "empty"},
      {"path not text", {entry(7, 0, 4)}, 4, "no path"},
      {"past the end", {entry("a", 2, 4)}, 4, "past the end"},
      {"huge size", {entry("a", 0, 4294967295ull)}, 4, "past the end"},
      {"out of 32 bits", {entry("a", 4294967296ull, 0)}, 4, "not a whole number"},
      {"negative offset", {entry("a", -1, 4)}, 4, "negative offset"},
      {"negative size", {entry("a", 0, -4)}, 4, "negative size"},
      {"fractional size", {entry("a", 0, 1.5)}, 4, "not a whole number"},
      {"size as text", {entry("a", 0, "4")}, 4, "not a whole number"},
      {"no offset", {json{{"path", "a"}, {"type", "text"}, {"size", 1}}}, 4, "no offset"},
      {"no type", {json{{"path", "a"}, {"offset", 0}, {"size", 1}}}, 4, "no type"},
      {"overlap", {entry("a", 0, 3), entry("b", 2, 2)}, 4, "overlap"},
      {"same range", {entry("a", 1, 2), entry("b", 1, 2)}, 4, "overlap"},
      {"repeated path", {entry("a", 0, 2), entry("a", 2, 2)}, 4, "repeats"},
      {"entry not object", {json("a")}, 4, "not an object"},
      {"count too high", {entry("a", 0, 4)}, 4, "count", 2},
      {"count too low", {entry("a", 0, 2), entry("b", 2, 2)}, 4, "count", 1},
      {"count negative", {entry("a", 0, 4)}, 4, "count", -1},
      {"count missing", {entry("a", 0, 4)}, 4, "count", "none"},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    json list = json::array();
    for (const json& e : c.entries) list.push_back(e);
    json manifest = json::object();
    manifest["entries"] = list;
    // A null count is replaced by the true one, so that only the entries are at fault; "none"
    // leaves the key out altogether.
    if (c.count.is_null())
      manifest["count"] = c.entries.size();
    else if (c.count != "none")
      manifest["count"] = c.count;
    const std::vector<uint8_t> data(c.dataSize, 'x');
    // Emptied for each case, so that the count of one and the first line below belong to this
    // manifest.
    log_.Clear();
    // Assemble packs the manifest as given, so paths that AddText would refuse still reach the
    // loader.
    EXPECT_EQ(
        AssetBundle::LoadFromMemory(engine(), BundleWriter::Assemble(manifest, data), "hostile"),
        nullptr);
    // An assertion, because the next check indexes the first warning and needs it to exist.
    ASSERT_EQ(log().Count(LogLevel::Warning, "Asset bundle hostile rejected"), 1);
    EXPECT_NE(log().Lines(LogLevel::Warning)[0].message.find(c.problem), std::string::npos)
        << log().Lines(LogLevel::Warning)[0].message;
  }
}

TEST_F(AssetBundleTest, AManifestThatIsNotAListOfEntriesIsRejected) {
  const std::vector<uint8_t> data(4, 'x');
  // In turn: an array in place of the object, an object without entries, and entries that are
  // text.
  for (const json& manifest : {json::array(), json{{"count", 0}}, json{{"entries", "a"}}}) {
    SCOPED_TRACE(manifest.dump());
    EXPECT_EQ(AssetBundle::LoadFromMemory(engine(), BundleWriter::Assemble(manifest, data)),
              nullptr);
  }
  // An empty bundle is fine.
  auto empty = AssetBundle::LoadFromMemory(engine(), BundleWriter().Finish());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->GetAllAssetNames().empty());
}

// The refusal must arrive through the request: it finishes with a null bundle and the reason in
// error(), and the warning is logged as in the direct load.
TEST_F(AssetBundleTest, AHostileBundleIsRejectedByTheAsynchronousLoadToo) {
  json manifest = json::object();
  manifest["count"] = 1;
  manifest["entries"] = json::array();
  manifest["entries"].push_back({{"path", "../x"}, {"type", "text"}, {"offset", 0}, {"size", 1}});
  auto request = AssetBundle::LoadFromMemoryAsync(
      engine(), BundleWriter::Assemble(manifest, Bytes("x")), "hostile");
  RunFrames(1);
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->bundle(), nullptr);
  EXPECT_NE(request->error().find(".."), std::string::npos) << request->error();
  EXPECT_EQ(log().Count(LogLevel::Warning, "rejected"), 1);
}

TEST_F(AssetBundleTest, ATruncatedOrCorruptedArchiveIsRejected) {
  const std::vector<uint8_t> archive = SampleBundle();
  // Tries each proper prefix, from no bytes up to one byte short of the whole.
  for (size_t length = 0; length < archive.size(); ++length) {
    std::vector<uint8_t> cut(archive.begin(), archive.begin() + static_cast<long>(length));
    EXPECT_EQ(AssetBundle::LoadFromMemory(engine(), std::move(cut)), nullptr)
        << "cut to " << length;
  }
  for (size_t at = 0; at < archive.size(); ++at) {
    // A fresh copy each time, so exactly one bit of one byte differs from the good archive.
    std::vector<uint8_t> bad = archive;
    bad[at] ^= 0x20;
    EXPECT_EQ(AssetBundle::LoadFromMemory(engine(), std::move(bad)), nullptr) << "byte " << at;
  }
  // One warning per refusal: an archive of n bytes gives n cuts and n flipped bytes, so 2n.
  EXPECT_EQ(log().Count(LogLevel::Warning, "rejected"), static_cast<int>(2 * archive.size()));
}

}  // namespace
