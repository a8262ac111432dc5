/*
 * Turns a clip name into a path under the video folder, refusing unsafe names before the disk is
 * touched, and passes each Draw on to the full-screen movie.
 */
#include "engine/video/Video.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/SafePath.h"

namespace engine {

// The movie is declared last, so the folder and the decoding switch are already set when it
// receives this Video.
Video::Video(Engine& engine) : engine_(engine), movie_(std::make_unique<FullScreenMovie>(*this)) {}

Video::~Video() = default;

std::optional<std::filesystem::path> Video::Resolve(std::string_view name) const {
  std::string why;
  if (!IsSafeRelativePath(name, &why)) {
    Log::Warning("Video '" + std::string(name) + "' refused: " + why + ".");
    return std::nullopt;
  }
  const std::filesystem::path base = folder_ / std::filesystem::path(std::string(name));
  // Any dot past the first character counts: "Round 1.5" has the extension ".5" and is returned
  // unchecked, without trying the list.
  if (base.has_extension()) return base;
  for (const char* extension : {".mp4", ".webm", ".mkv", ".avi", ".mov"}) {
    std::filesystem::path candidate = base;
    candidate += extension;
    // With an error code the check does not throw; a candidate that cannot be examined counts as
    // absent.
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  std::filesystem::path fallback = base;
  fallback += ".mp4";
  return fallback;
}

std::shared_ptr<VideoClip> Video::LoadClip(std::string_view name) const {
  std::optional<std::filesystem::path> file = Resolve(name);
  if (!file) return nullptr;
  return VideoClip::FromFile(std::move(*file), std::string(name));
}

bool Video::DecodingEnabled(const Engine& engine) {
  const Video* video = engine.GetSystem<Video>();
  return !video || video->decodingEnabled();
}

void Video::Draw(Engine& engine) {
  movie_->Update(engine);
}

}  // namespace engine
