/*
 * Tests the cache that keeps downloaded bundles on disk, with a fake fetcher standing in for the
 * network. A load asks the cache for an address and a version, frames are run until the download
 * object is done, and the test then looks at the bundle's text, at whether it came from the cache
 * and at how many fetches were made. The fetch counts are the main proof of a hit or a miss.
 * Several tests open a second cache over the same folder to act out a restart, so what they check
 * must have survived on disk.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/AssetBundle.h"
#include "engine/storage/BundleCache.h"
#include "engine/storage/BundleFetcher.h"
#include "engine/storage/BundleWriter.h"
#include "engine/storage/StorageSystem.h"
#include "engine/storage/TextAsset.h"
#include "tests/engine/storage/StorageFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::BundleCache;
using engine::BundleDownload;
using engine::LogLevel;
using engine::TextAsset;

// Answers from a table, after a set number of polls, and counts what was asked for.
class FakeFetcher final : public engine::BundleFetcher {
 public:
  struct Answer {
    std::vector<uint8_t> body;
    std::string error;
  };
  std::map<std::string, Answer> answers;
  std::map<std::string, int> fetches;
  int pollsUntilDone = 3;

  // Counts the request before looking it up, so failed fetches count too. An address without an
  // entry gets an error answer. The handle takes its own copy, so changing the table later does
  // not alter a download already under way.
  std::unique_ptr<engine::FetchHandle> Fetch(const std::string& url) override {
    ++fetches[url];
    auto it = answers.find(url);
    Answer answer = it != answers.end() ? it->second : Answer{{}, "HTTP 404 for " + url};
    return std::make_unique<Handle>(std::move(answer), pollsUntilDone);
  }

 private:
  class Handle final : public engine::FetchHandle {
   public:
    Handle(Answer answer, int polls) : answer_(std::move(answer)), polls_(polls) {}
    // Counts down on each poll: with 3 polls it answers false at 2 and 1, then true at 0 and
    // below. The interface makes this method const, hence the mutable counter.
    bool isDone() const override { return --polls_ <= 0; }
    std::string error() const override { return answer_.error; }
    const std::vector<uint8_t>& body() const override { return answer_.body; }

   private:
    Answer answer_;
    mutable int polls_;
  };
};

std::vector<uint8_t> BundleWithText(const std::string& text) {
  engine::BundleWriter writer;
  writer.AddText("message", text);
  return writer.Finish();
}

class BundleCacheTest : public storagetest::StorageFixture {
 protected:
  BundleCacheTest() : fetcher(std::make_shared<FakeFetcher>()) {}

  fs::path folder() const { return temp() / "data" / "BundleCache"; }

  // Runs frames until `download` is done; the frame count, or -1 if it never finishes.
  int RunUntilDone(const std::shared_ptr<BundleDownload>& download) {
    // Asks before running a frame, so a download that is already done returns 0. Callers that
    // ignore the result rely on their later checks to notice a download that did not finish.
    for (int frames = 0; frames < 100; ++frames) {
      if (download->isDone()) return frames;
      RunFrames(1);
    }
    return -1;
  }

  // Failures come back as marked text instead of a null, so a failed comparison prints the
  // download's error.
  std::string MessageOf(const std::shared_ptr<BundleDownload>& download) {
    if (!download->bundle()) return "<no bundle: " + download->error() + ">";
    auto text = download->bundle()->LoadAsset<TextAsset>("message");
    return text ? text->text() : "<no message>";
  }

  int CachedFiles() const {
    int count = 0;
    // With an error code, a folder that does not exist gives an empty iteration and a count of 0
    // instead of an exception.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder(), error))
      count += entry.path().extension() == ".bundle";
    return count;
  }

  std::shared_ptr<FakeFetcher> fetcher;
  const std::string url = "https://cdn.example.test/bundles/ver3/ui";
};

TEST_F(BundleCacheTest, ABundleCachedAtAVersionIsNotDownloadedAgain) {
  fetcher->answers[url] = {BundleWithText("first"), ""};
  BundleCache cache(engine(), folder(), fetcher);
  ASSERT_TRUE(cache.ready());

  auto download = cache.LoadFromCacheOrDownload(url, 3);
  // The fake needs three polls, so a real download cannot be done within the first frame.
  EXPECT_GT(RunUntilDone(download), 1) << "a download takes frames";
  EXPECT_EQ(MessageOf(download), "first");
  EXPECT_FALSE(download->fromCache());
  EXPECT_TRUE(cache.IsCached(url, 3));

  auto again = cache.LoadFromCacheOrDownload(url, 3);
  RunUntilDone(again);
  EXPECT_EQ(MessageOf(again), "first");
  EXPECT_TRUE(again->fromCache());

  // A new cache over the same folder (the game started again) still has it.
  BundleCache restarted(engine(), folder(), fetcher);
  auto afterRestart = restarted.LoadFromCacheOrDownload(url, 3);
  RunUntilDone(afterRestart);
  EXPECT_EQ(MessageOf(afterRestart), "first");
  // One fetch for three loads through two cache objects, so the last two were served from disk.
  EXPECT_EQ(fetcher->fetches[url], 1);
}

TEST_F(BundleCacheTest, ANewVersionDownloadsAgainAndReplacesTheOld) {
  BundleCache cache(engine(), folder(), fetcher);
  fetcher->answers[url] = {BundleWithText("version 3"), ""};
  RunUntilDone(cache.LoadFromCacheOrDownload(url, 3));
  fetcher->answers[url] = {BundleWithText("version 4"), ""};

  auto newer = cache.LoadFromCacheOrDownload(url, 4);
  RunUntilDone(newer);
  EXPECT_EQ(MessageOf(newer), "version 4");
  EXPECT_EQ(fetcher->fetches[url], 2);
  EXPECT_TRUE(cache.IsCached(url, 4));
  // A bundle has one file, so storing version 4 takes the place of version 3.
  EXPECT_FALSE(cache.IsCached(url, 3));
  EXPECT_EQ(CachedFiles(), 1);

  // The old version was replaced, so asking for it downloads once more.
  RunUntilDone(cache.LoadFromCacheOrDownload(url, 3));
  EXPECT_EQ(fetcher->fetches[url], 3);
}

TEST_F(BundleCacheTest, CacheFileNamesAreAHashNeverTheAddress) {
  const std::vector<std::string> urls = {
      "https://host.test/../../../../etc/passwd",
      "https://host.test/a/b?x=/../..\\y&z=%2e%2e",
      "/absolute/path/ver1/",
      "",
  };
  BundleCache cache(engine(), folder(), fetcher);
  for (const std::string& address : urls) {
    SCOPED_TRACE(address);
    fetcher->answers[address] = {BundleWithText(address), ""};
    const fs::path file = cache.FileFor(address);
    EXPECT_EQ(file.parent_path(), folder());
    const std::string name = file.filename().string();
    // 16 digits and the 7 characters of ".bundle" make 23.
    EXPECT_EQ(name.size(), 16u + 7u) << name;
    EXPECT_EQ(name.substr(16), ".bundle") << name;
    // The first character outside the lowercase hex digits must be the dot at index 16, which
    // proves the 16 before it are hex digits.
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), 16u) << name;
    auto download = cache.LoadFromCacheOrDownload(address, 1);
    RunUntilDone(download);
    EXPECT_EQ(MessageOf(download), address);
    EXPECT_TRUE(fs::exists(file));
  }
  // One file per address also shows that the four names differ, the empty address included.
  EXPECT_EQ(CachedFiles(), static_cast<int>(urls.size()));
  // Everything written is inside the cache folder.
  int written = 0;
  // Searches from the fixture's temporary folder, above the cache folder, so a file written beside
  // the cache would raise the count.
  for (const auto& entry : fs::recursive_directory_iterator(temp()))
    written += entry.is_regular_file();
  EXPECT_EQ(written, static_cast<int>(urls.size()));
}

TEST_F(BundleCacheTest, FailedDownloadsAreReportedAndNotCached) {
  BundleCache cache(engine(), folder(), fetcher);
  const std::string missing = "https://host.test/ver1/missing";
  auto notFound = cache.LoadFromCacheOrDownload(missing, 1);
  RunUntilDone(notFound);
  EXPECT_EQ(notFound->bundle(), nullptr);
  EXPECT_NE(notFound->error().find("HTTP 404"), std::string::npos) << notFound->error();

  const std::string garbage = "https://host.test/ver1/garbage";
  // The fetch itself succeeds here, with an empty error; it is the body that fails to load as a
  // bundle.
  fetcher->answers[garbage] = {{'n', 'o', 't', ' ', 'a', ' ', 'b', 'u', 'n', 'd', 'l', 'e'}, ""};
  auto invalid = cache.LoadFromCacheOrDownload(garbage, 1);
  RunUntilDone(invalid);
  EXPECT_EQ(invalid->bundle(), nullptr);
  EXPECT_NE(invalid->error().find("valid bundle"), std::string::npos) << invalid->error();
  EXPECT_EQ(log().Count(LogLevel::Warning, "rejected"), 1);

  EXPECT_EQ(CachedFiles(), 0);
  RunUntilDone(cache.LoadFromCacheOrDownload(garbage, 1));
  // The second fetch shows that the refused body was not stored and that the failure was not
  // remembered.
  EXPECT_EQ(fetcher->fetches[garbage], 2);
}

TEST_F(BundleCacheTest, ADamagedCacheFileIsDownloadedAgain) {
  BundleCache cache(engine(), folder(), fetcher);
  fetcher->answers[url] = {BundleWithText("good"), ""};
  RunUntilDone(cache.LoadFromCacheOrDownload(url, 3));
  const fs::path file = cache.FileFor(url);
  std::string contents = ReadFile(file);
  // Flips one bit in the middle of the file and leaves its length as it was.
  contents[contents.size() / 2] ^= 0x10;
  WriteFile(file, contents);

  auto download = cache.LoadFromCacheOrDownload(url, 3);
  RunUntilDone(download);
  EXPECT_EQ(MessageOf(download), "good");
  EXPECT_FALSE(download->fromCache());
  // The damaged file costs one warning and one more fetch, not a failed load, and the fresh copy
  // counts as cached again.
  EXPECT_EQ(fetcher->fetches[url], 2);
  EXPECT_EQ(log().Count(LogLevel::Warning, "cannot be read"), 1);
  EXPECT_TRUE(cache.IsCached(url, 3));
}

TEST_F(BundleCacheTest, WithoutAUsableFolderEveryLoadDownloads) {
  // A plain file sits where the cache folder's parent should be, so the folder cannot be created.
  WriteFile(temp() / "blocked", "a file, not a folder");
  BundleCache cache(engine(), temp() / "blocked" / "BundleCache", fetcher);
  EXPECT_FALSE(cache.ready());
  fetcher->answers[url] = {BundleWithText("uncached"), ""};
  auto first = cache.LoadFromCacheOrDownload(url, 3);
  RunUntilDone(first);
  EXPECT_EQ(MessageOf(first), "uncached");
  RunUntilDone(cache.LoadFromCacheOrDownload(url, 3));
  EXPECT_EQ(fetcher->fetches[url], 2);
  // Said once, not on every load.
  EXPECT_EQ(log().Count(LogLevel::Warning), 1);
  // Together with the total above, this shows that the single warning is the one about the folder.
  EXPECT_EQ(log().Count(LogLevel::Warning, "bundles are downloaded every time"), 1);
}

TEST_F(BundleCacheTest, LeftoversOfAnInterruptedSaveAreRemovedAndOthersKept) {
  fetcher->answers[url] = {BundleWithText("kept"), ""};
  {
    BundleCache cache(engine(), folder(), fetcher);
    RunUntilDone(cache.LoadFromCacheOrDownload(url, 3));
  }
  // This short-lived cache only works out the file name. It has to be gone before the leftovers
  // are written, because opening a cache is what removes them.
  const fs::path cached = BundleCache(engine(), folder()).FileFor(url);
  // Both names have the form of a dot, a file name and a ".tmp-" ending. Only the one built around
  // a cache file's name may be deleted.
  const fs::path leftover = folder() / ("." + cached.filename().string() + ".tmp-Ab12Cd");
  const fs::path foreign = folder() / ".notes.txt.tmp-Ab12Cd";  // not a cache file's
  WriteFile(leftover, "KBRC half a bundle");
  WriteFile(foreign, "someone else's");

  BundleCache cache(engine(), folder(), fetcher);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(foreign));
  auto download = cache.LoadFromCacheOrDownload(url, 3);
  RunUntilDone(download);
  EXPECT_TRUE(download->fromCache());
  EXPECT_EQ(MessageOf(download), "kept");
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(BundleCacheTest, WithoutAFetcherADownloadFails) {
  BundleCache cache(engine(), folder());
  auto download = cache.LoadFromCacheOrDownload(url, 3);
  RunUntilDone(download);
  // Without a fetcher the request must still finish, with an error, so that a caller waiting on it
  // is not stuck.
  EXPECT_TRUE(download->isDone());
  EXPECT_EQ(download->bundle(), nullptr);
  EXPECT_NE(download->error().find("no downloader"), std::string::npos);
}

TEST_F(BundleCacheTest, TheEnginesCacheLivesInThePersistentDataFolder) {
  auto& storage = engine::StorageSystem::Of(engine());
  storage.SetBundleFetcher(fetcher);
  fetcher->answers[url] = {BundleWithText("shared"), ""};
  BundleCache& cache = storage.bundleCache();
  // The engine's own cache uses the same folder as the fixture's folder(), so the tests above use
  // the real layout.
  EXPECT_EQ(cache.folder(), folder());
  auto download = cache.LoadFromCacheOrDownload(url, 3);
  RunUntilDone(download);
  EXPECT_EQ(MessageOf(download), "shared");
  EXPECT_TRUE(fs::exists(cache.FileFor(url)));
}

// A path part made of "ver" in either case and digits, with a slash after it, is cut out together
// with one slash: "/ver12/ui" becomes "/ui". Other addresses come back unchanged.
TEST(BundleCacheName, TheAddressWithoutItsVersionPart) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://cdn.test/bundles/ver12/ui", "https://cdn.test/bundles/ui"},
      {"https://server.test/b/VER3/ui.bundle",
       "https://server.test/b/ui.bundle"},                             // "ver" of the host skipped
      {"https://cdn.test/ver/ui", "https://cdn.test/ver/ui"},          // no number
      {"https://cdn.test/b/ver1x/ui", "https://cdn.test/b/ver1x/ui"},  // not a number
      {"https://cdn.test/b/ver12", "https://cdn.test/b/ver12"},        // no "/" after it
      {"https://cdn.test/b/ui", "https://cdn.test/b/ui"},
  };
  for (const auto& [url, name] : cases) EXPECT_EQ(BundleCache::BundleName(url), name) << url;
}

TEST_F(BundleCacheTest, TheVersionsOfOneBundleShareOneFileTheLastDownloadKept) {
  BundleCache cache(engine(), folder(), fetcher);
  const std::string v3 = "https://cdn.example.test/bundles/ver3/ui";
  const std::string v4 = "https://cdn.example.test/bundles/ver4/ui";
  fetcher->answers[v3] = {BundleWithText("version 3"), ""};
  fetcher->answers[v4] = {BundleWithText("version 4"), ""};
  // The version part is left out of the name that picks the file, so both addresses land on the
  // same one.
  EXPECT_EQ(cache.FileFor(v3), cache.FileFor(v4));
  RunUntilDone(cache.LoadFromCacheOrDownload(v3, 3));
  auto newer = cache.LoadFromCacheOrDownload(v4, 4);
  RunUntilDone(newer);
  EXPECT_EQ(MessageOf(newer), "version 4");
  EXPECT_TRUE(cache.IsCached(v4, 4));
  EXPECT_FALSE(cache.IsCached(v3, 3));
  EXPECT_EQ(CachedFiles(), 1);
  auto again = cache.LoadFromCacheOrDownload(v4, 4);
  RunUntilDone(again);
  EXPECT_TRUE(again->fromCache());
  EXPECT_EQ(fetcher->fetches[v4], 1);
}

TEST_F(BundleCacheTest, ItsSizeIsBoundedAndTheLeastRecentlyUsedBundlesGoFirst) {
  auto address = [](char name) { return std::string("https://cdn.test/ver1/") + name; };
  // The bodies are identical, so the cached files can be taken as equal in size and one
  // measurement serves for the four.
  for (char name : std::string("abcd")) fetcher->answers[address(name)] = {BundleWithText("x"), ""};
  BundleCache cache(engine(), folder(), fetcher);
  EXPECT_EQ(cache.sizeLimit(), BundleCache::kDefaultSizeLimit);
  RunUntilDone(cache.LoadFromCacheOrDownload(address('a'), 1));
  const uint64_t one = fs::file_size(cache.FileFor(address('a')));
  // With files of 200 bytes the limit would be 500: two files take 400 and fit, a third makes 600
  // and forces one out.
  cache.SetSizeLimit(2 * one + one / 2);  // room for two

  RunUntilDone(cache.LoadFromCacheOrDownload(address('b'), 1));
  // A hit must count as a use. Without that, a would be the oldest when c arrives and would be
  // dropped in place of b.
  RunUntilDone(cache.LoadFromCacheOrDownload(address('a'), 1));  // a used after b
  RunUntilDone(cache.LoadFromCacheOrDownload(address('c'), 1));
  // Shows the cached names in order, with '-' for a missing one. It asks the first cache object
  // even after `restarted` has changed the folder, so it relies on IsCached following the files on
  // disk.
  auto cached = [&] {
    std::string names;
    for (char name : std::string("abcd")) names += cache.IsCached(address(name), 1) ? name : '-';
    return names;
  };
  EXPECT_EQ(cached(), "a-c-");
  EXPECT_EQ(fetcher->fetches[address('a')], 1);

  // After a restart the files' times tell the order: the oldest goes.
  fs::last_write_time(cache.FileFor(address('a')), fs::file_time_type::clock::now());
  // Setting both times by hand avoids a near tie between files written moments apart. With c an
  // hour older than a, c must go when d arrives.
  fs::last_write_time(cache.FileFor(address('c')),
                      fs::file_time_type::clock::now() - std::chrono::hours(1));
  BundleCache restarted(engine(), folder(), fetcher);
  restarted.SetSizeLimit(2 * one + one / 2);
  RunUntilDone(restarted.LoadFromCacheOrDownload(address('d'), 1));
  EXPECT_EQ(cached(), "a--d");

  // A bundle larger than the whole bound is used, not cached, and evicts nothing.
  restarted.SetSizeLimit(one / 2);
  // The limit is now half a file while a and d still take up two. Neither lowering it nor this
  // load may remove them, since dropping them could not make room for b.
  auto big = restarted.LoadFromCacheOrDownload(address('b'), 1);
  RunUntilDone(big);
  EXPECT_EQ(MessageOf(big), "x");
  EXPECT_EQ(cached(), "a--d");
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(BundleCacheTest, TheEnginesCacheTakesItsSizeLimitFromTheStorageSystem) {
  auto& storage = engine::StorageSystem::Of(engine());
  storage.SetBundleCacheSizeLimit(1234);
  EXPECT_EQ(storage.bundleCache().sizeLimit(), 1234u);
  // The cache already exists by now, so a new limit must reach it as well and not only a cache
  // opened later.
  storage.SetBundleCacheSizeLimit(99);
  EXPECT_EQ(storage.bundleCache().sizeLimit(), 99u);
}

}  // namespace
