#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/VideoSurface.h"
#include "engine/video/Video.h"

namespace engine {

namespace {

// Playback time is a sum of 32-bit frame times; it may land a hair short of a boundary.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

void VideoPlayer::Play() {
  if (playing_) {
    paused_ = false;
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("Play ignored: the video player on '" + gameObject().name +
                 "' is hidden or switched off.");
    return;
  }
  if (!clip) {
    Log::Warning("The video player on '" + gameObject().name + "' has no clip to play.");
    return;
  }
  if (decoder_ && decoder_->path() == clip->path()) {
    decoder_->Rewind();
  } else {
    // A player whose pictures nobody decodes (headless) needs only the file's length to keep
    // time: it does not load the video libraries for it.
    VideoDecoder::Options options;
    options.headerFirst = !Video::DecodingEnabled(engine());
    decoder_ = std::make_unique<VideoDecoder>(clip->path(), options);
  }
  if (!decoder_->IsOpen()) {
    decoder_.reset();
    return;
  }
  // Pictures no larger than the surface shows them: each copy of one (the decoder's, the
  // surface's texture, the renderer's) is then only as big as what is seen.
  int width = 0, height = 0;
  if (const VideoSurface* target = ShownSurface()) {
    const VideoSurface::Size shown = target->shownPixels();
    if (shown.width > 0 && shown.height > 0 &&
        (shown.width < decoder_->videoWidth() || shown.height < decoder_->videoHeight())) {
      width = std::min(shown.width, decoder_->videoWidth());
      height = std::min(shown.height, decoder_->videoHeight());
    }
  }
  decoder_->SetOutputSize(width, height);
  time_ = 0;
  playing_ = true;
  paused_ = false;
  startFrame_ = engine().time().frameCount;
  shownSerial_ = 0;
  shownOn_ = nullptr;
  ShowPicture();
}

void VideoPlayer::Pause() {
  if (playing_) paused_ = true;
}

void VideoPlayer::Stop() {
  const bool hadPicture = decoder_ != nullptr;
  playing_ = false;
  paused_ = false;
  time_ = 0;
  decoder_.reset();
  shownSerial_ = 0;
  shownOn_ = nullptr;
  // The cast is done here rather than through ShownSurface, which gives null for a hidden surface:
  // that one must be cleared too.
  if (auto* target = dynamic_cast<VideoSurface*>(surface.Get()); target && hadPicture) {
    target->ClearVideo();
  }
}

int64_t VideoPlayer::frame() const {
  const VideoFrame* picture = currentFrame();
  return picture ? picture->index : -1;
}

const VideoFrame* VideoPlayer::currentFrame() const {
  if (!decoder_ || decoder_->frame().index < 0) return nullptr;
  return &decoder_->frame();
}

double VideoPlayer::length() const {
  if (decoder_) return decoder_->duration();
  return clip ? clip->length() : 0;
}

double VideoPlayer::EndTime() const {
  if (!decoder_) return 0;
  if (decoder_->endOfStream()) {
    // The pictures ran out: the end of the last one, which may be before the header's length.
    const VideoFrame& last = decoder_->frame();
    // With 25 pictures a second and the last one due at 3.96, the end is 3.96 + 0.04 = 4.0, so the
    // last picture gets its full time.
    return (last.index < 0 ? 0 : last.time) + decoder_->framePeriod();
  }
  return decoder_->duration();
}

VideoSurface* VideoPlayer::ShownSurface() const {
  Component* component = surface.Get();
  if (!component || !component->isActiveAndEnabled()) return nullptr;
  auto* target = dynamic_cast<VideoSurface*>(component);
  if (!target && !warnedSurface_) {
    warnedSurface_ = true;
    Log::Warning("The video player on '" + gameObject().name + "' cannot show its pictures on " +
                 component->TypeName() + " '" + component->name() + "': it is no video surface.");
  }
  return target;
}

void VideoPlayer::ShowPicture() {
  VideoSurface* target = ShownSurface();
  if (!target && !decodeWithoutSurface) return;
  if (!Video::DecodingEnabled(engine())) return;
  decoder_->Advance(time_);
  const VideoFrame& picture = decoder_->frame();
  if (!target || picture.index < 0) return;
  // The same picture is sent again only when the surface has been exchanged for another.
  if (picture.serial == shownSerial_ && surface.Get() == shownOn_) return;
  shownSerial_ = picture.serial;
  shownOn_ = surface.Get();
  target->ShowVideoFrame(picture.width, picture.height, picture.rgba.data());
}

void VideoPlayer::Update() {
  if (!playing_ || paused_) return;
  // The frame that called Play adds nothing, since its deltaTime belongs to time before the start.
  if (engine().time().frameCount != startFrame_) time_ += engine().time().deltaTime;
  ShowPicture();
  // Asked after ShowPicture, because decoding may just have reached the end of the stream. An end
  // of 0 is unknown, and the clock simply runs on.
  const double end = EndTime();
  if (end <= 0 || time_ + kTimeEpsilon < end) return;
  if (isLooping) {
    // With an end of 4.0, a time of 4.01 wraps to about 0.01. The epsilon matters for 3.9999999,
    // which fmod alone would leave at the end instead of wrapping to nearly 0.
    time_ = std::fmod(time_ + kTimeEpsilon, end);
    ShowPicture();
  } else {
    playing_ = false;  // the last picture stays
    time_ = end;
  }
}

void VideoPlayer::OnEnable() {
  // The clip is tested first so that enabling a player without one gives no warning.
  if (playOnAwake && clip) Play();
}

void VideoPlayer::OnDisable() {
  Stop();
}

void VideoPlayer::Fields(FieldVisitor& v) {
  v("clip", clip);
  v("isLooping", isLooping);
  v("playOnAwake", playOnAwake);
  v("surface", surface);
  v("decodeWithoutSurface", decodeWithoutSurface);
}

}  // namespace engine
