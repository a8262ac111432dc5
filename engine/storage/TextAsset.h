#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/core/Asset.h"

namespace engine {

// The contents of a text or binary resource (.txt, .json, .bytes) or of a bundle entry, as text
// and as bytes (the same buffer).
class TextAsset final : public Asset {
 public:
  TextAsset() = default;
  explicit TextAsset(std::string contents) : contents_(std::move(contents)) {}

  const std::string& text() const { return contents_; }
  std::span<const uint8_t> bytes() const {
    return {reinterpret_cast<const uint8_t*>(contents_.data()), contents_.size()};
  }
  // Empties the asset (its bundle was unloaded together with what was taken out of it).
  void Release() {
    contents_.clear();
    contents_.shrink_to_fit();
    released_ = true;
  }
  bool released() const { return released_; }

 private:
  std::string contents_;
  bool released_ = false;
};

}  // namespace engine
