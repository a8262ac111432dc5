/*
 * Builds in code the effect shown where a bullet hits: an object with an impact sound and a child
 * that bursts into particles. Each of the three kinds is registered under its own name.
 */
#include "scenes/GameTemplates.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/storage/Resources.h"
#include "match/AutoDisable.h"
#include "match/BulletLook.h"
#include "scenes/SceneBuild.h"

namespace {

void BuildImpact(engine::GameObject& root, int type) {
  auto& sound = root.AddComponent<engine::AudioSource>();
  // Neither the sound nor the burst starts by itself; whatever uses the effect has to play both.
  sound.playOnAwake = false;
  if (auto* audio = root.engine().GetSystem<engine::Audio>())
    sound.clip = audio->LoadClip("impact_" + std::to_string(type));
  root.AddComponent<AutoDisable>().time = 0.8f;

  engine::GameObject& burst = SceneBuild::Child(root, "Burst");
  auto& particles = burst.AddComponent<engine::ParticleSystem>();
  particles.playOnAwake = false;
  particles.looping = false;
  particles.duration = 0.6f;
  particles.emissionRate = 0;
  particles.startLifetime = 0.45f;
  particles.spreadAngle = 360;
  particles.endSize = 0.02f;
  particles.maxParticles = 64;
  BulletLook::DressImpact(particles, type);
}

}  // namespace

void RegisterGameTemplates(engine::Engine& engine) {
  for (int type = 0; type < 3; ++type) {
    // The lambda copies `type`, since a builder run after this loop would find a reference to the
    // counter dangling.
    engine::Resources::RegisterTemplate(
        engine, "HitEffects/Impact" + std::to_string(type),
        [type](engine::GameObject& root) { BuildImpact(root, type); });
  }
}
