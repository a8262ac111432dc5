#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationBinding.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

// Plays clips on its object without a controller: one clip at a time at full weight, writing
// only what the clip animates, with the clip's events (as Animator). Each time the component is
// enabled its default clip plays from the start when `playAutomatically` is on. Evaluated in
// LateUpdate by scaled time; Play shows its first pose in this frame's evaluation.
class Animation final : public Component {
 public:
  std::string clip;                // the default clip's name (AnimationLibrary)
  std::vector<std::string> clips;  // further clips Play(name) may start
  bool playAutomatically = true;
  // Default: each clip's own setting (Loop when it loops, else Once). Once stops at the end,
  // holding the last pose.
  WrapMode wrapMode = WrapMode::Default;
  float speed = 1;

  void Fields(FieldVisitor& v) override;

  // The default clip from its start; false (with a warning) when it is not set or not loaded.
  bool Play();
  // `name` is the default clip or one of `clips`.
  bool Play(std::string_view name);
  // Stops and rewinds; the pose stays where it is.
  void Stop();
  bool isPlaying() const { return playing_ >= 0; }
  bool IsPlaying(std::string_view name) const;
  // Seconds of playback of the playing clip (not wrapped).
  double time() const { return time_; }

  // One evaluation by `deltaSeconds` (before `speed`); LateUpdate calls it.
  void Evaluate(float deltaSeconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  // Loads the clips again when the names changed.
  void EnsureClips();
  bool StartClip(size_t index, std::string_view name);

  std::vector<std::string> loadedNames_;                // `clip`, then `clips`, as last loaded
  std::vector<std::shared_ptr<AnimationClip>> loaded_;  // in the same order; null when missing
  std::vector<int32_t> bindingIndex_;                   // each loaded clip's index in binding_
  AnimationBinding binding_;
  std::vector<const AnimationEvent*> events_;  // capacity kept
  int32_t playing_ = -1;                       // index into loaded_
  double time_ = 0;
  std::vector<std::string> unanswered_;  // events warned about for lacking a receiver
  bool fresh_ = false;                   // started, its first pose not shown yet
  bool evaluating_ = false;
};

}  // namespace engine
