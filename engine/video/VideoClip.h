#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Asset.h"

namespace engine {

// A video file by path, shared by every player that plays it. Nothing is read until asked: each
// player opens its own decoder when it starts, and the clip reads the file's header only when its
// size or length is asked for. Loaded by name through Video::LoadClip, or made from a path.
class VideoClip final : public Asset {
 public:
  static std::shared_ptr<VideoClip> FromFile(std::filesystem::path file, std::string name = {});

  const std::filesystem::path& path() const { return path_; }

  // From the file's header, read once on first use. A file that cannot be opened warns then
  // (naming it) and reads as not openable, with zero sizes.
  bool CanOpen() const { return info().open; }
  double length() const { return info().length; }  // seconds; 0 when unknown
  int width() const { return info().width; }
  int height() const { return info().height; }
  double frameRate() const { return info().frameRate; }

 private:
  struct Info {
    bool open = false;
    double length = 0;
    int width = 0;
    int height = 0;
    double frameRate = 0;
  };

  explicit VideoClip(std::filesystem::path file) : path_(std::move(file)) {}
  const Info& info() const;

  std::filesystem::path path_;
  mutable std::optional<Info> info_;
};

}  // namespace engine
