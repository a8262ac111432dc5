#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatedAppearance.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class Component;
class GameObject;
class Transform;

// The tracks of a set of clips, resolved once to the objects under one root, and the pose being
// built from them. Each animated property is a slot; a pose starts from the slots' rest values
// (taken when bound), every clip sampled into it blends over what is there by its weight, and
// Apply writes the result. Nothing here allocates after Bind.
class AnimationBinding {
 public:
  // Resolves the tracks of `clips` (kept by the caller for as long as this binding is used)
  // under `root`. Targets that are missing are warned about once, naming `owner`, and skipped.
  void Bind(GameObject& root, const std::vector<const AnimationClip*>& clips,
            std::string_view owner);
  void Clear();
  bool bound() const { return bound_; }

  void BeginPose();
  // Blends clip `clip` (its index in the list given to Bind) at `clipTime` seconds over the pose.
  // Step values (flags, pictures) switch when `weight` is at least one half.
  void Blend(size_t clip, float clipTime, float weight);
  // Writes the pose. Slots no clip was blended into get their rest values with
  // `writeDefaults`, else are left as they are.
  void Apply(bool writeDefaults);

 private:
  class Binder;

  struct FloatSlot {
    float rest = 0;
    float value = 0;
    bool written = false;
    bool angle = false;  // degrees: blended the short way round
  };
  struct FlagSlot {
    bool rest = false;
    bool value = false;
    bool written = false;
  };
  struct PictureSlot {
    std::string rest;
    const std::string* value = nullptr;
    const std::string* applied = nullptr;  // last name handed to SetPicture
    bool written = false;
  };
  // Slot indices, -1 where the property is not animated.
  struct TransformTarget {
    Ref<Transform> transform;
    std::array<int32_t, 9> slots;  // position xyz, rotation xyz, scale xyz
    Vec3 restEuler;
    // The last rotation built from Euler angles, and the last one written with what the
    // transform made of it: a pose that holds its angles costs neither again.
    bool rotationKnown = false;
    Vec3 euler;
    Quat rotation;
    bool rotationWritten = false;
    Quat writtenFrom;
    Quat stored;
  };
  struct AppearanceTarget {
    Ref<Component> component;
    AnimatedAppearance* appearance = nullptr;
    std::array<int32_t, 4> color;  // r g b a
    int32_t visible = -1;          // flag slot
    int32_t picture = -1;          // picture slot
  };
  struct ObjectTarget {
    Ref<GameObject> object;
    int32_t active = -1;  // flag slot
  };
  // Where each track of a clip writes: a float slot per float track; a flag or picture slot per
  // step track. -1: the track has no target.
  struct ClipLinks {
    const AnimationClip* clip = nullptr;
    std::vector<int32_t> floats;
    std::vector<int32_t> steps;
    std::vector<uint32_t> segments;  // per float track: where its curve was read last
  };

  void ApplyTransform(TransformTarget& target, bool writeDefaults);
  void ApplyAppearance(AppearanceTarget& target, bool writeDefaults);
  // Effective value of a slot for Apply: false when it is left alone.
  bool Resolve(int32_t slot, bool writeDefaults, float& out) const;

  std::vector<FloatSlot> floats_;
  std::vector<FlagSlot> flags_;
  std::vector<PictureSlot> pictures_;
  std::vector<TransformTarget> transforms_;
  std::vector<AppearanceTarget> appearances_;
  std::vector<ObjectTarget> objects_;
  std::vector<ClipLinks> clips_;
  bool bound_ = false;
};

}  // namespace engine
