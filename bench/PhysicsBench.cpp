#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/ContactReceiver2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"

// A duel-sized world: the 10.8 × 19.2 field closed by 4 walls, 4 covers, the finger (a dynamic
// body moved by code every step), the foot (static), the foot's border zone (a trigger) and 10
// bullets bouncing for ever (bounciness 1, no friction, no gravity). The same world is built
// twice: through the engine, and with Box2D alone as the floor. A world of more bullets is more
// such fields side by side, 10 bullets in each as in play: one field packed with hundreds would
// measure how often they hit each other, which grows as the square of their number.

namespace {

using engine::Vec2;

constexpr float kStep = 0.02f;
constexpr int kWarmUpSteps = 200;
constexpr int kBullets = 10;
// At 0.02 s each these cover 40 simulated seconds, averaged into one floor figure.
constexpr int kFloorSteps = 2000;
// A bullet covers 12 × 0.02 = 0.24 units a step, more than its own 0.2 diameter.
constexpr float kBulletSpeed = 12;  // units per second
constexpr float kBulletRadius = 0.1f;

// Holds full widths and heights, not half extents: the top wall, 0.5 thick and centred at 9.85,
// has its inner face at 9.6, half the field's height.
struct Box {
  Vec2 center;
  Vec2 size;
};

// Walls half a unit thick just outside the view, and the covers.
constexpr std::array<Box, 4> kWalls{{{{0, 9.85f}, {11.8f, 0.5f}},
                                     {{0, -9.85f}, {11.8f, 0.5f}},
                                     {{-5.65f, 0}, {0.5f, 20.2f}},
                                     {{5.65f, 0}, {0.5f, 20.2f}}}};
constexpr std::array<Box, 4> kCovers{{{{-2.5f, 2}, {1.5f, 0.4f}},
                                      {{2.5f, 2}, {1.5f, 0.4f}},
                                      {{-2.5f, -2}, {1.5f, 0.4f}},
                                      {{2.5f, -2}, {1.5f, 0.4f}}}};
// Spans y from 4.5 to 6.5, so its upper edge meets the lowest point of the foot.
constexpr Box kBorderZone{{0, 5.5f}, {10.8f, 2}};
constexpr Vec2 kFootPosition{0, 7};
constexpr float kFootRadius = 0.5f;
constexpr float kFingerRadius = 0.4f;

constexpr float kFieldSpacing = 12.5f;  // from one field's middle to the next one's, x

// Where field `field` lies: the first at the origin, the others to its right.
Vec2 FieldOffset(int field) {
  return {kFieldSpacing * static_cast<float>(field), 0};
}

// Near the bottom of its field, the i-th bullet of all.
Vec2 BulletStart(int i) {
  const int k = i % kBullets;
  return Vec2{-4.0f + 0.85f * static_cast<float>(k), -5.0f + 1.1f * static_cast<float>(k % 4)} +
         FieldOffset(i / kBullets);
}

int FieldsFor(int bullets) {
  return std::max(1, (bullets + kBullets - 1) / kBullets);
}

Vec2 BulletVelocity(int i) {
  // Radians. Only the direction varies with i, so the bullets share one speed: bullet 0 leaves at
  // about (9.18, 7.73).
  const float angle = 0.7f + 0.61f * static_cast<float>(i);
  return {kBulletSpeed * std::cos(angle), kBulletSpeed * std::sin(angle)};
}

// The finger runs a slow loop near the bottom of the field.
Vec2 FingerAt(int64_t step) {
  // One loop takes 2π seconds, about 314 steps; step 0 is at (2.5, -7).
  const float t = static_cast<float>(step) * kStep;
  return {2.5f * std::cos(t), -7 + 1.5f * std::sin(t)};
}

// ---------------------------------------------------------------- through the engine

// Counts notices so delivery cannot be optimised away; allocates nothing.
class HitCounter final : public engine::Component, public engine::ContactReceiver2D {
 public:
  int64_t notices = 0;
  void OnCollisionEnter2D(const engine::Collision2D&) override { ++notices; }
  void OnCollisionStay2D(const engine::Collision2D&) override { ++notices; }
  void OnCollisionExit2D(const engine::Collision2D&) override { ++notices; }
  void OnTriggerEnter2D(engine::Collider2D&) override { ++notices; }
  void OnTriggerStay2D(engine::Collider2D&) override { ++notices; }
  void OnTriggerExit2D(engine::Collider2D&) override { ++notices; }
};

// Moves its object by code before every step, as the finger's controller does every frame.
class Runner final : public engine::Component {
 public:
  int64_t step = 0;
  Vec2 offset;  // its field's

