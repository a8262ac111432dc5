#pragma once

#include <string_view>

namespace engine {

// Shares a text through the system (the share sheet on a phone). The result tells whether the
// text went somewhere, so the caller can say so (for example in a toast); what the user does
// with it is not known.
class Sharing {
 public:
  virtual ~Sharing() = default;
  virtual bool ShareText(std::string_view subject, std::string_view text) = 0;
};

}  // namespace engine
