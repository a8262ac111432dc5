/*
 * Runs the asset bundle loader from end to end against a local HTTP server, temporary folders and
 * the engine's bundle cache. A typical test packs a bundle, serves or stores it, drives the
 * download routine by frames until it ends, and then asks the loader for the bundle and its
 * assets. The server's request counts tell a download from a load out of the table or the cache,
 * and the warnings in the log tell how a failed one ended. The loader is a component on an engine
 * object, so a test that destroys it has to run a frame and fetch the instance again before going
 * on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Scripts/Data/NetworkData.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/net/WebClient.h"
#include "engine/storage/AssetBundle.h"
#include "engine/storage/BundleCache.h"
#include "engine/storage/BundleFormat.h"
#include "engine/storage/DataAssetRegistry.h"
#include "engine/storage/StorageSystem.h"
#include "engine/storage/TextAsset.h"
#include "tests/engine/storage/StorageFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "toolkit/services/LoadAssetBundle.h"
#include "toolkit/services/TestAssetBundle.h"
#include "tools/bundle/BundlePacker.h"

namespace {

namespace fs = std::filesystem;
using com::varnel::data::NetworkData;
using DIvade::BundleRequestHandler;
using DIvade::LoadAssetBundle;
using engine::LogLevel;
using engine::TextAsset;
using testsupport::LoopbackHttpServer;
using Delivery = LoopbackHttpServer::Delivery;
using namespace std::chrono_literals;

// An empty component that lets a test start routines on an object other than the loader.
class Runner : public engine::Component {};

// Copies byte for byte, zero bytes included, because the server takes its bodies as strings.
std::string AsString(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

class LoadAssetBundleTest : public storagetest::StorageFixture {
 protected:
  LoadAssetBundleTest() {
    // Short bounds, so the faults that wait for a time-out end quickly.
    engine::WebRequestOptions bounds;
    // A reply that never comes ends after half a second. The body limit, 1u << 20, is 1,048,576
    // bytes, which the packed test bundles stay under and the decoded gzip body exceeds.
    bounds.timeout = 500ms;
    bounds.connectTimeout = 500ms;
    bounds.maxBodyBytes = 1u << 20;
    bounds.maxRedirects = 3;
    engine().AddSystem<engine::WebClient>(bounds);
    engine::StorageSystem::Of(engine());
    // Registers the type only when the engine has no name for it yet, so it is not registered a
    // second time. The bundle's settings file names this type.
    if (!engine::DataAssetRegistry::NameOf(engine(), typeid(NetworkData)))
      engine::DataAssetRegistry::Register<NetworkData>(engine(), "NetworkData");
    loader = &LoadAssetBundle::Instance();
  }

  // A folder of assets packed by the bundle tool: a text, a data asset and a plain JSON text.
  std::vector<uint8_t> PackedBundle(const std::string& greeting = "hello from the server") {
    // The counter gives each call a folder of its own, source-1, source-2 and so on, so a second
    // pack in one test does not pick up files of the first.
    const fs::path folder = temp() / ("source-" + std::to_string(++packs_));
    WriteFile(folder / "texts" / "greeting.txt", greeting);
    WriteFile(folder / "settings" / "NetworkData.json",
              R"({"type": "NetworkData", "requestTimeOut": 4, "internetCheckingUrl": "here"})");
    WriteFile(folder / "levels" / "one.json", R"([1, 2, 3])");
    const auto packed = bundletool::BundlePacker::PackFolder(folder);
    // A fatal assertion cannot be used in a function that returns a value, so a failed pack is
    // recorded here and an empty archive goes back to the caller.
    EXPECT_TRUE(packed) << packed.error();
    return packed ? packed->archive : std::vector<uint8_t>();
  }

  void ServeBundle(const std::string& target, const std::vector<uint8_t>& archive) {
    server.Serve(target, {200, AsString(archive), {{"Content-Type", "application/octet-stream"}}});
  }

  // Runs the download on the loader and frames until it ends. False if it did not end within
  // the bounds (a hang).
  bool Download(const std::string& url) {
    const engine::RoutineHandle routine = loader->StartRoutine(loader->downloadAssetBundle(url));
    // The wait is for the routine to end, not to succeed: a download that fails with a warning
    // also returns true. Callers therefore check getAssetBundle to learn whether a bundle was
    // stored.
    const bool ended = DriveUntil([&] { return !engine().scheduler().IsRunning(routine); });
    // After a hang the captured lines are turned into failures, so the report shows how far the
    // routine came.
    if (!ended)
      for (const auto& line : log_.Lines()) ADD_FAILURE() << line.message;
    return ended;
  }

  std::string Greeting(const LoadAssetBundle::BundlePtr& bundle) {
    auto text = loader->loadAsset<TextAsset>("texts/greeting", bundle);
    return text ? text->text() : "<none>";
  }

  engine::BundleCache& cache() { return engine::StorageSystem::Of(engine()).bundleCache(); }

  LoopbackHttpServer server;
  // Points at an engine object that the fixture does not own. After a test destroys that object,
  // the pointer has to be set again before Download or Greeting is used.
  LoadAssetBundle* loader = nullptr;

 private:
  int packs_ = 0;
};

TEST_F(LoadAssetBundleTest, VersionIsTheNumberAfterTheFirstVerOfTheAddress) {
  struct Case {
    const char* url;
    int version;
    const char* warning;  // empty: none
  };
  // The number is the text between the first "ver", in either case, and the next "/": "ver12/"
  // gives 12, and "Ver 5 /" gives 5 with its spaces dropped. Every failing case returns 0, so only
  // the warning sets a bad address apart from a version that really is 0. The value 99999999999
  // fails because a 32-bit integer ends at 2147483647.
  const Case cases[] = {
      {"http://h/bundles/ver12/ui.bundle", 12, ""},
      {"http://h/bundles/VER7/ui", 7, ""},
      {"http://h/Ver 5 /ui", 5, ""},
      {"http://h/ver-2/ui", -2, ""},
      {"http://h/bundles/ui", 0, "ver Key not find in url :- http://h/bundles/ui"},
      {"http://h/bundles/ver12", 0, "/ Key not find in url :- http://h/bundles/ver12"},
      {"http://h/ver/ui", 0, "Version number is not present http://h/ver/ui"},
      // The first "ver" counts, even inside a host name.
      {"http://myserver.test/ver3/ui", 0, "Version Number error '.test' is not a decimal integer"},
      {"http://h/ver99999999999/ui", 0,
       "Version Number error '99999999999' is outside the 32-bit integer range"},
      {"http://h/ver1x/ui", 0, "Version Number error '1x' is not a decimal integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    log_.Clear();
    EXPECT_EQ(loader->getVersion(c.url), c.version);
    // Looks at the first character: for "" that is the terminating zero, which counts as false and
    // means that no warning is expected.
    if (*c.warning) {
      ASSERT_EQ(log_.Lines(LogLevel::Warning).size(), 1u);
      EXPECT_EQ(log_.Lines(LogLevel::Warning)[0].message, c.warning);
    } else {
      EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
    }
  }
}

TEST_F(LoadAssetBundleTest, RemoteBundleDownloadsOnceAndThenComesFromTheCache) {
  const std::string target = "/bundles/ver3/ui.bundle";
  ServeBundle(target, PackedBundle());
  // The "ver3" in this address is where the version comes from, so IsCached and Unload below have
  // to be given 3.
  const std::string url = server.Url(target);

  ASSERT_TRUE(Download(url));
  EXPECT_EQ(server.RequestCount(target), 1);
  EXPECT_EQ(server.LastHeader(target, "Accept"), "application/octet-stream");
  LoadAssetBundle::BundlePtr bundle = loader->getAssetBundle(url);
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(loader->bundleCount(), 1u);
  EXPECT_EQ(Greeting(bundle), "hello from the server");
  auto settings = loader->loadAsset<NetworkData>("settings/NetworkData", bundle);
  ASSERT_NE(settings, nullptr);
  // Both values come from the packed NetworkData.json, so they show that the data asset was filled
  // from the bundle and did not keep its defaults.
  EXPECT_EQ(settings->requestTimeOut, 4);
  EXPECT_EQ(settings->internetCheckingUrl, "here");
  EXPECT_TRUE(cache().IsCached(url, 3));

  // In the table: no download, no request.
  ASSERT_TRUE(Download(url));
  // The count is a running total for the target, so a total that is still 1 means that the second
  // Download sent nothing.
  EXPECT_EQ(server.RequestCount(target), 1);

  // Unloaded with its assets, then loaded again: from the cache, still no request.
  auto taken = loader->loadAsset<TextAsset>("texts/greeting", bundle);
  // The last argument asks for the assets already taken from the bundle to be released too, which
  // is why the text still held by the test reports released() afterwards. Address and version
  // together name the entry.
  loader->Unload(url, 3, true);
  EXPECT_EQ(loader->getAssetBundle(url), nullptr);
  EXPECT_TRUE(taken->released());
  ASSERT_TRUE(Download(url));
  EXPECT_EQ(server.RequestCount(target), 1);
  EXPECT_EQ(Greeting(loader->getAssetBundle(url)), "hello from the server");

  // A new version is a new address and downloads.
  const std::string next = "/bundles/ver4/ui.bundle";
  ServeBundle(next, PackedBundle("version four"));
  ASSERT_TRUE(Download(server.Url(next)));
  EXPECT_EQ(server.RequestCount(next), 1);
  EXPECT_EQ(Greeting(loader->getAssetBundle(server.Url(next))), "version four");
  // The reloaded version 3 and the new version 4 stand side by side; loading a newer version does
  // not push out the older one.
  EXPECT_EQ(loader->bundleCount(), 2u);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

TEST_F(LoadAssetBundleTest, ARemoteAddressWithoutAVersionIsFetchedAtVersionZero) {
  const std::string target = "/bundles/plain.bundle";
  ServeBundle(target, PackedBundle());
  const std::string url = server.Url(target);
  ASSERT_TRUE(Download(url));
  // The missing version is only warned about: the download goes on with 0, and that 0 is then part
  // of the entry's key in the table and in the cache.
  EXPECT_EQ(log_.Count(LogLevel::Warning, "ver Key not find in url :- " + url), 1);
  EXPECT_EQ(Greeting(loader->getAssetBundle(url)), "hello from the server");
  EXPECT_TRUE(cache().IsCached(url, 0));
  loader->Unload(url, 0, false);
  EXPECT_EQ(loader->getAssetBundle(url), nullptr) << "stored under version 0";
  ASSERT_TRUE(Download(url));
  EXPECT_EQ(server.RequestCount(target), 1) << "the second load came from the cache";
}

TEST_F(LoadAssetBundleTest, AssetsComeOutAtOnceOrOverFrames) {
  const std::string target = "/ver1/assets.bundle";
  ServeBundle(target, PackedBundle());
  ASSERT_TRUE(Download(server.Url(target)));
  LoadAssetBundle::BundlePtr bundle = loader->getAssetBundle(server.Url(target));
  ASSERT_NE(bundle, nullptr);

  auto& runner = engine().CreateObject("Runner").AddComponent<Runner>();
  // A routine cannot hand back a value, so the frame-by-frame form of loadAsset puts its result in
  // this handler. It is shared, so the routine and the test can both hold it while frames run.
  auto handler = std::make_shared<BundleRequestHandler>();
  const engine::RoutineHandle routine =
      runner.StartRoutine(LoadAssetBundle::loadAsset<TextAsset>("levels/one", bundle, handler));
  EXPECT_EQ(handler->bundleObj, nullptr) << "the load ends in a later frame";
  ASSERT_TRUE(DriveUntil([&] { return !engine().scheduler().IsRunning(routine); }));
  ASSERT_NE(handler->as<TextAsset>(), nullptr);
  EXPECT_EQ(handler->as<TextAsset>()->text(), "[1, 2, 3]");
  // Emptied before it is used again; otherwise the text of this load could still be there when the
  // missing asset is checked.
  handler->clear();
  EXPECT_EQ(handler->bundleObj, nullptr);

  // An asset the bundle lacks: none, quietly; no bundle: the warning, in both forms.
  const engine::RoutineHandle missing =
      runner.StartRoutine(LoadAssetBundle::loadAsset<TextAsset>("no/such", bundle, handler));
  ASSERT_TRUE(DriveUntil([&] { return !engine().scheduler().IsRunning(missing); }));
  EXPECT_EQ(handler->bundleObj, nullptr);
  EXPECT_EQ(loader->loadAsset<TextAsset>("no/such", bundle), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);

  EXPECT_EQ(loader->loadAsset<TextAsset>("texts/greeting", nullptr), nullptr);
  runner.StartRoutine(LoadAssetBundle::loadAsset<TextAsset>("texts/greeting", nullptr, handler));
  // One warning comes from the direct call and one from the routine. No frame has run since the
  // routine was started, so it has to notice the null bundle in its first step.
  EXPECT_EQ(log_.Count(LogLevel::Warning, "AssetBundle Is Null"), 2);
  EXPECT_EQ(handler->bundleObj, nullptr);
}

TEST_F(LoadAssetBundleTest, TwoDownloadsOfOneBundleAtOnceMakeOneRequestAndOneEntry) {
  const std::string target = "/ver2/shared.bundle";
  ServeBundle(target, PackedBundle());
  const std::string url = server.Url(target);
  auto& runner = engine().CreateObject("Runner").AddComponent<Runner>();
  const engine::RoutineHandle first = loader->StartRoutine(loader->downloadAssetBundle(url));
  // No frame runs between the two starts, so the second cannot count on finding a stored bundle.
  // It also has a different owner, so the sharing has to happen in the loader and not in the
  // component that runs the routine.
  const engine::RoutineHandle second = runner.StartRoutine(loader->downloadAssetBundle(url));
  // Waits for both routines, as either may end later than the other.
  ASSERT_TRUE(DriveUntil([&] {
    return !engine().scheduler().IsRunning(first) && !engine().scheduler().IsRunning(second);
  }));
  EXPECT_EQ(server.RequestCount(target), 1);
  EXPECT_EQ(loader->bundleCount(), 1u);
  EXPECT_NE(loader->getAssetBundle(url), nullptr);
}

TEST_F(LoadAssetBundleTest, AStoppedDownloadLeavesNothingBehindAndALaterOneStartsAfresh) {
  const std::string target = "/ver2/slow.bundle";
  server.Serve(target, {200, "", {}, Delivery::Silent});
  const std::string url = server.Url(target);
  const engine::RoutineHandle routine = loader->StartRoutine(loader->downloadAssetBundle(url));
  // The request has to reach the server before the routine is stopped; otherwise the total of 2
  // below would not be certain.
  ASSERT_TRUE(DriveUntil([&] { return server.RequestCount(target) == 1; }));
  loader->StopRoutine(routine);

  // Serving the same target again replaces the silent reply, so the second attempt can succeed.
  ServeBundle(target, PackedBundle());
  ASSERT_TRUE(Download(url));
  // One request belongs to the stopped download and one to the new one, which shows that the later
  // call did not wait on the abandoned transfer.
  EXPECT_EQ(server.RequestCount(target), 2);
  EXPECT_NE(loader->getAssetBundle(url), nullptr);

  // One still waiting when the engine shuts down goes with it.
  server.Serve("/ver2/never.bundle", {200, "", {}, Delivery::Silent});
  loader->StartRoutine(loader->downloadAssetBundle(server.Url("/ver2/never.bundle")));
  // The test ends as soon as the request has arrived, so the fixture is torn down with the
  // download still open.
  ASSERT_TRUE(DriveUntil([&] { return server.RequestCount("/ver2/never.bundle") == 1; }));
}

TEST_F(LoadAssetBundleTest, NetworkFaultsEndWithTheWarningAndLeaveNothingStored) {
  // A port nothing listens on: a server that was started and stopped.
  std::string refusedUrl;
  {
    // The inner scope ends the server, while the string outside keeps its address and port.
    LoopbackHttpServer gone;
    refusedUrl = gone.Url("/ver1/down.bundle");
  }
  std::vector<uint8_t> badChecksum = PackedBundle();
  // XOR with a value other than zero changes the byte whatever it was, and the length stays the
  // same, so the damage lies in the content alone.
  badChecksum.back() ^= 0x5A;
  const std::vector<uint8_t> good = PackedBundle();

  server.Serve("/ver1/silent.bundle", {200, "", {}, Delivery::Silent});
  server.Serve("/ver1/missing.bundle", {404, "not here"});
  server.Serve("/ver1/broken.bundle", {500, "server fault"});
  server.Serve("/ver1/short.bundle", {200, AsString(good), {}, Delivery::Truncated, 64});
  server.Serve("/ver1/long.bundle", {200, AsString(good), {}, Delivery::Overlong, 0, 64});
  server.ServeText("/ver1/text.bundle", "just some text, not a bundle");
  server.Serve("/ver1/checksum.bundle", {200, AsString(badChecksum)});
  // The two addresses point at each other, so only the limit of three redirects ends the chain: a
  // to b, b to a and a to b are followed, and the next one is refused.
  server.ServeRedirect("/ver1/loop-a.bundle", server.Url("/ver1/loop-b.bundle"));
  server.ServeRedirect("/ver1/loop-b.bundle", server.Url("/ver1/loop-a.bundle"));
  server.ServeRedirect("/ver1/elsewhere.bundle", "file:///etc/passwd");
  server.ServeRedirect("/ver1/ftp.bundle", "ftp://127.0.0.1/bundle");
  // 8 MiB of zeros are a few KiB compressed; decoded they pass the 1 MiB limit.
  server.Serve(
      "/ver1/bomb.bundle",
      {200, LoopbackHttpServer::Gzip(std::string(8u << 20, '\0')), {{"Content-Encoding", "gzip"}}});

  struct Case {
    std::string url;
    const char* error;  // part of the download's error text; null: a body that is no bundle
  };
  // Null marks the replies that fail only when their body is read as a bundle: one with extra
  // bytes, one of plain text and one with a changed last byte. The others fail in the download
  // itself and carry its error text.
  const Case cases[] = {
      {refusedUrl, "Failed to connect"},
      {server.Url("/ver1/silent.bundle"), "timed out"},
      {server.Url("/ver1/missing.bundle"), "HTTP error 404"},
      {server.Url("/ver1/broken.bundle"), "HTTP error 500"},
      {server.Url("/ver1/short.bundle"), "transfer closed"},
      {server.Url("/ver1/long.bundle"), nullptr},
      {server.Url("/ver1/text.bundle"), nullptr},
      {server.Url("/ver1/checksum.bundle"), nullptr},
      {server.Url("/ver1/loop-a.bundle"), "too many redirects"},
      {server.Url("/ver1/elsewhere.bundle"), "only http and https"},
      {server.Url("/ver1/ftp.bundle"), "only http and https"},
      {server.Url("/ver1/bomb.bundle"), "larger than the limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    log_.Clear();
    ASSERT_TRUE(Download(c.url)) << "the download did not end";
    // A failed download reads "AssetBundle WWW error : ", the error, then " Path : " and the
    // address. For a body that is no bundle the prefix is already the whole expected text, so the
    // suffix is empty and ends_with accepts it.
    const std::string prefix =
        c.error ? "AssetBundle WWW error : " : "WWW Asset Bundle  is null & url is : " + c.url;
    const std::string suffix = c.error ? " Path : " + c.url : "";
    const auto warnings = log_.Lines(LogLevel::Warning);
    // Searches all the warnings, because other parts may warn as well and the report need not come
    // first.
    const auto report = std::find_if(warnings.begin(), warnings.end(), [&](const auto& line) {
      return line.message.starts_with(prefix) && line.message.ends_with(suffix);
    });
    ASSERT_NE(report, warnings.end()) << (warnings.empty() ? "no warning" : warnings[0].message);
    if (c.error) {
      EXPECT_NE(report->message.find(c.error), std::string::npos) << report->message;
    }
    // Counts both forms of the report together, so a fault reported twice, or once in each form,
    // fails the case.
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const auto& line) {
                              return line.message.starts_with("AssetBundle WWW error") ||
                                     line.message.starts_with("WWW Asset Bundle");
                            }),
              1);
    EXPECT_EQ(loader->getAssetBundle(c.url), nullptr);
    // One loader serves all the cases, so a count of 0 also shows that none of the earlier faults
    // left an entry.
    EXPECT_EQ(loader->bundleCount(), 0u);
    // Version 1 fits every case, since each address has "/ver1/" in its path. The file is checked
    // as well, so a partly written entry would also be noticed.
    EXPECT_FALSE(cache().IsCached(c.url, 1));
    EXPECT_FALSE(fs::exists(cache().FileFor(c.url)));
  }
}

TEST_F(LoadAssetBundleTest, WithoutAUsableCacheFolderBundlesStillLoadButAreNotKept) {
  // A file where the cache's folder should be: the folder cannot be made.
  WriteFile(temp() / "data" / "BundleCache", "in the way");
  const std::string target = "/ver5/uncached.bundle";
  ServeBundle(target, PackedBundle());
  const std::string url = server.Url(target);

  ASSERT_TRUE(Download(url));
  EXPECT_EQ(log_.Count(LogLevel::Warning, "AssetBundle cache is not usable"), 1);
  EXPECT_EQ(Greeting(loader->getAssetBundle(url)), "hello from the server");
  // Takes the bundle out of the table, the one place that could still answer the next Download
  // without a request.
  loader->Unload(url, 5, false);
  ASSERT_TRUE(Download(url));
  EXPECT_EQ(server.RequestCount(target), 2) << "nothing was cached, so it downloads again";
  EXPECT_NE(loader->getAssetBundle(url), nullptr);
}

TEST_F(LoadAssetBundleTest, ATruncatedCacheEntryIsFetchedAgainNotServed) {
  const std::string target = "/ver6/cached.bundle";
  ServeBundle(target, PackedBundle());
  const std::string url = server.Url(target);
  ASSERT_TRUE(Download(url));
  const fs::path file = cache().FileFor(url);
  ASSERT_TRUE(fs::exists(file));

  // A crash in an earlier run left half the entry; a new loader starts with an empty table.
  fs::resize_file(file, fs::file_size(file) / 2);
  // The frame lets the destruction go through before Instance() is asked again. The old pointer
  // must not be used after that, so the member is replaced at once.
  engine().Destroy(loader->gameObject());
  RunFrames(1);
  loader = &LoadAssetBundle::Instance();
  EXPECT_EQ(loader->bundleCount(), 0u);

  ASSERT_TRUE(Download(url));
  // The first download and the repeat make 2. A total of 1 would mean that the shortened file had
  // been accepted.
  EXPECT_EQ(server.RequestCount(target), 2);
  EXPECT_EQ(log_.Count(LogLevel::Warning, "it will be downloaded again"), 1);
  EXPECT_EQ(Greeting(loader->getAssetBundle(url)), "hello from the server");
  EXPECT_TRUE(cache().IsCached(url, 6)) << "the good download replaced the broken entry";
}

TEST_F(LoadAssetBundleTest, StoredBundleLoadsFromATextAssetUnderThePlatformFolder) {
  // The loader puts "IOS/" in front of the path, and the extension is not part of it, so
  // "bundles/local" finds this file.
  WriteFile(resources() / "IOS" / "bundles" / "local.bytes", AsString(PackedBundle("stored")));
  WriteFile(resources() / "IOS" / "bundles" / "junk.txt", "not a bundle");

  ASSERT_TRUE(Download("bundles/local"));
  LoadAssetBundle::BundlePtr bundle = loader->getAssetBundle("bundles/local");
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(Greeting(bundle), "stored");
  EXPECT_EQ(server.TotalRequests(), 0);

  // The two failures differ: "none" has no file at all, while "junk" has one whose text is not a
  // bundle. Each has its own warning, and both routines still end normally.
  ASSERT_TRUE(Download("bundles/none"));
  ASSERT_TRUE(Download("bundles/junk"));
  EXPECT_EQ(log_.Count(LogLevel::Warning,
                       "Loading Asset Bundle Text through Resources is null & path is : "
                       "IOS/bundles/none"),
            1);
  EXPECT_EQ(
      log_.Count(LogLevel::Warning,
                 "Loading Asset Bundle through Resources is null & path is : IOS/bundles/junk"),
      1);
  EXPECT_EQ(loader->bundleCount(), 1u);

  // Key "bundles/local0": version 0, nothing else.
  loader->Unload("bundles/local", 1, false);
  // Version 1 would be the key "bundles/local1", which no entry has, so the bundle stays.
  EXPECT_NE(loader->getAssetBundle("bundles/local"), nullptr);
  loader->Unload("bundles/local", 0, false);
  EXPECT_EQ(loader->getAssetBundle("bundles/local"), nullptr);
  EXPECT_EQ(loader->bundleCount(), 0u);
}

TEST_F(LoadAssetBundleTest, ResourceAssetsByProjectPath) {
  WriteFile(resources() / "Models" / "Box.txt", "a box");
  // The leading "Assets/" and the extension are cut off, leaving "Models/Box". That finds Box.txt
  // although the project path says .fbx.
  auto box = loader->getResourceAsset<TextAsset>("Assets/Models/Box.fbx");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "a box");
  // Only the last extension goes, and a dot in a folder name does not count: "a.b/Box.tar.gz"
  // becomes "a.b/Box.tar".
  EXPECT_EQ(LoadAssetBundle::ResourcePathOf("Assets/a.b/Box.tar.gz"), "a.b/Box.tar");

  // The first lacks an extension, the second lacks the folder as well, and the last is empty. Each
  // gives null and one warning.
  for (const char* bad : {"Assets/Models/Box", "Box", ""}) {
    SCOPED_TRACE(bad);
    log_.Clear();
    EXPECT_EQ(loader->getResourceAsset<TextAsset>(bad), nullptr);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "Asset path needs the form"), 1);
  }
}

TEST_F(LoadAssetBundleTest, TheLoaderSurvivesSceneLoadsAndItsTableGoesWithIt) {
  EXPECT_EQ(&LoadAssetBundle::Instance(), loader);
  EXPECT_EQ(loader->gameObject().name, "LoadAssetBundle");
  WriteFile(resources() / "IOS" / "kept.bytes", AsString(PackedBundle()));
  ASSERT_TRUE(Download("kept"));

  // The new scene is empty, so a loader found afterwards must have been carried over from before
  // the load.
  BuildScene([](engine::Engine&, engine::Scene&) {}, "Another");
  RunFrames(1);
  EXPECT_EQ(&LoadAssetBundle::Instance(), loader);
  EXPECT_NE(loader->getAssetBundle("kept"), nullptr);

  loader->Unload("not/there", 0, true);  // nothing
  EXPECT_EQ(loader->bundleCount(), 1u);

  engine().Destroy(loader->gameObject());
  RunFrames(1);
  LoadAssetBundle& fresh = LoadAssetBundle::Instance();
  // The table belongs to the loader object. The stored file is still on disk, but a new loader
  // knows nothing of it until a download is asked for.
  EXPECT_EQ(fresh.bundleCount(), 0u);
  EXPECT_EQ(fresh.getAssetBundle("kept"), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

TEST_F(LoadAssetBundleTest, ALoaderPlacedInASceneIsTheOneInstanceReturns) {
  // The fixture has already made a loader, which has to be gone before the scene brings its own;
  // otherwise there would be two.
  engine().Destroy(loader->gameObject());
  RunFrames(1);
  LoadAssetBundle* placed = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    placed = &e.CreateObject("Placed").AddComponent<LoadAssetBundle>();
  });
  RunFrames(1);
  EXPECT_EQ(&LoadAssetBundle::Instance(), placed);
  RunFrames(1);
  // Counted after one more frame, so a second loader made by the Instance() call above would show
  // up here.
  EXPECT_EQ(engine().FindObjectsOfType<LoadAssetBundle>().size(), 1u);
}

TEST_F(LoadAssetBundleTest, TheTryOutComponentRunsAndAnswersItsOperationByName) {
  auto& tryOut = engine().CreateObject("Try").AddComponent<DIvade::TestAssetBundle>();
  RunFrames(2);
  // The operation is looked up by its text name, and true means that it was found. The table and
  // the log both stay empty afterwards.
  EXPECT_TRUE(tryOut.CallOperation("loadAssetBundle"));
  EXPECT_EQ(loader->bundleCount(), 0u);
  EXPECT_EQ(log_.Lines().size(), 0u);
}

}  // namespace
