#pragma once

#include <string_view>

namespace engine {

// The system clipboard (text only).
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // False, with the reason logged, when the text could not be put there.
  virtual bool SetText(std::string_view text) = 0;
};

}  // namespace engine
