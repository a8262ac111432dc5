/*
 * Drives the picture and JSON routines of C against a loopback HTTP server, inside a headless
 * engine whose frames the tests step themselves. A test serves a path, starts a routine on the
 * fixture's Runner, then runs frames until a callback count or a changed texture shows that the
 * answer has arrived. The server's request counts tell an address that was skipped from one that
 * was tried and failed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/net/WebClient.h"
#include "engine/render/Texture.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PngBytes.h"
#include "toolkit/services/C.h"
// The loopback server is built into the engine's test program only; see the report.

namespace {

using DIvade::C;
using testsupport::LoopbackHttpServer;
using namespace std::chrono_literals;

class Runner : public engine::Component {};

// A 2 × 1 PNG: red, then blue.
std::string TwoPixelPng() {
  // Four values per pixel, red first and alpha last: 2 × 1 × 4 = 8.
  const std::string bytes = testsupport::PngBytes(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
  EXPECT_FALSE(bytes.empty());
  return bytes;
}

class CWebTest : public testsupport::HeadlessFixture {
 protected:
  CWebTest() { runner = &engine().CreateObject("Runner").AddComponent<Runner>(); }

  LoopbackHttpServer server;
  Runner* runner = nullptr;
};

TEST_F(CWebTest, PictureFetchSkipsNullLikeAddressesWithoutARequest) {
  int calls = 0;
  // The match is exact: the empty text, one space and upper-case "NA" are skipped, while "na" and
  // two spaces are not.
  for (const char* url : {"", " ", "NA"}) {
    runner->StartRoutine(C::fetchPicFromURL(url, [&](auto) { ++calls; }));
    runner->StartRoutine(C::LoadImageFromURL(url, engine::Texture::Solid({1, 2, 3})));
  }
  // A skipped routine gives no signal to wait for, so a few frames are run to let a stray callback
  // or request show up.
  RunFrames(3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(server.TotalRequests(), 0);
  EXPECT_FALSE(C::IsSkippedUrl("na"));
  EXPECT_FALSE(C::IsSkippedUrl("  "));
}

TEST_F(CWebTest, PictureFetchDecodesTheDownloadOrPassesNullAfterAFailure) {
  server.Serve("/pic.png", {200, TwoPixelPng(), {{"Content-Type", "image/png"}}});
  std::vector<std::shared_ptr<engine::Texture>> got;
  int calls = 0;
  const auto collect = [&](std::shared_ptr<engine::Texture> tex) {
    got.push_back(std::move(tex));
    ++calls;
  };
  runner->StartRoutine(C::fetchPicFromURL(server.Url("/pic.png"), collect));
  ASSERT_TRUE(DriveUntil([&] { return calls == 1; }));
  ASSERT_TRUE(got[0]);
  EXPECT_EQ(got[0]->width(), 2);
  EXPECT_EQ(got[0]->GetPixel(1, 0), (engine::Color32{0, 0, 255, 255}));

  // A failed download still calls back once, with null, so the caller learns that it ended; the
  // count therefore goes from 1 to 2.
  runner->StartRoutine(C::fetchPicFromURL(server.Url("/missing.png"), collect));
  ASSERT_TRUE(DriveUntil([&] { return calls == 2; }));
  EXPECT_EQ(got[1], nullptr);
  EXPECT_EQ(server.RequestCount("/missing.png"), 1);
}

TEST_F(CWebTest, LoadImageReplacesTheTexturesPixelsAndSize) {
  server.Serve("/pic.png", {200, TwoPixelPng()});
  // Starts at 4 × 4, so the width turning 2 marks the moment the download has replaced the pixels.
  auto tex = engine::Texture::Solid({9, 9, 9}, 4, 4);
  tex->name = "Avatar";
  const uint64_t oldId = tex->id();
  runner->StartRoutine(C::LoadImageFromURL(server.Url("/pic.png"), tex));
  ASSERT_TRUE(DriveUntil([&] { return tex->width() == 2; }));
  EXPECT_EQ(tex->height(), 1);
  EXPECT_EQ(tex->GetPixel(0, 0), (engine::Color32{255, 0, 0, 255}));
  EXPECT_EQ(tex->name, "Avatar");
  EXPECT_NE(tex->id(), oldId);  // renderers upload it again
}

TEST_F(CWebTest, JsonDataHandsOverTheBodyWithoutASkipRule) {
  server.ServeText("/data.json", R"({"ver": 3})");
  server.ServeText("/NA", "na body");
  std::vector<std::string> bodies;
  runner->StartRoutine(
      C::GetJsonData(server.Url("/data.json"), [&](std::string body) { bodies.push_back(body); }));
  ASSERT_TRUE(DriveUntil([&] { return bodies.size() == 1; }));
  EXPECT_EQ(bodies[0], R"({"ver": 3})");
  runner->StartRoutine(
      C::GetJsonData(server.Url("/NA"), [&](std::string body) { bodies.push_back(body); }));
  ASSERT_TRUE(DriveUntil([&] { return bodies.size() == 2; }));
  EXPECT_EQ(bodies[1], "na body");
}

}  // namespace
