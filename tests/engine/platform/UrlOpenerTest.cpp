/*
 * Checks which addresses DesktopUrlOpener passes on to the system and which it refuses. The
 * fixture gives the opener a launch callback that records the address and returns a preset result,
 * so no browser starts. Tests call Open, then look at its return value, the recorded launches and
 * the captured warnings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/platform/DesktopUrlOpener.h"

namespace {

using engine::DesktopUrlOpener;
using engine::LogCapture;
using engine::LogLevel;

class UrlOpenerTest : public ::testing::Test {
 protected:
  LogCapture log_;
  std::vector<std::string> launched_;
  bool launchResult_ = true;
  // The callback reads launched_ and launchResult_ through this at call time, so a test can change
  // the result after the opener is built.
  DesktopUrlOpener opener_{[this](const std::string& url) {
    launched_.push_back(url);
    return launchResult_;
  }};
};

TEST_F(UrlOpenerTest, OpensWebPagesAndStoreLinksAsWebPages) {
  struct Case {
    const char* url;
    const char* launched;
  };
  const Case cases[] = {
      {"https://example.com/page?x=1#top", "https://example.com/page?x=1#top"},
      {"http://example.com", "http://example.com"},
      {"HTTPS://Example.com/", "HTTPS://Example.com/"},
      {"https://example.com/a%20b", "https://example.com/a%20b"},
      {"market://details?id=com.tarnwickplay.knucklebout",
       "https://play.google.com/store/apps/details?id=com.tarnwickplay.knucklebout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    launched_.clear();
    EXPECT_TRUE(opener_.Open(c.url));
    // Comparing the whole list also proves that one Open launches exactly once.
    EXPECT_EQ(launched_, std::vector<std::string>{c.launched});
  }
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

TEST_F(UrlOpenerTest, RefusesEverythingElseWithAWarning) {
  // The prefix is 20 characters, so this address is 20 over kMaxLength.
  const std::string tooLong =
      "https://example.com/" + std::string(DesktopUrlOpener::kMaxLength, 'a');
  // The case built with length 21 keeps the 20 visible characters plus the NUL. Without the
  // explicit length the string would stop before the NUL and become an ordinary address.
  const std::string cases[] = {
      "file:///etc/passwd",
      "FILE:///home/player/.ssh/id_rsa",
      "javascript:alert(document.cookie)",
      "JavaScript:void(0)",
      "data:text/html,<script>alert(1)</script>",
      "intent://scan/#Intent;scheme=zxing;end",
      "ftp://example.com/file",
      "mailto:someone@example.com",
      "market://search?q=fight",
      "market://details?id=",
      "example.com",
      "",
      "http:/example.com",
      "http://",
      "https:///etc/passwd",
      "https://example.com/a b",
      "https://example.com/\n--help",
      std::string("https://example.com/\0x", 21),
      "https://exämple.com/",
      tooLong,
  };
  int warnings = 0;
  for (const std::string& url : cases) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(opener_.Open(url));
    EXPECT_FALSE(DesktopUrlOpener::Resolve(url).has_value());
    // Open and Resolve together must add exactly one warning per address.
    EXPECT_EQ(log_.Count(LogLevel::Warning, "url opener: refused"), ++warnings);
  }
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty vector.
  EXPECT_TRUE(launched_.empty()) << launched_.front();
  // The warning names the scheme, not the whole address.
  EXPECT_EQ(log_.Count(LogLevel::Warning, "\"javascript:\" address"), 2);
  EXPECT_FALSE(log_.Contains("document.cookie"));
}

TEST_F(UrlOpenerTest, ReportsWhenTheSystemCannotOpenIt) {
  launchResult_ = false;
  EXPECT_FALSE(opener_.Open("https://example.com/"));
  EXPECT_EQ(launched_.size(), 1u);
  EXPECT_EQ(log_.Count(LogLevel::Warning, "could not open"), 1);
}

}  // namespace
