// The browser build's relay: a page cannot listen for connections.
#include <cstdio>

#include "online/Relay.h"

int Relay::RunForever(const std::string&, const std::vector<std::string>&) {
  std::fprintf(stderr, "knucklebout: the relay runs only in the desktop build\n");
  return 2;
}
