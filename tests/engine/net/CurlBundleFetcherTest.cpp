/*
 * Checks the bundle fetcher over real HTTP against a loopback server, which each test scripts
 * before it asks for anything. Fetch hands back a handle, and DriveUntil then waits for a
 * condition on that handle or on the server. After that the handle's error and body, together with
 * the server's own counts, tell what happened. The last test puts the same fetcher beneath a
 * BundleCache to see when a download is made at all.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/CurlBundleFetcher.h"
#include "engine/storage/AssetBundle.h"
#include "engine/storage/BundleCache.h"
#include "engine/storage/BundleWriter.h"
#include "engine/storage/StorageSystem.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::CurlBundleFetcher;
using engine::FetchHandle;
using testsupport::LoopbackHttpServer;
using namespace std::chrono_literals;

class CurlBundleFetcherTest : public testsupport::HeadlessFixture {
 protected:
  static std::string AsText(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
  }

  LoopbackHttpServer server;
  // Held by shared_ptr because a test also hands this same fetcher to a BundleCache.
  std::shared_ptr<CurlBundleFetcher> fetcher = std::make_shared<CurlBundleFetcher>();
};

TEST_F(CurlBundleFetcherTest, OnlyA2xxAnswerIsASuccess) {
  server.ServeText("/ok", "bundle bytes");
  server.Serve("/gone", {404, "gone"});
  server.Serve("/unchanged", {304, ""});
  struct Case {
    const char* target;
    const char* errorFragment;  // empty for success
    const char* body;
  };
  const Case cases[] = {
      {"/ok", "", "bundle bytes"},
      {"/gone", "404", ""},
      {"/unchanged", "HTTP status 304 is not a success", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    std::unique_ptr<FetchHandle> fetch = fetcher->Fetch(server.Url(c.target));
    ASSERT_TRUE(DriveUntil([&] { return fetch->isDone(); }));
    // An empty fragment marks a success row. For a failure the body column is not compared, just
    // the error text.
    if (std::string(c.errorFragment).empty()) {
      EXPECT_EQ(fetch->error(), "");
      EXPECT_EQ(AsText(fetch->body()), c.body);
      EXPECT_EQ(AsText(fetch->body()), c.body) << "reading twice gives the same bytes";
      EXPECT_EQ(fetch->progress(), 1.0f);
    } else {
      EXPECT_NE(fetch->error().find(c.errorFragment), std::string::npos) << fetch->error();
    }
  }
}

TEST_F(CurlBundleFetcherTest, DroppingTheHandleAbandonsTheTransfer) {
  server.Serve("/hold", {200, "", {}, LoopbackHttpServer::Delivery::Silent});
  std::unique_ptr<FetchHandle> fetch = fetcher->Fetch(server.Url("/hold"));
  // The request has to reach the server first: dropping the handle earlier could leave no held
  // connection whose closing can be counted.
  ASSERT_TRUE(DriveUntil([&] { return server.RequestCount("/hold") == 1; }));
  EXPECT_FALSE(fetch->isDone());
  fetch.reset();
  EXPECT_TRUE(DriveUntil([&] { return server.ClosedHeldConnections() == 1; }));
}

TEST_F(CurlBundleFetcherTest, BundleCacheDownloadsOncePerVersion) {
  engine::BundleWriter writer;
  ASSERT_TRUE(writer.AddText("texts/hello", "hello from the server"));
  const std::vector<uint8_t> archive = writer.Finish();
  server.Serve("/bundles/ver3/ui", {200, std::string(archive.begin(), archive.end())});
  testsupport::TempFolder folder;
  engine::BundleCache cache(engine(), folder.path() / "cache", fetcher);
  const std::string url = server.Url("/bundles/ver3/ui");

  // The first pass must download and the second must not, so the server's count is 1 after both.
  // URL, version 3 and cache object stay the same, which is what makes the second load a hit.
  for (bool expectCached : {false, true}) {
    SCOPED_TRACE(expectCached ? "second load" : "first load");
    auto download = cache.LoadFromCacheOrDownload(url, 3);
    ASSERT_TRUE(DriveUntil([&] { return download->isDone(); }));
    ASSERT_EQ(download->error(), "");
    ASSERT_NE(download->bundle(), nullptr);
    EXPECT_TRUE(download->bundle()->Contains("texts/hello"));
    EXPECT_EQ(download->fromCache(), expectCached);
    EXPECT_EQ(server.RequestCount("/bundles/ver3/ui"), 1);
  }
}

}  // namespace
