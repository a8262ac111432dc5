/*
 * Plays one clip at a time on its object. Play picks a clip and rewinds it; each LateUpdate then
 * advances the time, collects the events passed, applies the pose and finally sends the events.
 * Clips are reloaded whenever the configured names differ from those last loaded.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <utility>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void Animation::Fields(FieldVisitor& v) {
  v("clip", clip);
  v("clips", clips);
  v("playAutomatically", playAutomatically);
  v("wrapMode", wrapMode);
  v("speed", speed);
}

void Animation::EnsureClips() {
  const bool same = !loadedNames_.empty() && loadedNames_.front() == clip &&
                    loadedNames_.size() == clips.size() + 1 &&
                    std::equal(clips.begin(), clips.end(), loadedNames_.begin() + 1);
  // A reload during evaluation would drop the clip in use, so changed names wait for the next call
  // outside it.
  if (same || evaluating_) return;
  loadedNames_.clear();
  loadedNames_.push_back(clip);
  loadedNames_.insert(loadedNames_.end(), clips.begin(), clips.end());
  loaded_.clear();
  bindingIndex_.clear();
  binding_.Clear();
  playing_ = -1;
  AnimationLibrary& library = AnimationLibrary::Of(engine());
  int32_t next = 0;
  for (const std::string& name : loadedNames_) {
    loaded_.push_back(name.empty() ? nullptr : library.LoadClip(name));
    // Counts loaded clips only, matching the list given to Bind: with the second of three clips
    // missing, the indexes are 0, -1, 1.
    bindingIndex_.push_back(loaded_.back() ? next++ : -1);
  }
}

bool Animation::StartClip(size_t index, std::string_view name) {
  // A failed start leaves the current clip playing.
  if (index >= loaded_.size() || !loaded_[index]) {
    Log::Warning("Animation on '" + gameObject().name + "': no clip '" + std::string(name) +
                 "' to play.");
    return false;
  }
  playing_ = static_cast<int32_t>(index);
  time_ = 0;
  fresh_ = true;
  return true;
}

bool Animation::Play() {
  EnsureClips();
  return StartClip(0, clip.empty() ? std::string_view("(none set)") : std::string_view(clip));
}

bool Animation::Play(std::string_view name) {
  EnsureClips();
  // Slot 0 is the default clip, so it wins over a duplicate name in clips.
  for (size_t i = 0; i < loadedNames_.size(); ++i)
    if (!loadedNames_[i].empty() && loadedNames_[i] == name) return StartClip(i, name);
  // An index past the end sends an unknown name through StartClip's warning.
  return StartClip(loaded_.size(), name);
}

void Animation::Stop() {
  playing_ = -1;
  time_ = 0;
  fresh_ = false;
}

bool Animation::IsPlaying(std::string_view name) const {
  return playing_ >= 0 && loadedNames_[static_cast<size_t>(playing_)] == name;
}

void Animation::OnEnable() {
  // The empty check spares objects with no default clip the warning from Play.
  if (playAutomatically && !clip.empty()) Play();
}

void Animation::OnDisable() {
  Stop();
}

void Animation::LateUpdate() {
  Evaluate(engine().time().deltaTime);
}

void Animation::Evaluate(float deltaSeconds) {
  if (evaluating_) return;
  EnsureClips();
  if (playing_ < 0) return;
  if (!binding_.bound()) {
    std::vector<const AnimationClip*> list;
    for (const auto& c : loaded_)
      if (c) list.push_back(c.get());
    binding_.Bind(gameObject(), list, "Animation on '" + gameObject().name + "'");
  }
  // Stays set while events are sent, since a handler may call Play or Evaluate while events_ still
  // points at the clip's events.
  evaluating_ = true;
  const size_t index = static_cast<size_t>(playing_);
  const AnimationClip& c = *loaded_[index];
  const WrapMode wrap = c.Resolve(wrapMode);
  const auto collect = [this](const AnimationEvent& e) { events_.push_back(&e); };
  events_.clear();
  bool finished = false;
  // The first evaluation after a start shows time 0 and ignores deltaSeconds, so the opening pose
  // is not skipped.
  if (fresh_) {
    fresh_ = false;
    c.ForEachEventPassed(time_, time_, true, wrap, collect);
  } else {
    const double before = time_;
    time_ += static_cast<double>(deltaSeconds) * speed;
    c.ForEachEventPassed(before, time_, false, wrap, collect);
    finished = wrap == WrapMode::Once && time_ >= c.length;
  }
  binding_.BeginPose();
  binding_.Blend(static_cast<size_t>(bindingIndex_[index]), c.WrapTime(time_, wrap), 1);
  binding_.Apply(false);
  // Before the events: one of them may start another clip.
  if (finished) Stop();

  GameObject& object = gameObject();
  for (const AnimationEvent* e : events_) {
    engine().Guarded(this, "an animation event", [&] {
      if (object.SendMessage(e->function, e->argument) > 0) return;
      // Each unanswered function name is warned about once per component, not on every loop of the
      // clip.
      if (std::find(unanswered_.begin(), unanswered_.end(), e->function) != unanswered_.end())
        return;
      unanswered_.push_back(e->function);
      Log::Warning("Animation on '" + object.name + "': the animation event '" + e->function +
                   "' found no component with such an operation.");
    });
  }
  evaluating_ = false;
}

}  // namespace engine