 protected:
  void FixedUpdate() override { transform().SetPosition(FingerAt(++step) + offset); }
};

// Owns the engine; the other pointers refer to objects inside it and are good only while it lives.
// Returning the struct by value keeps them valid, since the engine stays at its heap address.
struct EngineDuel {
  std::unique_ptr<engine::Engine> engine;
  engine::Physics2D* physics = nullptr;
  engine::GameObject* finger = nullptr;
  std::vector<HitCounter*> counters;

  // A running total since the build, so callers subtract a reading taken after the warm-up.
  int64_t Notices() const {
    int64_t total = 0;
    for (const HitCounter* c : counters) total += c->notices;
    return total;
  }
};

EngineDuel MakeEngineDuel(int bullets = kBullets) {
  EngineDuel duel;
  duel.engine = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>(kStep));
  duel.physics = &duel.engine->AddSystem<engine::Physics2D>(Vec2{0, 0});
  duel.engine->LoadSceneNow("Duel", [&](engine::Engine& e, engine::Scene&) {
    for (int field = 0; field < FieldsFor(bullets); ++field) {
      const Vec2 offset = FieldOffset(field);
      auto staticBox = [&](const char* name, const Box& box) -> engine::GameObject& {
        engine::GameObject& o = e.CreateObject(name);
        o.transform().SetPosition(box.center + offset);
        o.AddComponent<engine::BoxCollider2D>().SetSize(box.size);
        return o;
      };
      for (const Box& wall : kWalls) staticBox("Wall", wall);
      for (const Box& cover : kCovers) staticBox("Cover", cover);
      engine::GameObject& zone = staticBox("ToeBorder", kBorderZone);
      zone.GetComponent<engine::BoxCollider2D>()->SetTrigger(true);
      duel.counters.push_back(&zone.AddComponent<HitCounter>());

      engine::GameObject& foot = e.CreateObject("Foot");
      foot.transform().SetPosition(kFootPosition + offset);
      foot.AddComponent<engine::CircleCollider2D>().SetRadius(kFootRadius);
      duel.counters.push_back(&foot.AddComponent<HitCounter>());

      engine::GameObject& finger = e.CreateObject("Finger");
      finger.transform().SetPosition(FingerAt(0) + offset);
      auto& fingerBody = finger.AddComponent<engine::Rigidbody2D>();
      fingerBody.SetFreezeRotation(true);
      finger.AddComponent<engine::CircleCollider2D>().SetRadius(kFingerRadius);
      finger.AddComponent<Runner>().offset = offset;
      duel.counters.push_back(&finger.AddComponent<HitCounter>());
      if (field == 0) duel.finger = &finger;
    }

    for (int i = 0; i < bullets; ++i) {
      engine::GameObject& bullet = e.CreateObject("Bullet");
      bullet.transform().SetPosition(BulletStart(i));
      auto& body = bullet.AddComponent<engine::Rigidbody2D>();
      body.SetBullet(true);
      auto& circle = bullet.AddComponent<engine::CircleCollider2D>();
      circle.SetRadius(kBulletRadius);
      circle.SetMaterial({0, 1});
      duel.counters.push_back(&bullet.AddComponent<HitCounter>());
    }
  });
  // Velocities once the bodies exist (they wake when the scene build returns).
  int i = 0;
  for (engine::Rigidbody2D* body : duel.engine->FindObjectsOfType<engine::Rigidbody2D>())
    if (body->gameObject().name == "Bullet") body->SetVelocity(BulletVelocity(i++));
  return duel;
}

