// The browser build's video decoder: the same VideoDecoder over the page's own player. A hidden
// <video> element plays the file (from the page's file system, as a blob), and each Advance
// copies its current picture through a canvas into the frame, so panels, the full-screen movie
// and their effects show it as on the desktop. The file's size, length and rate come from its
// MP4 header (Mp4Info), so a run without a page (headless under Node) knows them too and plays
// the same match; it only never gets pictures. The element keeps its own time: Advance seeks it
// when the game's time has moved away from it (a pause, a rewind).
#include <emscripten/emscripten.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/video/Mp4Info.h"
#include "engine/video/VideoDecoder.h"

// clang-format off
EM_JS(int, kb_video_open, (const char* path), {
  if (typeof document === 'undefined') return 0;  // no page: headless
  var bytes;
  try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { return -1; }
  var video = document.createElement('video');
  video.muted = true;
  video.playsInline = true;
  video.preload = 'auto';
  var url = URL.createObjectURL(new Blob([bytes], { type: 'video/mp4' }));
  video.src = url;
  var canvas = document.createElement('canvas');
  var videos = Module.kbVideos || (Module.kbVideos = { next: 1 });
  var id = videos.next++;
  videos[id] = { video: video, url: url, canvas: canvas,
                 context: canvas.getContext('2d', { willReadFrequently: true }), shown: -1 };
  return id;
});

// The element's picture due at `seconds` into `rgba` (w x h x 4); its time, or -1 for no new one.
EM_JS(double, kb_video_frame, (int id, double seconds, int w, int h, unsigned char* rgba), {
  var entry = Module.kbVideos && Module.kbVideos[id];
  if (!entry) return -1;
  var video = entry.video;
  if (video.error) return -1;
  if (Math.abs(video.currentTime - seconds) > 0.3 && video.readyState >= 1)
    video.currentTime = Math.min(seconds, video.duration || seconds);
  if (video.paused && !video.ended) video.play().catch(function() {});
  if (video.readyState < 2) return -1;
  var time = video.currentTime;
  if (time === entry.shown) return -1;
  entry.shown = time;
  if (entry.canvas.width !== w) entry.canvas.width = w;
  if (entry.canvas.height !== h) entry.canvas.height = h;
  entry.context.drawImage(video, 0, 0, w, h);
  HEAPU8.set(entry.context.getImageData(0, 0, w, h).data, rgba);
  return time;
});

EM_JS(int, kb_video_ended, (int id), {
  var entry = Module.kbVideos && Module.kbVideos[id];
  return entry && (entry.video.ended || entry.video.error) ? 1 : 0;
});

EM_JS(void, kb_video_rewind, (int id), {
  var entry = Module.kbVideos && Module.kbVideos[id];
  if (!entry) return;
  entry.video.currentTime = 0;
  entry.shown = -1;
});

EM_JS(void, kb_video_close, (int id), {
  var entry = Module.kbVideos && Module.kbVideos[id];
  if (!entry) return;
  entry.video.pause();
  entry.video.removeAttribute('src');
  entry.video.load();
  URL.revokeObjectURL(entry.url);
  delete Module.kbVideos[id];
});
// clang-format on

namespace engine {

struct VideoDecoder::Impl {
  int element = 0;  // the page's player; 0 without a page
  bool ended = false;
};

VideoDecoder::VideoDecoder(const std::filesystem::path& file) : VideoDecoder(file, Options{}) {}

VideoDecoder::VideoDecoder(const std::filesystem::path& file, Options options)
    : path_(file), options_(options) {
  const auto info = Mp4Info::ReadFile(path_);
  if (!info || info->width <= 0 || info->height <= 0) {
    Log::Warning("Video '" + path_.string() +
                 "' cannot be played: no MP4 video track whose header can be read.");
    warned_ = true;
    return;
  }
  probe_ = Probe{info->width, info->height, info->duration, info->frameRate};
}

VideoDecoder::~VideoDecoder() {
  if (impl_ && impl_->element > 0) kb_video_close(impl_->element);
}

bool VideoDecoder::IsOpen() const {
  return probe_.has_value();
}

int VideoDecoder::videoWidth() const {
  return probe_ ? probe_->width : 0;
}

int VideoDecoder::videoHeight() const {
  return probe_ ? probe_->height : 0;
}

double VideoDecoder::duration() const {
  return probe_ ? probe_->duration : 0;
}

double VideoDecoder::frameRate() const {
  return probe_ ? probe_->frameRate : 0;
}

double VideoDecoder::framePeriod() const {
  const double rate = frameRate();
  return rate > 0 ? 1 / rate : 1.0 / 30;
}

bool VideoDecoder::endOfStream() const {
  if (!probe_) return true;
  return impl_ && impl_->ended;
}

bool VideoDecoder::Advance(double seconds) {
  if (!probe_) return false;
  if (!impl_) {
    impl_ = std::make_unique<Impl>();
    impl_->element = kb_video_open(path_.c_str());
    if (impl_->element < 0 && !warned_) {
      warned_ = true;
      Log::Warning("Video '" + path_.string() + "' cannot be played: the file cannot be read.");
    }
  }
  if (impl_->element <= 0) return false;
  const int width = options_.width > 0 ? options_.width : probe_->width;
  const int height = options_.height > 0 ? options_.height : probe_->height;
  frame_.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  const double shown = kb_video_frame(impl_->element, seconds, width, height, frame_.rgba.data());
  if (shown < 0) {
    impl_->ended = kb_video_ended(impl_->element) != 0;
    return false;
  }
  frame_.width = width;
  frame_.height = height;
  frame_.time = shown;
  frame_.index = std::llround(shown / framePeriod());
  ++frame_.serial;
  return true;
}

void VideoDecoder::Rewind() {
  if (impl_ && impl_->element > 0) kb_video_rewind(impl_->element);
  if (impl_) impl_->ended = false;
  frame_.time = 0;
  frame_.index = -1;
}

}  // namespace engine
