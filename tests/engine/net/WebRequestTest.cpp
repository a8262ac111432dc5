/*
 * Runs the web client against a scripted loopback server and checks both ends of each exchange. A
 * test scripts an answer, starts a request, waits through DriveUntil and then reads the outcome
 * from the request handle. The server's request counts and closed-connection counts show what
 * really went over the wire, such as a redirect that was not followed or a transfer that was given
 * up. Delivery modes make the server stay silent, stall, cut a body short or wait at a gate, so
 * that failures and waits happen on demand. The later tests cover the lifetime of handles and
 * client, and a routine that awaits a request.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/WebClient.h"
#include "engine/net/WebRequest.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using engine::WebClient;
using engine::WebRequest;
using engine::WebRequestKind;
using engine::WebRequestOptions;
using testsupport::LoopbackHttpServer;
using namespace std::chrono_literals;

using Delivery = LoopbackHttpServer::Delivery;

class WebRequestTest : public testsupport::HeadlessFixture {
 protected:
  // Waits for the end of the request, be it success or failure. Callers wrap it in ASSERT_TRUE,
  // since the checks that follow mean nothing while the request is still running.
  bool WaitDone(const WebRequest& request) {
    return DriveUntil([&] { return request.isDone(); });
  }

  // Changes one option and leaves the rest at their defaults; WithLimit does the same for the body
  // size.
  static WebRequestOptions WithTimeout(std::chrono::milliseconds timeout) {
    WebRequestOptions options;
    options.timeout = timeout;
    return options;
  }
  static WebRequestOptions WithLimit(size_t bytes) {
    WebRequestOptions options;
    options.maxBodyBytes = bytes;
    return options;
  }

  // The order matters: members are destroyed in reverse, so the client goes while the server it
  // talks to still exists.
  LoopbackHttpServer server;
  WebClient client;
};

TEST_F(WebRequestTest, TextArrivesWithStatusTypeAndProgress) {
  server.Serve("/hello", {200, "hello, world", {{"Content-Type", "text/plain; charset=utf-8"}}});
  WebRequest request = client.GetText(server.Url("/hello"));
  ASSERT_TRUE(WaitDone(request));

  EXPECT_EQ(request.error(), "");
  EXPECT_TRUE(request.succeeded());
  EXPECT_EQ(request.responseCode(), 200);
  EXPECT_EQ(request.text(), "hello, world");
  EXPECT_EQ(request.contentType(), "text/plain; charset=utf-8");
  // "hello, world" is 12 bytes, all of them received, hence a progress of exactly 1.
  EXPECT_EQ(request.downloadedBytes(), 12u);
  EXPECT_EQ(request.downloadProgress(), 1.0f);
  EXPECT_EQ(request.kind(), WebRequestKind::Text);
  EXPECT_EQ(server.RequestCount("/hello"), 1);
  EXPECT_EQ(server.TotalRequests(), 1);
}

TEST_F(WebRequestTest, PictureKeepsEveryByteAndTheContentType) {
  // The explicit length of 18 is needed because the data holds zero bytes: built from the bare
  // literal, the string would end after the first 8 bytes. The zeros, the line endings and the
  // bytes above 0x7f would each show up a transfer that treats the body as text.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\x00", 18);
  server.Serve("/pic.png", {200, png, {{"Content-Type", "image/png"}}});
  WebRequest request = client.GetPicture(server.Url("/pic.png"));
  ASSERT_TRUE(WaitDone(request));

  ASSERT_TRUE(request.succeeded()) << request.error();
  ASSERT_EQ(request.bytes().size(), png.size());
  // The sizes are asserted equal beforehand because this form of std::equal reads as many bytes
  // from the second range as the first one has. The cast matters where char is signed: 0x89 would
  // be -119 there and differ from the uint8_t 137.
  EXPECT_TRUE(std::equal(png.begin(), png.end(), request.bytes().begin(),
                         [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
  EXPECT_EQ(request.contentType(), "image/png");
  EXPECT_EQ(request.kind(), WebRequestKind::Picture);
  EXPECT_EQ(server.LastHeader("/pic.png", "Accept"), "image/*");
}

TEST_F(WebRequestTest, BundleCarriesItsVersionAndHandsOverItsBytes) {
  const std::string bundle(5000, '\x07');
  server.Serve("/bundles/ver12/ui", {200, bundle});
  WebRequest request = client.GetBundle(server.Url("/bundles/ver12/ui"), 12);
  // The version comes from the call and not from the reply, so it can be read before the request
  // is done.
  EXPECT_EQ(request.version(), 12);
  ASSERT_TRUE(WaitDone(request));

  ASSERT_TRUE(request.succeeded()) << request.error();
  EXPECT_EQ(request.kind(), WebRequestKind::Bundle);
  EXPECT_EQ(server.LastHeader("/bundles/ver12/ui", "Accept"), "application/octet-stream");
  // TakeBody empties the request, so anything that needs the bytes in place has to come before it.
  EXPECT_EQ(request.TakeBody(), bundle);
  EXPECT_TRUE(request.bytes().empty());
}

TEST_F(WebRequestTest, HttpErrorStatusFailsNamingTheCodeAndKeepsTheBody) {
  struct Case {
    const char* target;
    int status;
    const char* body;
  };
  const Case cases[] = {
      {"/forbidden", 403, "go away"},
      {"/broken", 500, "it broke"},
      {"/busy", 503, "later"},
      {"/missing", 404, "no such path"},  // not scripted: the server's own 404
  };
  // The 404 row is left unscripted on purpose, and its expected body is the text the server itself
  // sends for an unknown path.
  for (const Case& c : cases)
    if (c.status != 404) server.Serve(c.target, {c.status, c.body});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    WebRequest request = client.GetText(server.Url(c.target));
    ASSERT_TRUE(WaitDone(request));
    EXPECT_FALSE(request.succeeded());
    EXPECT_NE(request.error().find(std::to_string(c.status)), std::string::npos) << request.error();
    // An error status is still a complete reply, so the code and the body stay readable although
    // the request failed. Timeouts and cut-off bodies differ: their text is empty.
    EXPECT_EQ(request.responseCode(), c.status);
    EXPECT_EQ(request.text(), c.body);
    EXPECT_EQ(server.RequestCount(c.target), 1);
  }
}

TEST_F(WebRequestTest, SilentOrStalledServerTimesOutAndTheConnectionIsDropped) {
  server.Serve("/silent", {200, "", {}, Delivery::Silent});
  // Sends 40 bytes and then stalls with 60 still owed, so this case times out in the middle of a
  // body, while the silent one times out before any reply.
  server.Serve("/stalled", {200, std::string(40, 'x'), {}, Delivery::Stalled, 60});

  // The server's count of closed connections runs on across the loop, so the expected value grows
  // with it: 1 after the silent target, 2 after the stalled one.
  int dropped = 0;
  for (const char* target : {"/silent", "/stalled"}) {
    SCOPED_TRACE(target);
    WebRequest request = client.GetText(server.Url(target), WithTimeout(300ms));
    ASSERT_TRUE(WaitDone(request));
    EXPECT_NE(request.error().find("timed out"), std::string::npos) << request.error();
    EXPECT_TRUE(request.text().empty());
    // The client gave up on the transfer: the held connection is closed from its side.
    ++dropped;
    EXPECT_TRUE(DriveUntil([&] { return server.ClosedHeldConnections() == dropped; }));
    EXPECT_EQ(server.RequestCount(target), 1);
  }
}

TEST_F(WebRequestTest, TruncatedBodyFails) {
  server.Serve("/short", {200, "only part of it", {}, Delivery::Truncated, 10});
  WebRequest request = client.GetText(server.Url("/short"));
  ASSERT_TRUE(WaitDone(request));

  EXPECT_FALSE(request.succeeded());
  EXPECT_FALSE(request.error().empty());
  EXPECT_TRUE(request.text().empty()) << "a partial body must not pass for the answer";
  // The status line arrived before the body broke off, so a code of 200 alone does not mean
  // success; succeeded() has to be asked.
  EXPECT_EQ(request.responseCode(), 200);
}

// With a length announced, 2000 bytes against a limit of 1000 can be refused from the headers. A
// body that ends when the connection closes gives no such warning, so 1048576 bytes against 65536
// have to be caught while they arrive.
TEST_F(WebRequestTest, BodyOverTheLimitFailsWhetherAnnouncedOrNot) {
  struct Case {
    const char* target;
    Delivery delivery;
    size_t bodyBytes;
    size_t limit;
  };
  const Case cases[] = {
      {"/announced", Delivery::Whole, 2000, 1000},
      {"/unannounced", Delivery::CloseDelimited, 1u << 20, 64u << 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    server.Serve(c.target, {200, std::string(c.bodyBytes, 'b'), {}, c.delivery});
    WebRequest request = client.GetText(server.Url(c.target), WithLimit(c.limit));
    ASSERT_TRUE(WaitDone(request));
    EXPECT_NE(request.error().find("limit of " + std::to_string(c.limit) + " bytes"),
              std::string::npos)
        << request.error();
    // Holds for both cases: the count of received bytes must not run past the limit even when the
    // server goes on sending.
    EXPECT_LE(request.downloadedBytes(), c.limit);
    EXPECT_TRUE(request.text().empty());
  }

  // Exactly at the limit is fine.
  server.Serve("/exact", {200, std::string(1000, 'e')});
  WebRequest exact = client.GetText(server.Url("/exact"), WithLimit(1000));
  ASSERT_TRUE(WaitDone(exact));
  EXPECT_TRUE(exact.succeeded()) << exact.error();
}

// The same 500-byte page is asked for twice from one client. It is over the client's own limit of
// 100 and under the 1000 given with the second request, so the two must end differently.
TEST_F(WebRequestTest, RequestOptionsOverrideTheClientDefaults) {
  WebRequestOptions small;
  small.maxBodyBytes = 100;
  WebClient strict(small);
  server.Serve("/page", {200, std::string(500, 'p')});

  WebRequest byDefault = strict.GetText(server.Url("/page"));
  WebRequest widened = strict.GetText(server.Url("/page"), WithLimit(1000));
  ASSERT_TRUE(WaitDone(byDefault));
  ASSERT_TRUE(WaitDone(widened));
  EXPECT_NE(byDefault.error().find("limit of 100 bytes"), std::string::npos) << byDefault.error();
  EXPECT_TRUE(widened.succeeded()) << widened.error();
  EXPECT_EQ(widened.text().size(), 500u);
}

// Each hop has its own numbered path, so the server's count for a path tells whether that hop was
// requested. The chain /a0 to /a3 has three redirects and four requests, each made once.
TEST_F(WebRequestTest, RedirectsAreFollowedUpToTheBound) {
  // Three hops is within the default bound of five.
  for (int i = 0; i < 3; ++i)
    server.ServeRedirect("/a" + std::to_string(i), "/a" + std::to_string(i + 1));
  server.ServeText("/a3", "arrived");
  WebRequest within = client.GetText(server.Url("/a0"));
  ASSERT_TRUE(WaitDone(within));
  EXPECT_TRUE(within.succeeded()) << within.error();
  EXPECT_EQ(within.text(), "arrived");
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(server.RequestCount("/a" + std::to_string(i)), 1);

  // Seven hops: the first request and five redirects are made, then the sixth is refused.
  for (int i = 0; i < 7; ++i)
    server.ServeRedirect("/b" + std::to_string(i), "/b" + std::to_string(i + 1));
  server.ServeText("/b7", "never reached");
  WebRequest over = client.GetText(server.Url("/b0"));
  ASSERT_TRUE(WaitDone(over));
  EXPECT_NE(over.error().find("too many redirects"), std::string::npos) << over.error();
  // The six paths /b0 to /b5 are the first request plus the five redirects allowed. The reply from
  // /b5 points to /b6, which must not be asked for.
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(server.RequestCount("/b" + std::to_string(i)), 1) << i;
  EXPECT_EQ(server.RequestCount("/b6"), 0);
  EXPECT_EQ(server.RequestCount("/b7"), 0);
  EXPECT_TRUE(over.text().empty());
}

TEST_F(WebRequestTest, OnlyWebAddressesAreFetchedOrRedirectedTo) {
  const std::string local = "file:///etc/hostname";
  // The ftp address names the test server's own port, so an attempt to follow it would end up at
  // this server and not somewhere outside.
  const std::string ftp = "ftp://127.0.0.1:" + std::to_string(server.port()) + "/x";
  for (const std::string& address : {local, ftp, std::string("gopher://127.0.0.1/")}) {
    SCOPED_TRACE(address);
    WebRequest direct = client.GetText(address);
    ASSERT_TRUE(WaitDone(direct));
    EXPECT_NE(direct.error().find("only http and https"), std::string::npos) << direct.error();
    EXPECT_TRUE(direct.text().empty());

    // The same path is scripted anew on each pass with the next address. Every pass adds one
    // request to the server, this one, which gives the total of 3 checked at the end.
    server.ServeRedirect("/to-elsewhere", address);
    WebRequest redirected = client.GetText(server.Url("/to-elsewhere"));
    ASSERT_TRUE(WaitDone(redirected));
    EXPECT_NE(redirected.error().find("only http and https"), std::string::npos)
        << redirected.error();
    EXPECT_TRUE(redirected.text().empty());
  }
  // Neither the ftp address nor any redirect target reached the server a second time.
  EXPECT_EQ(server.TotalRequests(), 3);
}

// The first two replies lack a valid HTTP status line: one is a bare body, the other misspells the
// protocol name. The third is proper HTTP with a header of 1 MiB.
TEST_F(WebRequestTest, AReplyThatIsNotHttpOrTooLargeToReadSaysSo) {
  struct Case {
    const char* target;
    LoopbackHttpServer::Answer answer;
    const char* says;
  };
  const Case cases[] = {
      {"/ancient",
       {200, "just a body, as HTTP/0.9 sent it\n", {}, Delivery::Raw},
       "the server's reply is not HTTP/1.0 or later"},
      {"/garbled",
       {200, "HTTQ/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi", {}, Delivery::Raw},
       "the server's reply is not HTTP/1.0 or later"},
      {"/huge-header",
       {200, "body", {{"X-Filler", std::string(1u << 20, 'x')}}},
       "the server's reply headers are too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    server.Serve(c.target, c.answer);
    WebRequest request = client.GetText(server.Url(c.target));
    ASSERT_TRUE(WaitDone(request));
    EXPECT_NE(request.error().find(c.says), std::string::npos) << request.error();
    // These two phrases would point to the wrong cause: the first is the message for a refused
    // address, and here the address is fine.
    EXPECT_EQ(request.error().find("only http and https"), std::string::npos) << request.error();
    EXPECT_EQ(request.error().find("Out of memory"), std::string::npos) << request.error();
  }
}

// Three ways to give up a request: Abort, the end of the handle's scope, and assignment over the
// handle. The server's counts are totals, so each part waits for the next number. Each also waits
// for the request to arrive first, so that a held connection exists to be closed.
TEST_F(WebRequestTest, AbortOrDroppingTheHandleStopsTheTransfer) {
  server.Serve("/hold", {200, "", {}, Delivery::Silent});

  WebRequest request = client.GetText(server.Url("/hold"));
  ASSERT_TRUE(DriveUntil([&] { return server.RequestCount("/hold") == 1; }));
  EXPECT_FALSE(request.isDone());
  request.Abort();
  // No waiting here: Abort finishes the request before it returns. The server notices the closed
  // connection later, so that check has to wait.
  EXPECT_TRUE(request.isDone());
  EXPECT_EQ(request.error(), "aborted");
  EXPECT_TRUE(DriveUntil([&] { return server.ClosedHeldConnections() == 1; }));

  {
    WebRequest dropped = client.GetText(server.Url("/hold"));
    ASSERT_TRUE(DriveUntil([&] { return server.RequestCount("/hold") == 2; }));
  }
  EXPECT_TRUE(DriveUntil([&] { return server.ClosedHeldConnections() == 2; }));

  // Replacing a handle by assignment drops the request it held.
  WebRequest replaced = client.GetText(server.Url("/hold"));
  ASSERT_TRUE(DriveUntil([&] { return server.RequestCount("/hold") == 3; }));
  replaced = WebRequest();
  // A default-constructed handle has no transfer behind it and says so in its error.
  EXPECT_EQ(replaced.error(), "no request");
  EXPECT_TRUE(DriveUntil([&] { return server.ClosedHeldConnections() == 3; }));
}

TEST_F(WebRequestTest, ProgressFollowsTheAnnouncedLength) {
  server.Serve("/slow", {200, std::string(40, 's'), {}, Delivery::Stalled, 60});
  WebRequest request = client.GetText(server.Url("/slow"));
  ASSERT_TRUE(DriveUntil([&] { return request.downloadedBytes() == 40; }));
  EXPECT_FALSE(request.isDone());
  // 40 bytes received out of an announced 40 + 60 = 100 give 0.4. The stall keeps the request at
  // that point, so the value cannot move between the checks.
  EXPECT_FLOAT_EQ(request.downloadProgress(), 0.4f);
  EXPECT_EQ(request.error(), "");
  EXPECT_TRUE(request.text().empty()) << "nothing is readable before the request is done";
  request.Abort();
}

// The stalled request is started first, so a client that served its requests one after another
// would never get to the other 24.
TEST_F(WebRequestTest, ManyRequestsRunTogetherPastAStalledOne) {
  server.Serve("/hold", {200, "", {}, Delivery::Silent});
  WebRequest stalled = client.GetText(server.Url("/hold"));
  std::vector<WebRequest> requests;
  for (int i = 0; i < 24; ++i) {
    server.ServeText("/n" + std::to_string(i), "body " + std::to_string(i));
    requests.push_back(client.GetText(server.Url("/n" + std::to_string(i))));
  }
  ASSERT_TRUE(DriveUntil([&] {
    return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r.isDone(); });
  }));
  for (int i = 0; i < 24; ++i) {
    // The number in each body ties it to its own path, so replies mixed up between requests would
    // be noticed.
    EXPECT_EQ(requests[i].text(), "body " + std::to_string(i)) << requests[i].error();
    EXPECT_EQ(server.RequestCount("/n" + std::to_string(i)), 1);
  }
  EXPECT_FALSE(stalled.isDone());
}

// A component whose routine awaits a web request and leaves what it saw in public fields for the
// test to read.
class Fetcher : public engine::Component {
 public:
  std::string result;
  bool finished = false;
  bool doneWhenResumed = false;

  // The url is taken by value because the routine outlives the call that creates it, and its frame
  // needs its own copy. The client is a reference and has to stay alive until the routine has used
  // it.
  engine::Routine Fetch(WebClient& client, std::string url) {
    WebRequest request = client.GetText(std::move(url));
    co_await request;
    // Read straight after the wait, to show that the routine is not resumed before the request is
    // done.
    doneWhenResumed = request.isDone();
    result = request.text();
    // Set last, so that a test which sees finished can rely on the other two fields.
    finished = true;
  }
};

// The client here is a system of the engine, not the fixture's own member, and the routine gets it
// through GetSystem.
TEST_F(WebRequestTest, RoutineAwaitsTheRequestWithoutBlockingFrames) {
  auto& web = engine().AddSystem<WebClient>();
  // Held back until the routine waits, so that its wait is really exercised.
  server.Serve("/data.json", {200, "{\"ok\":true}", {}, Delivery::Gated});
  Fetcher* fetcher = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    fetcher = &e.CreateObject("fetcher").AddComponent<Fetcher>();
  });
  fetcher->StartRoutine(fetcher->Fetch(*engine().GetSystem<WebClient>(), server.Url("/data.json")));
  EXPECT_FALSE(fetcher->finished);
  ASSERT_TRUE(DriveUntil([&] { return server.RequestCount("/data.json") == 1; }));
  // The request has arrived but its answer is held at the gate. Frames still run, and the routine
  // must still be waiting after them.
  RunFrames(3);
  EXPECT_FALSE(fetcher->finished);

  // Opening the gate lets the answer out; the routine can then finish in a later frame.
  server.Open("/data.json");
  ASSERT_TRUE(DriveUntil([&] { return fetcher->finished; }));
  EXPECT_TRUE(fetcher->doneWhenResumed);
  EXPECT_EQ(fetcher->result, "{\"ok\":true}");
  EXPECT_EQ(&web, engine().GetSystem<WebClient>());
}

// The client is on the heap so that it can be destroyed while the request handle lives on. The
// handle must stay readable afterwards and give the reason.
TEST_F(WebRequestTest, StoppingTheClientEndsRequestsInFlight) {
  server.Serve("/hold", {200, "", {}, Delivery::Silent});
  auto shortLived = std::make_unique<WebClient>();
  WebRequest request = shortLived->GetText(server.Url("/hold"));
  ASSERT_TRUE(DriveUntil([&] { return server.RequestCount("/hold") == 1; }));

  shortLived.reset();
  // Nothing is driven between the reset and this check, so the client's destructor itself has to
  // finish the requests it still has.
  EXPECT_TRUE(request.isDone());
  EXPECT_EQ(request.error(), "web client stopped");
  EXPECT_TRUE(DriveUntil([&] { return server.ClosedHeldConnections() == 1; }));
}

}  // namespace