// ---------------------------------------------------------------- Box2D alone (the floor)

struct FloorDuel {
  std::unique_ptr<b2World> world;
  std::vector<b2Body*> fingers;  // one a field, in field order
  int64_t step = 0;

  void Step() {
    const Vec2 at = FingerAt(++step);
    for (size_t field = 0; field < fingers.size(); ++field) {
      const Vec2 place = at + FieldOffset(static_cast<int>(field));
      fingers[field]->SetTransform({place.x, place.y}, 0);
      fingers[field]->SetAwake(true);
    }
    world->Step(kStep, 8, 3);
  }
};

b2Body* FloorBody(b2World& world, b2BodyType type, Vec2 at) {
  b2BodyDef def;
  def.type = type;
  def.position = {at.x, at.y};
  return world.CreateBody(&def);
}

void FloorBox(b2World& world, const Box& box, Vec2 offset, bool sensor) {
  b2PolygonShape shape;
  shape.SetAsBox(box.size.x / 2, box.size.y / 2);
  b2FixtureDef def;
  def.shape = &shape;
  def.isSensor = sensor;
  def.friction = 0.4f;
  FloorBody(world, b2_staticBody, box.center + offset)->CreateFixture(&def);
}

b2Body* FloorCircle(b2World& world, b2BodyType type, Vec2 at, float radius, float friction,
                    float bounciness) {
  b2CircleShape shape;
  shape.m_radius = radius;
  b2FixtureDef def;
  def.shape = &shape;
  def.density = 1;
  def.friction = friction;
  def.restitution = bounciness;
  b2Body* body = FloorBody(world, type, at);
  body->CreateFixture(&def);
  // Static bodies have zero mass, and the division below would give them an inertia of 0/0. For a
  // bullet, density 1 gives a mass of about 0.0314; dividing the inertia by it before the mass is
  // overwritten keeps the inertia right for the new mass, 0.005.
  if (type == b2_dynamicBody) {
    b2MassData mass;
    body->GetMassData(&mass);
    mass.I /= mass.mass;  // unit mass, as the engine's bodies have
    mass.mass = 1;
    body->SetMassData(&mass);
  }
  return body;
}

FloorDuel MakeFloorDuel(int bullets = kBullets) {
  FloorDuel duel;
  duel.world = std::make_unique<b2World>(b2Vec2(0, 0));
  b2World& world = *duel.world;
  for (int field = 0; field < FieldsFor(bullets); ++field) {
    const Vec2 offset = FieldOffset(field);
    for (const Box& wall : kWalls) FloorBox(world, wall, offset, false);
    for (const Box& cover : kCovers) FloorBox(world, cover, offset, false);
    FloorBox(world, kBorderZone, offset, true);
    FloorCircle(world, b2_staticBody, kFootPosition + offset, kFootRadius, 0.4f, 0);
    b2Body* finger =
        FloorCircle(world, b2_dynamicBody, FingerAt(0) + offset, kFingerRadius, 0.4f, 0);
    finger->SetFixedRotation(true);
    duel.fingers.push_back(finger);
  }
  for (int i = 0; i < bullets; ++i) {
    b2Body* bullet = FloorCircle(world, b2_dynamicBody, BulletStart(i), kBulletRadius, 0, 1);
    bullet->SetBullet(true);
    const Vec2 v = BulletVelocity(i);
    bullet->SetLinearVelocity({v.x, v.y});
  }
  return duel;
}

double FloorSecondsPerStep(int bullets = kBullets) {
  FloorDuel floor = MakeFloorDuel(bullets);
  for (int i = 0; i < kWarmUpSteps; ++i) floor.Step();
  const auto start = std::chrono::steady_clock::now();
  const int steps = kFloorSteps * kBullets / std::max(bullets, kBullets);
  for (int i = 0; i < steps; ++i) floor.Step();
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / steps;
}

