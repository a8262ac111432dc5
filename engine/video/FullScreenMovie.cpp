/*
 * Plays one movie at a time as a small state machine: Play sets it up, Update moves it on each
 * frame, and End tears it down and reports how it went. A local file has its decoder before Play
 * returns; for a web address decoder_ stays null until OpenDownloaded has the file, and the
 * movie's clock stands still meanwhile. Decoded pictures are cropped and scaled into screen_,
 * which also goes to the output surface if one is set.
 */
#include "engine/video/FullScreenMovie.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/math/Color32.h"
#include "engine/net/WebClient.h"
#include "engine/video/FillCrop.h"
#include "engine/video/MovieDownload.h"
#include "engine/video/Video.h"

namespace engine {

FullScreenMovie::FullScreenMovie(Video& video) : video_(video) {}

// Defined here, where WebClient and MovieDownload are complete types, as the unique_ptr members
// need to delete them.
FullScreenMovie::~FullScreenMovie() = default;

void FullScreenMovie::Play(std::string_view name, Options options, Completion onDone) {
  if (playing_) End(MovieEnd::Cancelled);
  if (MovieDownload::IsWebAddress(name)) {
    // Fetched first (see Update); until then the player covers the screen with its background.
    address_ = std::string(name);
  } else {
    std::optional<std::filesystem::path> file = video_.Resolve(name);
    // Opened before the player's state is set, so a file that fails leaves it idle and onDone_
    // untouched.
    auto decoder = file ? std::make_unique<VideoDecoder>(*file) : nullptr;
    if (!decoder || !decoder->IsOpen()) {
      if (onDone) onDone(MovieEnd::Failed);
      return;
    }
    decoder_ = std::move(decoder);
  }
  options_ = options;
  onDone_ = std::move(onDone);
  time_ = 0;
  composedSerial_ = 0;
  ++movie_;
  playing_ = true;
  // The frame it starts in shows time 0; outside a frame (start-up, tests) that is frame 0.
  startFrame_ = video_.engine().time().frameCount;
  // A stale image of the last movie must not show before this one's first picture.
  screen_.width = 0;
  screen_.height = 0;
  screen_.rgba.clear();
  composeNeeded_ = true;
}

void FullScreenMovie::Cancel() {
  if (playing_) End(MovieEnd::Cancelled);
}

WaitWhile FullScreenMovie::Finished() const {
  // The number matters when a completion starts the next movie at once: playing_ is true again,
  // but movie_ has moved on, so the wait still ends.
  return WaitWhile{[this, movie = movie_] { return playing_ && movie_ == movie; }};
}

bool FullScreenMovie::CancelPressed(Engine& engine) const {
  const Input* input = engine.GetSystem<Input>();
  if (!input) return false;
  for (int button = 0; button < 3; ++button) {
    if (input->GetMouseButtonDown(button)) return true;
  }
  for (int i = 0; i < input->touchCount(); ++i) {
    // Only a new touch counts; a finger already resting on the screen does not cancel.
    if (input->GetTouch(i).phase == TouchPhase::Began) return true;
  }
  return input->GetKeyDown(Key::Escape);
}

void FullScreenMovie::Update(Engine& engine) {
  if (!playing_) return;
  if (engine.time().frameCount != startFrame_) {
    if (options_.cancelOnInput && CancelPressed(engine)) {
      End(MovieEnd::Cancelled);
      return;
    }
    if (decoder_) time_ += engine.time().unscaledDeltaTime;
  }
  if (!decoder_ && !OpenDownloaded(engine)) return;

  bool finished = false;
  if (video_.decodingEnabled()) {
    decoder_->Advance(time_);
    const VideoFrame& picture = decoder_->frame();
    // The last picture stays up for its own period: one at 1.96 s with a period of 0.04 s ends the
    // movie at 2 s. The small tolerance absorbs rounding in the summed frame times, which could
    // otherwise cost an extra frame. A stream that ends without a picture finishes at once.
    finished = decoder_->endOfStream() &&
               (picture.empty() || time_ >= picture.time + decoder_->framePeriod() - 1e-6);
    const int width = std::max(1, engine.screen().width);
    const int height = std::max(1, engine.screen().height);
    if (composeNeeded_ || picture.serial != composedSerial_ || width != screen_.width ||
        height != screen_.height) {
      Compose(width, height);
    }
  } else {
    // Nothing is drawn: the movie only keeps its length (unknown: it ends at once).
    finished = time_ >= decoder_->duration();
  }
  if (finished) End(MovieEnd::Finished);
}

bool FullScreenMovie::OpenDownloaded(Engine& engine) {
  if (!download_) {
    WebClient* client = engine.GetSystem<WebClient>();
    if (!client) {
      // Kept for later movies. It is declared before download_ and so destroyed after it, because
      // a download needs its client alive.
      if (!ownClient_) ownClient_ = std::make_unique<WebClient>();
      client = ownClient_.get();
    }
    download_ = std::make_unique<MovieDownload>(*client, address_);
  }
  switch (download_->Poll()) {
    case MovieDownload::Stage::Downloading:
    case MovieDownload::Stage::Writing: {
      const int width = std::max(1, engine.screen().width);
      const int height = std::max(1, engine.screen().height);
      // With no decoder yet, Compose paints the background: once, then again only when the screen
      // changes size.
      if (composeNeeded_ || width != screen_.width || height != screen_.height)
        Compose(width, height);
      return false;
    }
    case MovieDownload::Stage::Failed:
      // Logged before End, which clears address_ and destroys the download holding the error text.
      Log::Warning("Movie '" + address_ + "' could not be downloaded: " + download_->error());
      End(MovieEnd::Failed);
      return false;
    case MovieDownload::Stage::Ready:
      break;
  }
  auto decoder = std::make_unique<VideoDecoder>(download_->file());
  if (!decoder->IsOpen()) {
    Log::Warning("Movie '" + address_ + "' is not a video that can be played.");
    End(MovieEnd::Failed);
    return false;
  }
  decoder_ = std::move(decoder);
  // The movie starts now, at time 0.
  time_ = 0;
  startFrame_ = engine.time().frameCount;
  composeNeeded_ = true;
  return true;
}

void FullScreenMovie::Compose(int width, int height) {
  composeNeeded_ = false;
  static const VideoFrame kNoPicture;
  const VideoFrame& picture = decoder_ ? decoder_->frame() : kNoPicture;
  composedSerial_ = picture.serial;
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  screen_.width = width;
  screen_.height = height;
  screen_.time = picture.time;
  screen_.index = picture.index;
  // Counts compositions, not decoder pictures, so a resize that redraws the same picture also
  // shows as a change.
  ++screen_.serial;
  if (picture.empty()) {
    const Color32 fill(options_.background);
    screen_.rgba.resize(bytes);
    for (size_t i = 0; i < bytes; i += 4) {
      screen_.rgba[i] = fill.r;
      screen_.rgba[i + 1] = fill.g;
      screen_.rgba[i + 2] = fill.b;
      screen_.rgba[i + 3] = 255;
    }
  } else {
    screen_.rgba.resize(bytes);
    const PixelRect crop = FillCrop(picture.width, picture.height, width, height);
    const int stride = picture.width * 4;
    // Cropping needs no copy: the pointer starts at the crop's corner and the stride still spans a
    // full source row. A 1920x1080 picture on a 1080x1080 screen has crop.x = 420, so each row is
    // read from byte 1680.
    const uint8_t* source = picture.rgba.data() + static_cast<size_t>(crop.y) * stride + crop.x * 4;
    if (!scaler_.Scale(source, stride, crop.width, crop.height, screen_.rgba.data(), width, height))
      return;
  }
  if (output_) output_->ShowVideoFrame(width, height, screen_.rgba.data());
}

// playing_ is cleared first, so a Play made from the completion does not end this movie a second
// time. Ending during the write to disk blocks until the writing thread is done, since the
// download's destructor joins it.
void FullScreenMovie::End(MovieEnd how) {
  playing_ = false;
  // The decoder goes before the download, whose destructor deletes the file it reads from.
  decoder_.reset();
  download_.reset();  // and its temporary file
  address_.clear();
  if (output_) output_->ClearVideo();
  // The completion may start another movie: hand it over before calling it.
  Completion done = std::exchange(onDone_, {});
  if (done) done(how);
}

}  // namespace engine
