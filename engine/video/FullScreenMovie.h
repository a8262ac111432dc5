#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/render/VideoSurface.h"
#include "engine/video/RgbaScaler.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoFrame.h"

namespace engine {

class Engine;
class MovieDownload;
class Video;
class WebClient;

// How a full-screen movie ended.
enum class MovieEnd : uint8_t {
  Finished,   // played to its end
  Cancelled,  // a touch, a click, Escape, Cancel(), or another movie started
  Failed,     // the file could not be opened or downloaded (warned); no picture was shown
};

// The full-screen movie player: one movie at a time over everything else, scaled to cover the
// screen with its aspect ratio kept (what overflows is cropped), on a plain background until its
// first picture. Time runs on the engine's unscaled clock. It is moved on in Video::Draw; the
// frame it starts in shows its first picture and is not cancelled, so the tap that started it
// does not stop it. Reached through Video::fullScreenMovie().
//
// The picture is composed into screenImage(), an RGBA image the size of engine.screen(), and
// written to the output surface when one is set; the drawing service shows it over everything
// while isPlaying().
class FullScreenMovie {
 public:
  struct Options {
    Color background = Color::Black();
    bool cancelOnInput = true;  // a touch, a click or Escape ends it
  };
  using Completion = std::function<void(MovieEnd)>;

  explicit FullScreenMovie(Video& video);
  ~FullScreenMovie();
  FullScreenMovie(const FullScreenMovie&) = delete;
  FullScreenMovie& operator=(const FullScreenMovie&) = delete;

  // Starts the movie `name` from the video folder (see Video::Resolve), or at an http or https
  // address. A movie already playing ends first, as cancelled. A name that is refused (another
  // scheme's address among them) or a file that cannot be opened warns and calls
  // `onDone(Failed)` before this returns. Otherwise `onDone` runs once when the movie ends.
  //
  // An address is downloaded first (MovieDownload), with the bounds of the engine's WebClient
  // (or of one of the player's own with the default bounds when the engine has none). Meanwhile
  // the player is playing, covers the screen with its background and is cancelled as a movie
  // is; the movie's time starts when it has arrived. A failed download (an HTTP error, a body
  // over the size bound, a cut one, a time-out) or one that is not a video warns naming the
  // address and ends it as Failed. The temporary file goes when the movie ends.
  void Play(std::string_view name, Options options, Completion onDone = {});
  void Play(std::string_view name, Completion onDone = {}) {
    Play(name, Options{}, std::move(onDone));
  }
  // Ends the movie playing now, as cancelled.
  void Cancel();

  bool isPlaying() const { return playing_; }
  // Seconds into the movie playing now.
  double time() const { return time_; }
  // For routines: `co_await movie.Finished();` resumes once the movie playing now has ended
  // (at once when none is).
  WaitWhile Finished() const;

  // The screen as the movie shows it, rows top first.
  const VideoFrame& screenImage() const { return screen_; }
  // Not owned: set to nullptr before the surface goes. Cleared (ClearVideo) when a movie ends.
  void SetOutput(VideoSurface* output) { output_ = output; }

  // One frame: input, time, decoding, composition, the end. Called by Video::Draw.
  void Update(Engine& engine);

 private:
  void End(MovieEnd how);
  // Moves the download on; true once the movie is open (false: still arriving, or ended).
  bool OpenDownloaded(Engine& engine);
  bool CancelPressed(Engine& engine) const;
  void Compose(int width, int height);

  Video& video_;
  std::unique_ptr<VideoDecoder> decoder_;
  std::string address_;  // the web address being fetched, until the movie ends
  std::unique_ptr<WebClient> ownClient_;
  std::unique_ptr<MovieDownload> download_;
  Options options_;
  Completion onDone_;
  VideoFrame screen_;
  VideoSurface* output_ = nullptr;
  RgbaScaler scaler_;
  uint64_t composedSerial_ = 0;  // the decoder picture last composed
  uint64_t movie_ = 0;           // counts movies started, for Finished()
  double time_ = 0;
  int64_t startFrame_ = 0;
  bool playing_ = false;
  bool composeNeeded_ = false;
};

}  // namespace engine
