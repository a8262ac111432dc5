/*
 * Drives NetworkInspector against a local HTTP server that can answer, fail, stay silent or hold
 * its reply back. Each test starts an operation, waits with DriveUntil for a callback or a request
 * count, and then often runs some more frames to catch callbacks or requests that should not come.
 * Reachability checks arrive at the root path and downloads at paths of their own, so the server's
 * counters tell the two apart. The counters run on through a test, which is why several
 * expectations compare with an earlier count.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/net/WebClient.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "toolkit/services/NetworkInspector.h"

namespace {

using DIvade::NetworkInspector;
using testsupport::LoopbackHttpServer;
using Delivery = LoopbackHttpServer::Delivery;
using namespace std::chrono_literals;

class NetworkInspectorTest : public testsupport::HeadlessFixture {
 protected:
  // The base fixture and the server member are constructed before this body runs, so the engine
  // exists and the port is known.
  NetworkInspectorTest() {
    engine::WebRequestOptions bounds;
    // The short limits let the cases with a silent server end in a fraction of a second.
    bounds.timeout = 300ms;
    bounds.connectTimeout = 300ms;
    engine().AddSystem<engine::WebClient>(bounds);
    inspector = &NetworkInspector::Instance();
    // A bare host, as the default is: no scheme, no path.
    inspector->reachabilityHost = "127.0.0.1:" + std::to_string(server.port());
  }

  // The port is copied into the string before the local server is destroyed on return. Nothing
  // listens there afterwards, so a connection to it is refused.
  static std::string RefusedHost() {
    LoopbackHttpServer gone;
    return "127.0.0.1:" + std::to_string(gone.port());
  }

  int Checks() const { return server.RequestCount("/"); }

  LoopbackHttpServer server;
  NetworkInspector* inspector = nullptr;
};

TEST_F(NetworkInspectorTest, OneCheckSaysWhetherTheHostAnsweredWithoutAnError) {
  // Served before the loop because the first case arranges nothing itself.
  server.ServeText("/", "anything");
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool reached;
  };
  const Case cases[] = {
      {"answers", [] {}, true},
      {"answers 500",
       [&] {
         server.Serve("/", {500, "down for maintenance"});
       },
       false},
      {"never answers",
       [&] {
         server.Serve("/", {200, "", {}, Delivery::Silent});
       },
       false},
      {"refuses", [&] { inspector->reachabilityHost = RefusedHost(); }, false},
  };
  // What a case arranges stays in place for the next one. The refusing case changes the host and
  // does not restore it, so it has to come last.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    std::vector<bool> results;
    // Results are collected in a list rather than a flag, so a callback that came twice would
    // show. The two extra frames below give a second one time to arrive.
    inspector->isInternetWorking([&](bool reached) { results.push_back(reached); });
    ASSERT_TRUE(DriveUntil([&] { return !results.empty(); }));
    RunFrames(2);
    EXPECT_EQ(results, std::vector<bool>{c.reached});
  }
  EXPECT_EQ(log_.Lines().size(), 0u) << "the checks log nothing";
}

TEST_F(NetworkInspectorTest, WaitingForTheInternetEndsAtTheFirstSuccess) {
  server.ServeText("/", "up");
  int called = 0;
  inspector->onInternetWorking([&] { ++called; });
  ASSERT_TRUE(DriveUntil([&] { return called == 1; }));
  EXPECT_EQ(Checks(), 1);

  // Offline for a while: it checks again every frame, then calls back once it is up.
  server.Serve("/", {503, "offline"});
  called = 0;
  inspector->onInternetWorking([&] { ++called; });
  // The count includes the one check of the first wait, so four means at least three failed checks
  // in this one.
  ASSERT_TRUE(DriveUntil([&] { return Checks() >= 4; }));
  EXPECT_EQ(called, 0);
  server.ServeText("/", "back");
  ASSERT_TRUE(DriveUntil([&] { return called == 1; }));
  const int checks = Checks();
  RunFrames(10);
  EXPECT_EQ(Checks(), checks) << "no checks after the success";
  EXPECT_EQ(called, 1);

  // No callback given: it still ends.
  inspector->onInternetWorking(nullptr);
  // With nothing to call back, the request count is the one sign left: a single further check,
  // which succeeds.
  ASSERT_TRUE(DriveUntil([&] { return Checks() == checks + 1; }));
}

TEST_F(NetworkInspectorTest, DestroyingTheInspectorEndsAnEndlessWait) {
  server.Serve("/", {500, "offline"});
  int called = 0;
  inspector->onInternetWorking([&] { ++called; });
  // Several failed checks show that the wait is under way before its owner is destroyed.
  ASSERT_TRUE(DriveUntil([&] { return Checks() >= 3; }));
  engine().Destroy(inspector->gameObject());
  RunFrames(1);
  const int checks = Checks();
  // The server now answers, so a wait that outlived the inspector would succeed and raise called.
  server.ServeText("/", "up now");
  RunFrames(30);
  EXPECT_EQ(Checks(), checks);
  EXPECT_EQ(called, 0);

  NetworkInspector& fresh = NetworkInspector::Instance();
  EXPECT_EQ(fresh.gameObject().name, "NetworkInspector");
  // The host set by the fixture belonged to the destroyed object; the new inspector starts from
  // the default.
  EXPECT_EQ(fresh.reachabilityHost, NetworkInspector::kDefaultReachabilityHost);
}

TEST_F(NetworkInspectorTest, TextDownloadRetriesAsManyTimesAsAskedWithACheckBetween) {
  server.ServeText("/", "up");
  server.ServeText("/motd.txt", "welcome");
  server.Serve("/gone.txt", {404, "gone"});
  struct Case {
    const char* target;
    int numTry;
    std::optional<std::string> text;
    int downloads;
    int checks;
  };
  // numTry counts the retries after the first download, and a check goes before each retry. For
  // the missing file with numTry 2 that makes 1 + 2 = 3 downloads and 2 checks. A success ends the
  // work at once, so numTry 3 still gives one download and no check.
  const Case cases[] = {
      {"/motd.txt", 0, "welcome", 1, 0},
      {"/motd.txt", 3, "welcome", 1, 0},
      {"/gone.txt", 0, std::nullopt, 1, 0},
      {"/gone.txt", 2, std::nullopt, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " numTry " + std::to_string(c.numTry));
    const int downloadsBefore = server.RequestCount(c.target);
    const int checksBefore = Checks();
    std::vector<std::optional<std::string>> results;
    inspector->downloadTextFile(
        server.Url(c.target), [&](std::optional<std::string> text) { results.push_back(text); },
        c.numTry);
    ASSERT_TRUE(DriveUntil([&] { return !results.empty(); }));
    // Extra frames, so that a try beyond the allowed number would be counted.
    RunFrames(5);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], c.text);
    EXPECT_EQ(server.RequestCount(c.target) - downloadsBefore, c.downloads);
    EXPECT_EQ(Checks() - checksBefore, c.checks);
  }
}

TEST_F(NetworkInspectorTest, ATextDownloadThatFailsThenSucceedsOnItsRetryGivesTheText) {
  // The check between the tries waits at the gate while the server comes back.
  server.Serve("/", {200, "up", {}, Delivery::Gated});
  server.Serve("/flaky.txt", {500, "try later"});
  std::vector<std::optional<std::string>> results;
  inspector->downloadTextFile(
      server.Url("/flaky.txt"), [&](std::optional<std::string> text) { results.push_back(text); },
      2);
  // One check has arrived, so the first download has already failed and its retry has not begun.
  // Changing the answer at this point cannot race with either download.
  ASSERT_TRUE(DriveUntil([&] { return Checks() == 1; }));
  server.ServeText("/flaky.txt", "welcome");
  server.Open("/");
  ASSERT_TRUE(DriveUntil([&] { return !results.empty(); }));
  RunFrames(5);
  EXPECT_EQ(results, std::vector<std::optional<std::string>>{"welcome"});
  // numTry 2 would allow three downloads; the success on the second ends them.
  EXPECT_EQ(server.RequestCount("/flaky.txt"), 2);
  EXPECT_EQ(Checks(), 1);
}

TEST_F(NetworkInspectorTest, AnUnreachableAddressFailsAfterItsTimeOut) {
  // The server never replies, so the request ends by the fixture's 300 ms limit. With no retries
  // allowed, that one failure is the final result.
  server.Serve("/hang.txt", {200, "", {}, Delivery::Silent});
  std::vector<std::optional<std::string>> results;
  inspector->downloadTextFile(
      server.Url("/hang.txt"), [&](std::optional<std::string> text) { results.push_back(text); },
      0);
  ASSERT_TRUE(DriveUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results, std::vector<std::optional<std::string>>{std::nullopt});
}

TEST_F(NetworkInspectorTest, ANegativeCountRetriesUntilTheInspectorIsDestroyed) {
  server.ServeText("/", "up");
  server.Serve("/flaky.txt", {500, "try later"});
  int called = 0;
  inspector->downloadTextFile(
      server.Url("/flaky.txt"), [&](std::optional<std::string>) { ++called; }, -1);
  ASSERT_TRUE(DriveUntil([&] { return server.RequestCount("/flaky.txt") >= 5; }));
  EXPECT_EQ(called, 0);
  // Five downloads mean four retries, with a check before each, so at least four checks.
  EXPECT_GE(Checks(), 4);

  engine().Destroy(inspector->gameObject());
  RunFrames(1);
  const int downloads = server.RequestCount("/flaky.txt");
  // Without the destruction these frames would bring further downloads, since a negative count has
  // no last try.
  RunFrames(30);
  EXPECT_EQ(server.RequestCount("/flaky.txt"), downloads);
  EXPECT_EQ(called, 0);
}

}  // namespace
