#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/EngineSystem.h"
#include "engine/video/FullScreenMovie.h"
#include "engine/video/VideoClip.h"

namespace engine {

// The video service: clips by name from the video folder, the switch that stops all decoding
// (headless runs with no drawing turn it off), and the full-screen movie player.
//
//   auto& video = engine.AddSystem<Video>(engine);   // before the drawing service, so the overlay
//   player.clip = video.LoadClip("Toe Win");   // is current when it is drawn
//
// Without a Video system players still work, on files given by path, decoding on.
class Video final : public EngineSystem {
 public:
  explicit Video(Engine& engine);
  ~Video() override;
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;

  Engine& engine() const { return engine_; }

  // "assets/videos" (relative to the working folder) unless set.
  void SetAssetsFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
  const std::filesystem::path& assetsFolder() const { return folder_; }

  // The file `name` stands for: <folder>/<name> when the name has an extension, else the first
  // of <folder>/<name>.mp4, .webm, .mkv, .avi, .mov that exists (.mp4 when none does). Names are
  // relative to the folder, "/"-separated: absolute names, ".." and the like are refused with a
  // warning (nullopt).
  std::optional<std::filesystem::path> Resolve(std::string_view name) const;
  // A clip for `name` (see Resolve); nullptr when the name is refused. The file is not read
  // here: a missing one warns when it is first played.
  std::shared_ptr<VideoClip> LoadClip(std::string_view name) const;

  // Off: no picture is decoded anywhere (players and the full-screen movie still keep time, loop
  // and end by the files' lengths). On by default.
  void SetDecodingEnabled(bool enabled) { decodingEnabled_ = enabled; }
  bool decodingEnabled() const { return decodingEnabled_; }
  // The switch of `engine`'s Video system; on when it has none.
  static bool DecodingEnabled(const Engine& engine);

  FullScreenMovie& fullScreenMovie() { return *movie_; }

  // Moves the full-screen movie on (after LateUpdate, so this frame's input is settled).
  void Draw(Engine& engine) override;

 private:
  Engine& engine_;
  std::filesystem::path folder_ = "assets/videos";
  bool decodingEnabled_ = true;
  std::unique_ptr<FullScreenMovie> movie_;
};

}  // namespace engine
