#include "toolkit/components/VideoLauncher.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/video/FullScreenMovie.h"
#include "engine/video/Video.h"

namespace DIvade {

void VideoLauncher::Start() {
  if (onStart) StartRoutine(playMovie(videoPath, onCompleteEvent));
}

void VideoLauncher::playVideo(const std::string& path, std::function<void()> onComplete) {
  StartRoutine(playMovie(path, std::move(onComplete)));
}

void VideoLauncher::startPlayer(const std::string& path) {
  engine::Video* video = engine().GetSystem<engine::Video>();
  if (!video) {
    engine::Log::Warning("No video service to play " + path);
    return;
  }
  engine::FullScreenMovie::Options options;
  options.background = engine::Color::Black();
  options.cancelOnInput = true;
  video->fullScreenMovie().Play(path, options);
}

// The phone's player holds the application until the movie is over; here the player runs
// inside the frame loop, so the routine first waits for it to be done with the movie.
engine::Routine VideoLauncher::playMovie(std::string path, std::function<void()> onComplete) {
  startPlayer(path);
  if (engine::Video* video = engine().GetSystem<engine::Video>())
    co_await video->fullScreenMovie().Finished();
  co_await engine::WaitForEndOfFrame{};
  co_await engine::WaitForEndOfFrame{};
  if (onComplete) onComplete();
}

engine::Routine VideoLauncher::playMovie(std::string path,
                                         std::vector<engine::PersistentCall> onComplete) {
  return playMovie(std::move(path), std::function<void()>([this, calls = std::move(onComplete)] {
                     engine::InvokeAll(*this, calls);
                   }));
}

void VideoLauncher::Fields(engine::FieldVisitor& v) {
  v("videoPath", videoPath);
  v("onCompleteEvent", onCompleteEvent);
  v("onStart", onStart);
}

}  // namespace DIvade
