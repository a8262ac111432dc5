/*
 * Creates shared clips without touching the file, and reads its properties through a short-lived
 * decoder on first request.
 */
#include "engine/video/VideoClip.h"

#include "engine/video/VideoDecoder.h"

namespace engine {

std::shared_ptr<VideoClip> VideoClip::FromFile(std::filesystem::path file, std::string name) {
  std::shared_ptr<VideoClip> clip(new VideoClip(std::move(file)));
  clip->name = std::move(name);
  return clip;
}

const VideoClip::Info& VideoClip::info() const {
  if (!info_) {
    const VideoDecoder decoder(path_);
    // A failed open is stored too, so later calls do not try the file again.
    info_ = Info{decoder.IsOpen(), decoder.duration(), decoder.videoWidth(), decoder.videoHeight(),
                 decoder.frameRate()};
  }
  return *info_;
}

}  // namespace engine