// Reports notices per step, and this benchmark's time per step over the floor's, measured in the
// same run.
void Report(benchmark::State& state, double secondsPerStep, int64_t notices,
            int bullets = kBullets) {
  const auto steps = static_cast<double>(state.iterations());
  state.counters["notices_per_step"] = static_cast<double>(notices) / steps;
  state.counters["x_box2d"] = secondsPerStep / FloorSecondsPerStep(bullets);
}

// ---------------------------------------------------------------- benchmarks

void BM_DuelBox2DAlone(benchmark::State& state) {
  FloorDuel floor = MakeFloorDuel();
  for (int i = 0; i < kWarmUpSteps; ++i) floor.Step();
  bench::MeasureAllocations(
      state, [&] { floor.Step(); }, "allocs_per_step");
  // A snapshot after the last step, not an average. Box2D counts pairs whose bounding boxes
  // overlap, touching or not.
  state.counters["contacts"] = floor.world->GetContactCount();
}
BENCHMARK(BM_DuelBox2DAlone);

// The physics step alone with its contact delivery; the finger is moved by code before each.
void BM_DuelPhysicsStep(benchmark::State& state) {
  EngineDuel duel = MakeEngineDuel();
  int64_t step = 0;
  auto oneStep = [&] {
    // This benchmark never runs a frame, so the finger is moved here from a local step count
    // instead of relying on Runner.
    duel.finger->transform().SetPosition(FingerAt(++step));
    duel.physics->FixedStep(*duel.engine, kStep);
  };
  for (int i = 0; i < kWarmUpSteps; ++i) oneStep();
  // Read after the warm-up so that its notices are not divided among the measured steps.
  const int64_t noticesBefore = duel.Notices();
  const auto start = std::chrono::steady_clock::now();
  bench::MeasureAllocations(state, oneStep, "allocs_per_step");
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  Report(state, spent.count() / static_cast<double>(state.iterations()),
         duel.Notices() - noticesBefore);
  state.counters["contacts"] = duel.physics->contactCount();
}
BENCHMARK(BM_DuelPhysicsStep);

// Whole engine frames of one physics step each (0.02 s on the manual clock).
void BM_DuelEngineFrame(benchmark::State& state) {
  EngineDuel duel = MakeEngineDuel();
  duel.engine->RunFrames(kWarmUpSteps);
  const int64_t noticesBefore = duel.Notices();
  const int64_t stepsBefore = duel.engine->time().fixedStepCount;
  const auto start = std::chrono::steady_clock::now();
  bench::MeasureAllocations(
      state, [&] { duel.engine->RunFrame(); }, "allocs_per_step");
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  // The floor ratio compares one frame with one Box2D step, so 1000 iterations must raise the step
  // count by exactly 1000; otherwise the result is marked as an error.
  if (duel.engine->time().fixedStepCount - stepsBefore != state.iterations())
    state.SkipWithError("a frame did not run exactly one physics step");
  Report(state, spent.count() / static_cast<double>(state.iterations()),
         duel.Notices() - noticesBefore);
  state.counters["contacts"] = duel.physics->contactCount();
}
BENCHMARK(BM_DuelEngineFrame);

// How the duel world grows with its bodies: `range(0)` bouncing bullets in a field of 10 each
// (and each field's 11 other bodies), whole engine frames of one step each; ns_per_body is the step
// over the bullets, x_box2d the same world stepped by Box2D alone, measured in the same run.
void BM_DuelBodies(benchmark::State& state) {
  const int bullets = static_cast<int>(state.range(0));
  EngineDuel duel = MakeEngineDuel(bullets);
  duel.engine->RunFrames(kWarmUpSteps);
  const int64_t noticesBefore = duel.Notices();
  const auto start = std::chrono::steady_clock::now();
  bench::MeasureAllocations(
      state, [&] { duel.engine->RunFrame(); }, "allocs_per_step");
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  const double perStep = spent.count() / static_cast<double>(state.iterations());
  Report(state, perStep, duel.Notices() - noticesBefore, bullets);
  state.counters["ns_per_body"] = perStep * 1e9 / bullets;
  state.counters["contacts"] = duel.physics->contactCount();
}
BENCHMARK(BM_DuelBodies)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
