#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PersistentCall.h"

namespace DIvade {

// Plays a movie over the whole screen through the engine's full-screen player (black
// background, any touch or click cancels it, filled with its aspect ratio kept) and then runs a
// completion: two frame ends after the player has finished with it, whether the movie ran to
// its end, was cancelled or could not be opened. Movies are named as the video folder holds them
// ("Intro" or "Intro.mp4") or by an http or https address, which the player downloads first with
// the web client's bounds, covering the screen meanwhile; an address of another scheme or a path
// out of the folder is refused by the player.
class VideoLauncher : public engine::Component {
 public:
  std::string videoPath;                                // played at start when onStart is set
  std::vector<engine::PersistentCall> onCompleteEvent;  // run after the start-up movie
  bool onStart = false;

  // Starts the play routine; each call runs its own (none is queued or cancelled here).
  void playVideo(const std::string& path, std::function<void()> onComplete);
  // The play routine in its two forms, differing only in how the completion is run.
  engine::Routine playMovie(std::string path, std::function<void()> onComplete);
  engine::Routine playMovie(std::string path, std::vector<engine::PersistentCall> onComplete);
  // Hands `path` to the full-screen player.
  void startPlayer(const std::string& path);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
};

}  // namespace DIvade
