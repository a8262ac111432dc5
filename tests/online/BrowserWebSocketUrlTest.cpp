// The browser's transport builds the socket's address from what a page's query gave: anything
// but HOST:PORT must be refused before the browser sees it (its WebSocket constructor throws).
#include <gtest/gtest.h>

#include "online/BrowserWebSocketTransport.h"

TEST(BrowserWebSocketUrl, TakesHostAndPortOnlyAndFollowsThePagesSecurity) {
  struct Case {
    const char* address;
    bool secure;
    const char* url;
  };
  const Case cases[] = {
      {"127.0.0.1:7777", false, "ws://127.0.0.1:7777/"},
      {"relay.example.org:443", true, "wss://relay.example.org:443/"},
      {"[::1]:7777", false, "ws://[::1]:7777/"},
      {"localhost:1", false, "ws://localhost:1/"},
      {"127.0.0.1", false, ""},         // no port
      {":7777", false, ""},             // no host
      {"host:", false, ""},             // no port after the colon
      {"host:0", false, ""},            // not a port one connects to
      {"host:65536", false, ""},        // beyond the ports
      {"host:77x", false, ""},          // not a number
      {"::1:7777", false, ""},          // IPv6 without brackets
      {"[::1:7777", false, ""},         // an unclosed bracket
      {"[zz]:7777", false, ""},         // not IPv6 in the brackets
      {"host/path:7777", false, ""},    // a path would change what is asked for
      {"user@host:7777", false, ""},    // so would credentials
      {"ho st:7777", false, ""},        // and spaces
      {"host:7777/../x:1", false, ""},  // the port is the part after the last colon
  };
  for (const Case& c : cases)
    EXPECT_EQ(BrowserWebSocketTransport::UrlFor(c.address, c.secure), c.url) << c.address;
}
