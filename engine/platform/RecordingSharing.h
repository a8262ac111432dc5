#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Sharing.h"

namespace engine {

// Sharing for tests: keeps every share and answers as the test sets it.
class RecordingSharing final : public Sharing {
 public:
  struct Share {
    std::string subject;
    std::string text;
  };

  bool ShareText(std::string_view subject, std::string_view text) override {
    shares_.push_back({std::string(subject), std::string(text)});
    return result_;
  }

  void SetResult(bool result) { result_ = result; }
  const std::vector<Share>& shares() const { return shares_; }

 private:
  std::vector<Share> shares_;
  bool result_ = true;
};

}  // namespace engine
