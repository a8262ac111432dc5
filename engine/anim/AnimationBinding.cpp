/*
 * Resolves animation tracks to slot indices once, then builds and writes each pose through those
 * indices without looking up paths again. Bind lets a Binder find the targets, record their
 * present values as rest values and fill a track-to-slot table for each clip. An evaluation then
 * runs BeginPose, Blend for each contributing clip and Apply, in that order: slots go back to
 * rest, samples are layered over them in call order, and the result is written to the objects.
 * Targets and clip tables refer to shared slot vectors by index, with -1 for nothing to write, so
 * the vectors may grow while binding.
 */
#include "engine/anim/AnimationBinding.h"

#include <cstring>
#include <type_traits>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Quat.h"

namespace engine {

namespace {

// Relies on the nine transform properties being declared in a row. RotationY gives 4: group 4 / 3
// = 1 (rotation), axis 4 % 3 = 1 (y), the layout of TransformTarget::slots.
int32_t TransformIndex(AnimatedProperty p) {
  return static_cast<int32_t>(p) - static_cast<int32_t>(AnimatedProperty::PositionX);
}

bool IsTransformProperty(AnimatedProperty p) {
  return p >= AnimatedProperty::PositionX && p <= AnimatedProperty::ScaleZ;
}

bool IsColorProperty(AnimatedProperty p) {
  return p >= AnimatedProperty::ColorR && p <= AnimatedProperty::ColorA;
}

// Equal to the bit (for structs of floats), so -0 differs from 0 and a NaN matches itself.
template <class T>
bool SameBits(const T& a, const T& b) {
  // Comparing raw bytes is only meaningful for types that may be copied as raw bytes.
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

float Axis(Vec3 v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

float& AxisRef(Vec3& v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// Returns a reference so that one helper serves both reading a rest colour and writing a blended
// one. Indices follow r, g, b, a; whatever is not 0 to 2 means alpha.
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

// Targets and clip links hold indices into the slot vectors, so all of them are emptied together.
// The objects keep the pose last written; nothing is put back to rest.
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

// Bind's working state and its steps: each target path resolved once (and each problem with it
// reported once), each animated property given one slot however many clips drive it.
class AnimationBinding::Binder {
 public:
  Binder(AnimationBinding& binding, GameObject& root, std::string_view owner)
      : b_(binding), root_(root), owner_(owner) {}

  // Where each track of `clip` writes.
  ClipLinks Link(const AnimationClip& clip) {
    // The tables run parallel to the clip's track lists: entry i belongs to track i, which is how
    // Blend pairs them. Tracks without a target keep their entry as -1 so the numbering stays
    // aligned.
    ClipLinks links;
    links.clip = &clip;
    links.floats.assign(clip.floatTracks.size(), -1);
    links.steps.assign(clip.stepTracks.size(), -1);
    links.segments.assign(clip.floatTracks.size(), 0);
    for (size_t i = 0; i < clip.floatTracks.size(); ++i)
      links.floats[i] = FloatTrackSlot(clip.floatTracks[i], clip);
    for (size_t i = 0; i < clip.stepTracks.size(); ++i)
      links.steps[i] = StepTrackSlot(clip.stepTracks[i], clip);
    return links;
  }

 private:
  struct PathEntry {
    std::string path;
    GameObject* object = nullptr;  // null: not there (warned)
    bool appearanceWarned = false;
  };

  int32_t FloatTrackSlot(const FloatTrack& track, const AnimationClip& clip) {
    // The reference points into paths_, which only FindPath grows, so it must not be used after
    // another FindPath call.
    PathEntry& entry = FindPath(track.path, clip);
    if (!entry.object) return -1;
    if (IsTransformProperty(track.property)) return TransformSlot(*entry.object, track.property);
    if (IsColorProperty(track.property)) {
      AppearanceTarget* target = AppearanceOf(entry, clip);
      return target ? ColorSlot(*target, track.property) : -1;
    }
    return -1;
  }

  int32_t StepTrackSlot(const StepTrack& track, const AnimationClip& clip) {
    PathEntry& entry = FindPath(track.path, clip);
    if (!entry.object) return -1;
    // Handled before the appearance lookup, because an object can be switched on and off without
    // having a picture renderer.
    if (track.property == AnimatedProperty::Active) return ActiveSlot(*entry.object);
    AppearanceTarget* target = AppearanceOf(entry, clip);
    if (!target) return -1;
    if (track.property == AnimatedProperty::Visible) {
      // The first track to drive visibility creates the slot with the present state as its rest
      // value; later tracks on the same appearance share it.
      if (target->visible < 0) target->visible = NewFlag(target->appearance->IsVisible());
      return target->visible;
    }
    // What is neither Active nor Visible is taken to be Picture, so a new step property needs its
    // own branch above.
    if (target->picture < 0) {
      PictureSlot slot;
      slot.rest = target->appearance->GetPicture();
      b_.pictures_.push_back(std::move(slot));
      target->picture = static_cast<int32_t>(b_.pictures_.size() - 1);
    }
    return target->picture;
  }

  // Rest values: position and scale as they are, rotation as the Euler angles read once at bind.
  int32_t TransformSlot(GameObject& object, AnimatedProperty property) {
    TransformTarget& target = TransformOf(object);
    const int32_t index = TransformIndex(property);
    // A reference into the target's own array. NewFloat grows only floats_, so it is still valid
    // when the new index is stored through it.
    int32_t& slot = target.slots[static_cast<size_t>(index)];
    if (slot >= 0) return slot;
    const Transform& t = object.transform();
    const int axis = index % 3;
    // Index 7 (ScaleY), for example, has axis 1 and lands in the last branch. Only the rotation
    // group is marked as an angle, which makes Blend turn the short way.
    if (index < 3)
      slot = NewFloat(Axis(t.localPosition(), axis), false);
    else if (index < 6)
      slot = NewFloat(Axis(target.restEuler, axis), true);
    else
      slot = NewFloat(Axis(t.localScale(), axis), false);
    return slot;
  }

  int32_t ColorSlot(AppearanceTarget& target, AnimatedProperty property) {
    const int channel = static_cast<int>(property) - static_cast<int>(AnimatedProperty::ColorR);
    int32_t& slot = target.color[static_cast<size_t>(channel)];
    if (slot < 0) {
      Color rest = target.appearance->GetColor();
      slot = NewFloat(Channel(rest, channel), false);
    }
    return slot;
  }

  // Searches by object rather than by path, so all tracks reaching one object share one flag and
  // Apply sets its state once.
  int32_t ActiveSlot(GameObject& object) {
    for (ObjectTarget& o : b_.objects_)
      if (o.object.Get() == &object) return o.active;
    const int32_t slot = NewFlag(object.activeSelf());
    b_.objects_.push_back({Ref<GameObject>(&object), slot});
    return slot;
  }

  PathEntry& FindPath(const std::string& path, const AnimationClip& clip) {
    for (PathEntry& e : paths_)
      if (e.path == path) return e;
    // A failed lookup is stored as well, with a null object. Later tracks with the same path then
    // find the entry and are skipped without a second warning, even when they come from another
    // clip.
    PathEntry entry{path, nullptr, false};
    if (path.empty()) {
      entry.object = &root_;
    } else if (Transform* t = root_.transform().Find(path)) {
      entry.object = &t->gameObject();
    } else {
      Log::Warning(std::string(owner_) + ": clip '" + clip.name + "' animates " + Describe(path) +
                   ", which is not there; its tracks do nothing.");
    }
    paths_.push_back(std::move(entry));
    return paths_.back();
  }

  TransformTarget& TransformOf(GameObject& object) {
    for (TransformTarget& t : b_.transforms_)
      if (t.transform.Get() == &object.transform()) return t;
    TransformTarget t;
    t.transform = &object.transform();
    t.slots.fill(-1);
    // Read for each target, even when no rotation track exists yet, so that a rotation slot added
    // later and the axes without a track both start from the same set of angles.
    t.restEuler = object.transform().localEulerAngles();
    b_.transforms_.push_back(t);
    return b_.transforms_.back();
  }

  // Null (warned once per path) when the object has nothing to show.
  AppearanceTarget* AppearanceOf(PathEntry& entry, const AnimationClip& clip) {
    auto* appearance = entry.object->GetComponent<AnimatedAppearance>();
    if (!appearance) {
      if (!entry.appearanceWarned)
        Log::Warning(std::string(owner_) + ": clip '" + clip.name + "' animates the colour or " +
                     "picture of " + Describe(entry.path) +
                     ", which has no picture renderer; those tracks do nothing.");
      entry.appearanceWarned = true;
      return nullptr;
    }
    for (AppearanceTarget& a : b_.appearances_)
      if (a.appearance == appearance) return &a;
    AppearanceTarget a;
    // The interface pointer alone cannot tell whether its component still exists, so a Ref to the
    // component is kept beside it and ApplyAppearance asks that first.
    a.component = dynamic_cast<Component*>(appearance);
    a.appearance = appearance;
    a.color.fill(-1);
    b_.appearances_.push_back(a);
    return &b_.appearances_.back();
  }

  int32_t NewFloat(float rest, bool angle) {
    // The value starts at rest and unwritten, so a new slot is in the same state BeginPose leaves
    // it in.
    b_.floats_.push_back({rest, rest, false, angle});
    return static_cast<int32_t>(b_.floats_.size() - 1);
  }
  int32_t NewFlag(bool rest) {
    b_.flags_.push_back({rest, rest, false});
    return static_cast<int32_t>(b_.flags_.size() - 1);
  }

  AnimationBinding& b_;
  GameObject& root_;
  std::string_view owner_;
  std::vector<PathEntry> paths_;
};

void AnimationBinding::Bind(GameObject& root, const std::vector<const AnimationClip*>& clips,
                            std::string_view owner) {
  // Rest values are taken from the objects as they stand now. Binding again after a pose was
  // applied therefore makes that pose the new rest.
  Clear();
  bound_ = true;
  Binder binder(*this, root, owner);
  // Links are stored in list order, which gives Blend its clip index. Each entry is dereferenced,
  // so the list must not contain null.
  for (const AnimationClip* clip : clips) clips_.push_back(binder.Link(*clip));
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
    // Points at the slot's own string. This holds because pictures_ does not grow after Bind.
    s.value = &s.rest;
    s.written = false;
  }
}

void AnimationBinding::Blend(size_t clip, float clipTime, float weight) {
  // A clip without weight leaves its slots unwritten, so with writeDefaults off its properties
  // stay untouched.
  if (weight <= 0 || clip >= clips_.size()) return;
  ClipLinks& links = clips_[clip];
  const AnimationClip& source = *links.clip;
  for (size_t i = 0; i < links.floats.size(); ++i) {
    const int32_t index = links.floats[i];
    if (index < 0) continue;
    FloatSlot& slot = floats_[static_cast<size_t>(index)];
    const float sample = source.floatTracks[i].curve.Evaluate(clipTime, links.segments[i]);
    // Full weight replaces what earlier clips left; less weight mixes with it, so call order
    // matters. From rest 2, a sample of 10 at 0.25 gives 4, and a second of 8 at 0.5 gives 6.
    // Angles of 350 and 10 meet at the 0 direction, not at 180.
    if (weight >= 1)
      slot.value = sample;
    else if (slot.angle)
      slot.value = LerpAngle(slot.value, sample, weight);
    else
      slot.value = LerpUnclamped(slot.value, sample, weight);
    slot.written = true;
  }
  // Step values cannot be mixed, so one clip has to win. With two clips at 0.5 each, both pass and
  // the later call decides.
  if (weight < 0.5f) return;
  for (size_t i = 0; i < links.steps.size(); ++i) {
    const int32_t index = links.steps[i];
    if (index < 0) continue;
    const StepTrack& track = source.stepTracks[i];
    const int32_t value = track.Evaluate(clipTime);
    if (track.property == AnimatedProperty::Picture) {
      // An index outside the clip's picture list leaves the slot as earlier clips or BeginPose set
      // it.
      if (value < 0 || static_cast<size_t>(value) >= source.pictures.size()) continue;
      PictureSlot& slot = pictures_[static_cast<size_t>(index)];
      // Only the address is taken, which avoids copying a string per evaluation but requires the
      // clip and its picture list to stay alive and unchanged.
      slot.value = &source.pictures[static_cast<size_t>(value)];
      slot.written = true;
    } else {
      FlagSlot& slot = flags_[static_cast<size_t>(index)];
      slot.value = value != 0;
      slot.written = true;
    }
  }
}

// When it returns false, `out` is not assigned, so callers may read it only after true.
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

  // Starts from the current vector, so axes without a value keep what the transform holds now.
  // `changed` is reset on entry, which lets position and scale share one variable.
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
    // Once one axis is written, unwritten ones use rest angles even with writeDefaults off. With
    // rest (10, 20, 30) and only y written as 90, the rotation is built from (10, 90, 30).
    AxisRef(euler, axis) = slot.written ? slot.value : slot.rest;
    any = any || slot.written || writeDefaults;
  }
  if (any) {
    // Converting angles to a quaternion is repeated only when the angles change. Comparing bits
    // keeps the cache working for NaN, which never equals itself.
    if (!target.rotationKnown || !SameBits(euler, target.euler)) {
      target.euler = euler;
      target.rotation = Quat::Euler(euler);
      target.rotationKnown = true;
    }
    const Quat rotation = target.rotation;
    const Quat current = t->localRotation();
    // Writing again what was written last, to a transform still holding what that write left,
    // would store the same bits: skipped.
    const bool rewrite = target.rotationWritten && SameBits(rotation, target.writtenFrom) &&
                         SameBits(current, target.stored);
    if (!(rotation == current) && !rewrite) {
      t->SetLocalRotation(rotation);
      target.rotationWritten = true;
      target.writtenFrom = rotation;
      // Read back instead of assuming the transform kept the exact bits. If something else turns
      // the object later, its rotation no longer matches `stored` and the pose is written again.
      target.stored = t->localRotation();
    }
  }

  const Vec3 scale = vectorGroup(6, t->localScale(), any);
  if (any && !(scale == t->localScale())) t->SetLocalScale(scale);
}

void AnimationBinding::ApplyAppearance(AppearanceTarget& target, bool writeDefaults) {
  // Must come before `appearance` is touched, since that is a raw pointer to an object that may
  // have been destroyed since Bind.
  if (!target.component.Get()) return;
  AnimatedAppearance& appearance = *target.appearance;

  if (target.color[0] >= 0 || target.color[1] >= 0 || target.color[2] >= 0 ||
      target.color[3] >= 0) {
    const Color current = appearance.GetColor();
    // Channels without a value keep the present colour, so a clip fading only alpha leaves a tint
    // set elsewhere alone.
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
    // Addresses are compared before text, which is cheap while one key holds. The comparison is
    // with the last name set here, not with what the renderer shows, so the first name is always
    // handed over.
    if (name && (!slot.applied || (slot.applied != name && *slot.applied != *name))) {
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
    // Fetched at its turn, as callbacks run by an earlier SetActive may have destroyed this
    // object.
    GameObject* object = target.object.Get();
    if (!object) continue;
    const FlagSlot& slot = flags_[static_cast<size_t>(target.active)];
    if (!slot.written && !writeDefaults) continue;
    const bool active = slot.written ? slot.value : slot.rest;
    // Setting only on a difference keeps a held flag from going through SetActive at each
    // evaluation.
    if (object->activeSelf() != active) object->SetActive(active);
  }
}

}  // namespace engine
