#pragma once

#include <string>
#include <string_view>

#include "engine/platform/Clipboard.h"

namespace engine {

// A clipboard for tests: keeps the last text set, or refuses when told to.
class RecordingClipboard final : public Clipboard {
 public:
  bool SetText(std::string_view text) override {
    ++setCount_;
    if (refuse_) return false;
    text_ = std::string(text);
    return true;
  }

  void SetRefuse(bool refuse) { refuse_ = refuse; }
  const std::string& text() const { return text_; }
  int setCount() const { return setCount_; }

 private:
  std::string text_;
  int setCount_ = 0;
  bool refuse_ = false;
};

}  // namespace engine
