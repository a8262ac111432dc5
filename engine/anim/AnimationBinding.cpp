#include "engine/anim/AnimationBinding.h"

#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Quat.h"

namespace engine {

namespace {

int32_t TransformIndex(AnimatedProperty p) {
  return static_cast<int32_t>(p) - static_cast<int32_t>(AnimatedProperty::PositionX);
}

bool IsTransformProperty(AnimatedProperty p) {
  return p >= AnimatedProperty::PositionX && p <= AnimatedProperty::ScaleZ;
}

bool IsColorProperty(AnimatedProperty p) {
  return p >= AnimatedProperty::ColorR && p <= AnimatedProperty::ColorA;
}

float Axis(Vec3 v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

float& AxisRef(Vec3& v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

float& Channel(Color& c, int channel) {
  switch (channel) {
    case 0:
      return c.r;
    case 1:
      return c.g;
    case 2:
      return c.b;
    default:
      return c.a;
  }
}

std::string Describe(std::string_view path) {
  if (path.empty()) return "the object itself";
  std::string text = "'";
  text += path;
  text += '\'';
  return text;
}

}  // namespace

void AnimationBinding::Clear() {
  floats_.clear();
  flags_.clear();
  pictures_.clear();
  transforms_.clear();
  appearances_.clear();
  objects_.clear();
  clips_.clear();
  bound_ = false;
}

void AnimationBinding::Bind(GameObject& root, const std::vector<const AnimationClip*>& clips,
                            std::string_view owner) {
  Clear();
  bound_ = true;

  // Paths resolved so far; each problem is reported once per path.
  struct PathEntry {
    std::string path;
    GameObject* object = nullptr;
    bool appearanceWarned = false;
  };
  std::vector<PathEntry> paths;
  auto findPath = [&](const std::string& path, const AnimationClip& clip) -> PathEntry& {
    for (PathEntry& e : paths)
      if (e.path == path) return e;
    PathEntry entry{path, nullptr, false};
    if (path.empty()) {
      entry.object = &root;
    } else if (Transform* t = root.transform().Find(path)) {
      entry.object = &t->gameObject();
    } else {
      Log::Warning(std::string(owner) + ": clip '" + clip.name + "' animates " + Describe(path) +
                   ", which is not there; its tracks do nothing.");
    }
    paths.push_back(std::move(entry));
    return paths.back();
  };

  auto transformTarget = [&](GameObject& object) -> TransformTarget& {
    for (TransformTarget& t : transforms_)
      if (t.transform.Get() == &object.transform()) return t;
    TransformTarget t;
    t.transform = &object.transform();
    t.slots.fill(-1);
    t.restEuler = object.transform().localEulerAngles();
    transforms_.push_back(t);
    return transforms_.back();
  };
  auto appearanceTarget = [&](PathEntry& entry, const AnimationClip& clip) -> AppearanceTarget* {
    auto* appearance = entry.object->GetComponent<AnimatedAppearance>();
    if (!appearance) {
      if (!entry.appearanceWarned)
        Log::Warning(std::string(owner) + ": clip '" + clip.name + "' animates the colour or " +
                     "picture of " + Describe(entry.path) +
                     ", which has no picture renderer; those tracks do nothing.");
      entry.appearanceWarned = true;
      return nullptr;
    }
    for (AppearanceTarget& a : appearances_)
      if (a.appearance == appearance) return &a;
    AppearanceTarget a;
    a.component = dynamic_cast<Component*>(appearance);
    a.appearance = appearance;
    a.color.fill(-1);
    appearances_.push_back(a);
    return &appearances_.back();
  };
  auto newFloat = [&](float rest, bool angle) {
    floats_.push_back({rest, rest, false, angle});
    return static_cast<int32_t>(floats_.size() - 1);
  };
  auto newFlag = [&](bool rest) {
    flags_.push_back({rest, rest, false});
    return static_cast<int32_t>(flags_.size() - 1);
  };

  for (const AnimationClip* clip : clips) {
    ClipLinks links;
    links.clip = clip;
    links.floats.assign(clip->floatTracks.size(), -1);
    links.steps.assign(clip->stepTracks.size(), -1);

    for (size_t i = 0; i < clip->floatTracks.size(); ++i) {
      const FloatTrack& track = clip->floatTracks[i];
      PathEntry& entry = findPath(track.path, *clip);
      if (!entry.object) continue;
      if (IsTransformProperty(track.property)) {
        TransformTarget& target = transformTarget(*entry.object);
        const int32_t index = TransformIndex(track.property);
        int32_t& slot = target.slots[static_cast<size_t>(index)];
        if (slot < 0) {
          const Transform& t = entry.object->transform();
          const int axis = index % 3;
          if (index < 3)
            slot = newFloat(Axis(t.localPosition(), axis), false);
          else if (index < 6)
            slot = newFloat(Axis(target.restEuler, axis), true);
          else
            slot = newFloat(Axis(t.localScale(), axis), false);
        }
        links.floats[i] = slot;
      } else if (IsColorProperty(track.property)) {
        AppearanceTarget* target = appearanceTarget(entry, *clip);
        if (!target) continue;
        const int channel =
            static_cast<int>(track.property) - static_cast<int>(AnimatedProperty::ColorR);
        int32_t& slot = target->color[static_cast<size_t>(channel)];
        if (slot < 0) {
          Color rest = target->appearance->GetColor();
          slot = newFloat(Channel(rest, channel), false);
        }
        links.floats[i] = slot;
      }
    }

    for (size_t i = 0; i < clip->stepTracks.size(); ++i) {
      const StepTrack& track = clip->stepTracks[i];
      PathEntry& entry = findPath(track.path, *clip);
      if (!entry.object) continue;
      if (track.property == AnimatedProperty::Active) {
        ObjectTarget* target = nullptr;
        for (ObjectTarget& o : objects_)
          if (o.object.Get() == entry.object) target = &o;
        if (!target) {
          objects_.push_back({Ref<GameObject>(entry.object), newFlag(entry.object->activeSelf())});
          target = &objects_.back();
        }
        links.steps[i] = target->active;
      } else if (AppearanceTarget* target = appearanceTarget(entry, *clip)) {
        if (track.property == AnimatedProperty::Visible) {
          if (target->visible < 0) target->visible = newFlag(target->appearance->IsVisible());
          links.steps[i] = target->visible;
        } else {
          if (target->picture < 0) {
            PictureSlot slot;
            slot.rest = target->appearance->GetPicture();
            pictures_.push_back(std::move(slot));
            target->picture = static_cast<int32_t>(pictures_.size() - 1);
          }
          links.steps[i] = target->picture;
        }
      }
    }
    clips_.push_back(std::move(links));
  }
}

void AnimationBinding::BeginPose() {
  for (FloatSlot& s : floats_) {
    s.value = s.rest;
    s.written = false;
  }
  for (FlagSlot& s : flags_) {
    s.value = s.rest;
    s.written = false;
  }
  for (PictureSlot& s : pictures_) {
    s.value = &s.rest;
    s.written = false;
  }
}

void AnimationBinding::Blend(size_t clip, float clipTime, float weight) {
  if (weight <= 0 || clip >= clips_.size()) return;
  const ClipLinks& links = clips_[clip];
  const AnimationClip& source = *links.clip;
  for (size_t i = 0; i < links.floats.size(); ++i) {
    const int32_t index = links.floats[i];
    if (index < 0) continue;
    FloatSlot& slot = floats_[static_cast<size_t>(index)];
    const float sample = source.floatTracks[i].curve.Evaluate(clipTime);
    if (weight >= 1)
      slot.value = sample;
    else if (slot.angle)
      slot.value = LerpAngle(slot.value, sample, weight);
    else
      slot.value = LerpUnclamped(slot.value, sample, weight);
    slot.written = true;
  }
  if (weight < 0.5f) return;
  for (size_t i = 0; i < links.steps.size(); ++i) {
    const int32_t index = links.steps[i];
    if (index < 0) continue;
    const StepTrack& track = source.stepTracks[i];
    const int32_t value = track.Evaluate(clipTime);
    if (track.property == AnimatedProperty::Picture) {
      if (value < 0 || static_cast<size_t>(value) >= source.pictures.size()) continue;
      PictureSlot& slot = pictures_[static_cast<size_t>(index)];
      slot.value = &source.pictures[static_cast<size_t>(value)];
      slot.written = true;
    } else {
      FlagSlot& slot = flags_[static_cast<size_t>(index)];
      slot.value = value != 0;
      slot.written = true;
    }
  }
}

bool AnimationBinding::Resolve(int32_t index, bool writeDefaults, float& out) const {
  if (index < 0) return false;
  const FloatSlot& slot = floats_[static_cast<size_t>(index)];
  if (!slot.written && !writeDefaults) return false;
  out = slot.written ? slot.value : slot.rest;
  return true;
}

void AnimationBinding::ApplyTransform(TransformTarget& target, bool writeDefaults) {
  Transform* t = target.transform.Get();
  if (!t) return;

  const auto vectorGroup = [&](int first, Vec3 current, bool& changed) {
    Vec3 v = current;
    changed = false;
    for (int axis = 0; axis < 3; ++axis) {
      float value;
      if (Resolve(target.slots[static_cast<size_t>(first + axis)], writeDefaults, value)) {
        AxisRef(v, axis) = value;
        changed = true;
      }
    }
    return v;
  };

  bool any = false;
  const Vec3 position = vectorGroup(0, t->localPosition(), any);
  if (any && !(position == t->localPosition())) t->SetLocalPosition(position);

  // Rotation is rebuilt from Euler angles whole, so axes no track drives take their rest angles
  // rather than a decomposition of the current rotation (which may flip between equal forms).
  Vec3 euler = target.restEuler;
  any = false;
  for (int axis = 0; axis < 3; ++axis) {
    const int32_t index = target.slots[static_cast<size_t>(3 + axis)];
    if (index < 0) continue;
    const FloatSlot& slot = floats_[static_cast<size_t>(index)];
    AxisRef(euler, axis) = slot.written ? slot.value : slot.rest;
    any = any || slot.written || writeDefaults;
  }
  if (any) {
    const Quat rotation = Quat::Euler(euler);
    if (!(rotation == t->localRotation())) t->SetLocalRotation(rotation);
  }

  const Vec3 scale = vectorGroup(6, t->localScale(), any);
  if (any && !(scale == t->localScale())) t->SetLocalScale(scale);
}

void AnimationBinding::ApplyAppearance(AppearanceTarget& target, bool writeDefaults) {
  if (!target.component.Get()) return;
  AnimatedAppearance& appearance = *target.appearance;

  if (target.color[0] >= 0 || target.color[1] >= 0 || target.color[2] >= 0 ||
      target.color[3] >= 0) {
    const Color current = appearance.GetColor();
    Color color = current;
    bool any = false;
    for (int channel = 0; channel < 4; ++channel) {
      float value;
      if (Resolve(target.color[static_cast<size_t>(channel)], writeDefaults, value)) {
        Channel(color, channel) = value;
        any = true;
      }
    }
    if (any && !(color == current)) appearance.SetColor(color);
  }

  if (target.visible >= 0) {
    const FlagSlot& slot = flags_[static_cast<size_t>(target.visible)];
    if (slot.written || writeDefaults) {
      const bool visible = slot.written ? slot.value : slot.rest;
      if (visible != appearance.IsVisible()) appearance.SetVisible(visible);
    }
  }

  if (target.picture >= 0) {
    PictureSlot& slot = pictures_[static_cast<size_t>(target.picture)];
    const std::string* name = slot.written ? slot.value : (writeDefaults ? &slot.rest : nullptr);
    if (name && (!slot.applied || *slot.applied != *name)) {
      slot.applied = name;
      appearance.SetPicture(*name);
    }
  }
}

void AnimationBinding::Apply(bool writeDefaults) {
  for (TransformTarget& target : transforms_) ApplyTransform(target, writeDefaults);
  for (AppearanceTarget& target : appearances_) ApplyAppearance(target, writeDefaults);
  // Last: showing or hiding objects runs their components' callbacks.
  for (ObjectTarget& target : objects_) {
    GameObject* object = target.object.Get();
    if (!object) continue;
    const FlagSlot& slot = flags_[static_cast<size_t>(target.active)];
    if (!slot.written && !writeDefaults) continue;
    const bool active = slot.written ? slot.value : slot.rest;
    if (object->activeSelf() != active) object->SetActive(active);
  }
}

}  // namespace engine
