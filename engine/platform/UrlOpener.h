#pragma once

#include <string_view>

namespace engine {

// Asks the system to open an address (the browser, or the store app for a store link).
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // False when the address is refused or nothing could open it.
  virtual bool Open(std::string_view url) = 0;
};

}  // namespace engine
