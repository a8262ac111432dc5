#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/UrlOpener.h"

namespace engine {

// A URL opener for tests: keeps every address asked for and answers as the test sets it.
class RecordingUrlOpener final : public UrlOpener {
 public:
  bool Open(std::string_view url) override {
    opened_.emplace_back(url);
    return result_;
  }

  void SetResult(bool result) { result_ = result; }
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
  bool result_ = true;
};

}  // namespace engine
