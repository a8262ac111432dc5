#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoFrame.h"

namespace engine {

class VideoSurface;

// Plays a video clip on its object: each new picture goes to `surface`, a component that
// implements VideoSurface (a UI picture, a texture adapter). Time runs on the engine's scaled
// clock, advanced in Update, so a paused game (time scale 0) holds the video too. The sound
// track, if any, is not played.
//
// It starts whenever it becomes enabled and shown (playOnAwake) and stops when hidden, switched
// off or destroyed. A clip that cannot be opened warns naming the file and does not play.
//
// Pictures are decoded only while something shows them: the surface is set, active and enabled
// (or decodeWithoutSurface is on), and the engine's Video system has decoding on. Otherwise the
// player still keeps time, loops and ends by the file's length, and catches up on the picture as
// soon as it is shown again.
class VideoPlayer final : public Component {
 public:
  std::shared_ptr<VideoClip> clip;
  bool isLooping = false;
  bool playOnAwake = true;
  Ref<Component> surface;
  // Decode even with no surface, for code that reads currentFrame() itself.
  bool decodeWithoutSurface = false;

  // Starts the clip from its beginning; resumes a paused one; does nothing while playing.
  void Play();
  // Holds the time and the picture.
  void Pause();
  // Back to the beginning; the picture is dropped and the surface cleared.
  void Stop();

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  // Seconds into the clip (wrapping when looping).
  double time() const { return time_; }
  // The number of the picture shown (time × frame rate), -1 when none is.
  int64_t frame() const;
  // The picture shown; nullptr when none is.
  const VideoFrame* currentFrame() const;
  // Seconds of the clip; 0 when unknown or without a clip.
  double length() const;

  void Fields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  VideoSurface* ShownSurface() const;
  // Decodes the picture due now when something shows it, and hands it to the surface.
  void ShowPicture();
  // The time the clip runs out; 0 when unknown.
  double EndTime() const;

  std::unique_ptr<VideoDecoder> decoder_;
  double time_ = 0;
  int64_t startFrame_ = -1;          // the frame Play started in: it shows time 0
  uint64_t shownSerial_ = 0;         // the decoder picture last given to the surface
  const Object* shownOn_ = nullptr;  // ... and to which one (compared, never used)
  bool playing_ = false;
  bool paused_ = false;
  mutable bool warnedSurface_ = false;
};

}  // namespace engine
