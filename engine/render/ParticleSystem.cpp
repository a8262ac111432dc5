/*
 * Keeps a pool of short-lived particles and draws them as quads. Each frame LateUpdate hands the
 * elapsed time to Simulate, which first ages and moves the living particles, then works out how
 * many new ones are due. Begin, Emit and Simulate all create particles through Spawn, so the pool
 * limit and the use of the engine's random generator are settled in one place. Submit reads the
 * result without changing it and skips particles whose position is not kept up to date.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Trig.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// A white dot with a one-pixel soft edge, made once for the process and never changed, so every
// engine may draw it.
const std::shared_ptr<Texture>& DiscTexture() {
  static const std::shared_ptr<Texture> disc = [] {
    constexpr int kSize = 32;
    std::vector<uint8_t> rgba(kSize * kSize * 4);
    const float radius = kSize * 0.5f;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const float dx = static_cast<float>(x) + 0.5f - radius;
        const float dy = static_cast<float>(y) + 0.5f - radius;
        // Full inside radius − 1, falling to nothing at the radius. Pixel (0, 15) has its centre
        // 15.51 from the middle, so its coverage is 0.49 and its alpha 125.
        const float coverage = Clamp01(radius - std::sqrt(dx * dx + dy * dy));
        uint8_t* p = rgba.data() + (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
        // White even where fully transparent, so linear filtering at the edge mixes in no dark
        // colour.
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<uint8_t>(std::lround(coverage * 255));
      }
    }
    auto texture = std::make_shared<Texture>(kSize, kSize, std::move(rgba));
    texture->name = "particle disc";
    return texture;
  }();
  return disc;
}

}  // namespace

// Calls `fn` on this system, then depth-first on those of all descendants, inactive ones included;
// other systems on this same object are not visited. `fn` must not add or remove children or
// components, as their lists are being walked.
template <class F>
void ParticleSystem::ForEachSystem(bool withChildren, F&& fn) {
  fn(*this);
  if (!withChildren) return;
  // Walks the tree by hand: the lists GetComponentsInChildren builds would allocate.
  auto visit = [&fn](auto& self, Transform& parent) -> void {
    for (Transform* child : parent.children()) {
      for (const auto& component : child->gameObject().components())
        if (auto* system = dynamic_cast<ParticleSystem*>(component.get())) fn(*system);
      self(self, *child);
    }
  };
  visit(visit, transform());
}

void ParticleSystem::Play(bool withChildren) {
  ForEachSystem(withChildren, [](ParticleSystem& s) {
    if (s.paused_) {
      s.paused_ = false;
      // Pause also marks a system that is not playing; such a one has nothing to resume and falls
      // through to Begin.
      if (s.playing_) return;  // resumes where it paused
    }
    // Stopped, or playing: a new cycle from its start, burst included. The particles of the
    // cycle before fly on and run out.
    s.Begin();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForEachSystem(withChildren, [](ParticleSystem& s) { s.paused_ = true; });
}

// Lifts a pause as well: Simulate does nothing while paused, so the particles left over could not
// run out.
void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForEachSystem(withChildren, [clear](ParticleSystem& s) {
    s.playing_ = false;
    s.emitting_ = false;
    s.paused_ = false;
    if (clear) s.particles_.clear();
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEachSystem(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

// Forgets the fraction owed and the old position, so the first step neither emits for the cycle
// before nor draws a trail from where the emitter used to be.
void ParticleSystem::Begin() {
  playing_ = true;
  emitting_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  lastPosition_ = transform().position();
  Spawn(burstCount, lastPosition_, lastPosition_);
}

void ParticleSystem::Emit(int count) {
  const Vec3 here = transform().position();
  Spawn(count, here, here);
}

void ParticleSystem::Spawn(int count, Vec3 from, Vec3 to) {
  const auto capacity = static_cast<size_t>(std::max(0, maxParticles));
  // Comes before the check of `count`, so even a Play without a burst makes the pool. Lowering
  // maxParticles later removes nothing; it only holds back new particles until enough have died.
  if (particles_.capacity() < capacity) particles_.reserve(capacity);
  if (count <= 0) return;
  Engine& e = engine();
  Random& random = e.random();
  // Unseen, a particle takes the generator's draws all the same, so the match goes on alike.
  const bool shown = e.presentation();
  const Quat rotation = shown ? transform().rotation() : Quat::Identity();
  for (int i = 0; i < count && particles_.size() < capacity; ++i) {
    Particle p;
    // The draws depend on shapeRadius but not on `shown`, and their order is fixed: circle first,
    // then angle. Moving either into the branch below would shift the generator for everything
    // else that uses it.
    const Vec2 inCircle = shapeRadius > 0 ? random.InsideUnitCircle() : Vec2{};
    const float turn = random.Range(-0.5f, 0.5f) * spreadAngle * kDeg2Rad;
    p.lifetime = startLifetime > 0 ? startLifetime : 0;
    p.shown = shown;
    if (shown) {
      // Spread along the emitter's path this step, so a fast emitter leaves an even trail.
      const float along = static_cast<float>(i + 1) / static_cast<float>(count);
      // With a count of 4 the particles sit at 0.25, 0.5, 0.75 and 1 of the way; `from` itself is
      // left out because the step before ended there.
      p.position = Vec3::LerpUnclamped(from, to, along);
      if (shapeRadius > 0) p.position += rotation * Vec3(inCircle * shapeRadius);
      const Vec3 direction = rotation * Vec3(-Sin(turn), Cos(turn), 0);
      p.velocity = direction * startSpeed;
    }
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float seconds) {
  // Written as a negation so that NaN is refused along with zero and negative times.
  if (paused_ || !(seconds > 0)) return;
  const bool shown = engine().presentation();

  // Age and move; dead particles are swapped out (order does not matter for drawing).
  const Vec3 fall(0, -kGravity * gravityModifier * seconds, 0);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += seconds;
    if (p.age >= p.lifetime) {
      // `i` stays put, so the particle moved here from the back is aged in the next round instead
      // of being skipped.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    if (shown) {
      p.velocity += fall;
      p.position += p.velocity * seconds;
    } else {
      // Nothing sets this back to true: the particle has missed moves, so its position no longer
      // means anything.
      p.shown = false;
    }
    ++i;
  }

  // Unseen, the emitter's place is not read: nothing made now is placed.
  if (!shown) {
    lastPositionStale_ = true;
  } else if (lastPositionStale_) {
    // First step seen again: starting from the present position keeps the new particles from being
    // strewn along the whole way covered unseen.
    lastPosition_ = transform().position();
    lastPositionStale_ = false;
  }
  const Vec3 here = shown ? transform().position() : lastPosition_;
  if (playing_ && emitting_) {
    // Carries the fraction over. At rate 10 and steps of 0.25 s, 2.5 are owed: 2 spawn and 0.5
    // stays, so the next step spawns 3.
    emitDebt_ += std::max(0.0f, emissionRate) * seconds;
    const int due = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    Spawn(due, lastPosition_, here);
    cycleTime_ += seconds;
    // Handled apart because fmod by zero gives NaN. A looping effect then emits without end and
    // without further bursts, any other for a single step.
    if (duration <= 0) {
      emitting_ = looping;
    } else if (cycleTime_ >= duration) {
      if (looping) {
        // Keeps the overshoot: 5.25 s into a cycle of 5 s becomes 0.25. A step longer than several
        // cycles still gives just one burst.
        cycleTime_ = std::fmod(cycleTime_, duration);
        Spawn(burstCount, here, here);
      } else {
        cycleTime_ = duration;
        emitting_ = false;
      }
    }
  }
  lastPosition_ = here;
  // A looping effect keeps emitting_ set, so it does not end here even when its pool is empty for
  // a while.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  Stop(false, true);
}

void ParticleSystem::LateUpdate() {
  Simulate(engine().time().deltaTime);
}

// Starts from the first shown particle rather than the origin, which would stretch the box. The
// pad is half the larger of the two sizes, as every size in between is smaller.
Bounds ParticleSystem::bounds() const {
  const Particle* first = nullptr;
  for (const Particle& p : particles_) {
    if (p.shown) {
      first = &p;
      break;
    }
  }
  if (!first) return Bounds(transform().position(), Vec3::Zero());
  Vec3 lo = first->position;
  Vec3 hi = lo;
  for (const Particle& p : particles_) {
    if (!p.shown) continue;
    lo = Vec3::Min(lo, p.position);
    hi = Vec3::Max(hi, p.position);
  }
  const float half = std::max(std::abs(startSize), std::abs(endSize)) * 0.5f;
  const Vec3 pad(half, half, half);
  return Bounds::FromMinMax(lo - pad, hi + pad);
}

void ParticleSystem::Submit(DrawContext& context) const {
  if (particles_.empty() || !context.IsVisible(bounds())) return;
  const Material* mat = material();
  const Color tint = mat ? mat->color : Color::White();
  static const std::shared_ptr<Texture> kNone;
  // The material's texture wins over the shape; a square without one gets null, which draws plain
  // colour.
  const std::shared_ptr<Texture>& texture = mat && mat->mainTexture        ? mat->mainTexture
                                            : shape == ParticleShape::Disc ? DiscTexture()
                                                                           : kNone;
  if (!context.SetTexture(texture)) return;
  const float ppu = context.pixelsPerUnit();
  for (const Particle& p : particles_) {
    if (!p.shown) continue;
    // A particle with no lifetime can still be drawn between its Spawn and the next Simulate; it
    // takes its end colour and size.
    const float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
    const Color32 c(Color::Lerp(startColor, endColor, t) * tint);
    if (c.a == 0) continue;
    const float half = std::abs(Lerp(startSize, endSize, t)) * ppu * 0.5f;
    if (!(half > 0)) continue;
    const Vec2 at = context.WorldToPixel(p.position);
    // Output pixels run down, so the top edge is at −half.
    context.AddQuad(
        {{at.x - half, at.y + half}, c, {0, 1}}, {{at.x + half, at.y + half}, c, {1, 1}},
        {{at.x + half, at.y - half}, c, {1, 0}}, {{at.x - half, at.y - half}, c, {0, 0}});
  }
}

// Visits the settings only; living particles and the state of the cycle are left out.
void ParticleSystem::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("duration", duration);
  v("looping", looping);
  v("playOnAwake", playOnAwake);
  v("emissionRate", emissionRate);
  v("burstCount", burstCount);
  v("maxParticles", maxParticles);
  v("startLifetime", startLifetime);
  v("startSpeed", startSpeed);
  v("spreadAngle", spreadAngle);
  v("shapeRadius", shapeRadius);
  v("startSize", startSize);
  v("endSize", endSize);
  v("startColor", startColor);
  v("endColor", endColor);
  v("gravityModifier", gravityModifier);
  v("shape", shape);
}

}  // namespace engine
