#include "scenes/GameTemplates.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/storage/Resources.h"
#include "match/AutoDisable.h"
#include "scenes/SceneKit.h"

namespace {

struct ImpactLook {
  engine::Color start;
  engine::Color end;
  int burst;
  float speed;
  float size;
};

// One look per bullet type, matching the bullets' colours.
constexpr ImpactLook kImpacts[] = {
    {{1.0f, 0.55f, 0.25f, 1}, {1.0f, 0.2f, 0.1f, 0}, 18, 3.5f, 0.22f},
    {{0.35f, 0.85f, 1.0f, 1}, {0.1f, 0.3f, 1.0f, 0}, 24, 4.5f, 0.16f},
    {{0.85f, 1.0f, 0.35f, 1}, {0.3f, 0.9f, 0.2f, 0}, 12, 2.5f, 0.3f},
};

void BuildImpact(engine::GameObject& root, int type) {
  const ImpactLook& look = kImpacts[type];
  auto& sound = root.AddComponent<engine::AudioSource>();
  sound.playOnAwake = false;
  if (auto* audio = root.engine().GetSystem<engine::Audio>())
    sound.clip = audio->LoadClip("impact_" + std::to_string(type));
  root.AddComponent<AutoDisable>().time = 0.8f;

  engine::GameObject& burst = scenekit::Child(root, "Burst");
  auto& particles = burst.AddComponent<engine::ParticleSystem>();
  particles.playOnAwake = false;
  particles.looping = false;
  particles.duration = 0.6f;
  particles.emissionRate = 0;
  particles.burstCount = look.burst;
  particles.startLifetime = 0.45f;
  particles.startSpeed = look.speed;
  particles.spreadAngle = 360;
  particles.startSize = look.size;
  particles.endSize = 0.02f;
  particles.startColor = look.start;
  particles.endColor = look.end;
  particles.maxParticles = 64;
}

}  // namespace

void RegisterGameTemplates() {
  for (int type = 0; type < 3; ++type) {
    engine::Resources::RegisterTemplate(
        "HitEffects/Impact" + std::to_string(type),
        [type](engine::GameObject& root) { BuildImpact(root, type); });
  }
}
