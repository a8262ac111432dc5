#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Quat.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/HeadlessFixture.h"

namespace {

using engine::Color;
using engine::ParticleShape;
using engine::ParticleSystem;
using engine::Vec3;
using rendertest::Near;

// Frames of exactly 1/60 s on the manual clock.
class ParticleSystemTest : public testsupport::HeadlessFixture {
 protected:
  // A still effect: nothing emitted unless a test asks, particles that live 1 s and do not move.
  ParticleSystem& Make(bool playOnAwake = false) {
    ParticleSystem* made = nullptr;
    BuildScene([&](engine::Engine& e, engine::Scene&) {
      auto& object = e.CreateObject("Effect");
      made = &object.AddComponent<ParticleSystem>();
      made->playOnAwake = playOnAwake;
      made->emissionRate = 0;
      made->startLifetime = 1;
      made->startSpeed = 0;
      made->looping = false;
      made->duration = 1;
    });
    return *made;
  }
};

TEST_F(ParticleSystemTest, BurstAtPlayThenParticlesDieAtTheEndOfTheirLifetime) {
  ParticleSystem& ps = Make();
  ps.burstCount = 5;
  ps.duration = 0.2f;
  EXPECT_TRUE(ps.isStopped());
  ps.Play();
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 5);
  RunFrames(20);
  EXPECT_FALSE(ps.isEmitting());  // its 0.2 s are over
  EXPECT_TRUE(ps.isPlaying());    // but its particles live on
  EXPECT_EQ(ps.particleCount(), 5);
  RunFrames(41);  // just over 1 s in all
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_TRUE(ps.isStopped());
}

TEST_F(ParticleSystemTest, RateEmitsPerSecondAndLoopingRepeatsTheBurst) {
  ParticleSystem& ps = Make();
  ps.emissionRate = 30;
  ps.startLifetime = 100;
  ps.looping = true;
  ps.duration = 0.5f;
  ps.burstCount = 4;
  ps.Play();
  RunFrames(29);  // just under one cycle: the first burst and 29 frames of 0.5 particles each
  EXPECT_NEAR(ps.particleCount(), 4 + 14, 1);
  RunFrames(32);  // two cycles passed: two more bursts
  EXPECT_NEAR(ps.particleCount(), 3 * 4 + 30, 1);
}

TEST_F(ParticleSystemTest, PauseFreezesAndPlayResumesWithoutANewBurst) {
  ParticleSystem& ps = Make();
  ps.burstCount = 3;
  ps.startSpeed = 2;
  ps.Play();
  RunFrames(10);
  const float y = ps.particles()[0].position.y;
  EXPECT_GT(y, 0.3f);

  ps.Pause();
  EXPECT_TRUE(ps.isPaused());
  EXPECT_FALSE(ps.isPlaying());
  RunFrames(120);  // longer than their lifetime
  EXPECT_EQ(ps.particleCount(), 3);
  EXPECT_EQ(ps.particles()[0].position.y, y);

  ps.Play();
  EXPECT_EQ(ps.particleCount(), 3);
  RunFrames(1);
  EXPECT_GT(ps.particles()[0].position.y, y);
}

TEST_F(ParticleSystemTest, PlayWhilePlayingRestartsTheCycleWithANewBurstWhereTheEffectIsNow) {
  ParticleSystem& ps = Make();
  ps.burstCount = 4;
  ps.duration = 0.5f;
  ps.Play();
  RunFrames(24);  // 0.4 s into its cycle
  EXPECT_NEAR(ps.time(), 0.4f, 1e-4f);
  ps.transform().SetPosition({3, 0, 0});
  ps.Play();
  EXPECT_EQ(ps.time(), 0.0f);
  ASSERT_EQ(ps.particleCount(), 8);  // the first burst runs on beside the new one
  int here = 0;
  for (const auto& p : ps.particles()) here += p.position.x == 3.0f ? 1 : 0;
  EXPECT_EQ(here, 4);
  // The new cycle lasts its whole duration: still emitting where the old one would have ended.
  RunFrames(12);
  EXPECT_TRUE(ps.isEmitting());
  RunFrames(20);
  EXPECT_FALSE(ps.isEmitting());
}

TEST_F(ParticleSystemTest, StopLetsParticlesRunOutAndStopWithClearRemovesThem) {
  ParticleSystem& ps = Make();
  ps.emissionRate = 60;
  ps.looping = true;
  ps.Play();
  RunFrames(30);
  const int alive = ps.particleCount();
  EXPECT_GT(alive, 25);
  ps.Stop();
  EXPECT_FALSE(ps.isPlaying());
  RunFrames(10);
  EXPECT_LE(ps.particleCount(), alive);
  EXPECT_GT(ps.particleCount(), 0);
  RunFrames(60);
  EXPECT_EQ(ps.particleCount(), 0);

  ps.Play();
  RunFrames(10);
  ps.Stop(true, true);
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, ParticlesMoveInTheWorldWithSpeedGravityAndSpread) {
  ParticleSystem& ps = Make();
  ps.startSpeed = 2;
  ps.transform().SetPosition({1, 1, 0});
  // Turned a quarter counter-clockwise, the emitter's up axis points along −x.
  ps.transform().SetRotation(engine::Quat::Euler(0, 0, 90));
  ps.Emit(1);
  ps.transform().SetPosition({5, 5, 0});  // moving the emitter leaves the particle where it is
  RunFrames(30);
  const Vec3 p = ps.particles()[0].position;
  EXPECT_NEAR(p.x, 1 - 2 * 0.5f, 1e-3f);
  EXPECT_NEAR(p.y, 1, 1e-3f);

  ps.Clear();
  ps.startSpeed = 0;
  ps.gravityModifier = 1;
  ps.Emit(1);
  RunFrames(30);
  // Stepped once a frame: v = −g t, y = −g Σ t dt.
  EXPECT_NEAR(ps.particles()[0].position.y, 5 - 9.81f * (30.0f * 31 / 2) / 3600, 1e-3f);

  ps.Clear();
  ps.gravityModifier = 0;
  ps.startSpeed = 1;
  ps.transform().SetRotation(engine::Quat::Identity());
  ps.spreadAngle = 90;  // within 45 degrees of straight up
  ps.Emit(200);
  RunFrames(1);
  for (const auto& particle : ps.particles()) {
    const Vec3 d = particle.velocity;
    EXPECT_GE(d.y, std::abs(d.x) - 1e-4f);
  }
}

TEST_F(ParticleSystemTest, ThePoolIsMadeOnceAndCapsTheCount) {
  ParticleSystem& ps = Make();
  ps.maxParticles = 10;
  ps.Emit(4);
  const auto* pool = ps.particles().data();
  ps.Emit(100);
  EXPECT_EQ(ps.particleCount(), 10);
  EXPECT_EQ(ps.particles().data(), pool);
  RunFrames(61);
  ps.Emit(10);
  EXPECT_EQ(ps.particles().data(), pool);
}

TEST_F(ParticleSystemTest, PlayAndStopReachTheChildrensEffects) {
  ParticleSystem* parent = nullptr;
  ParticleSystem* child = nullptr;
  BuildScene([&](engine::Engine& e, engine::Scene&) {
    auto& root = e.CreateObject("Hit");
    parent = &root.AddComponent<ParticleSystem>();
    child = &e.CreateObject("Sparks", root.transform()).AddComponent<ParticleSystem>();
    for (ParticleSystem* ps : {parent, child}) {
      ps->playOnAwake = false;
      ps->burstCount = 2;
      ps->emissionRate = 0;
    }
  });
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  EXPECT_EQ(child->particleCount(), 2);
  parent->Pause(false);
  EXPECT_TRUE(parent->isPaused());
  EXPECT_FALSE(child->isPaused());
  parent->Stop(true, true);
  EXPECT_EQ(child->particleCount(), 0);
  EXPECT_FALSE(child->isPlaying());
}

TEST_F(ParticleSystemTest, HidingClearsAndShowingPlaysAgainOnAwake) {
  ParticleSystem& ps = Make(true);
  ps.burstCount = 3;
  ps.gameObject().SetActive(false);
  ps.gameObject().SetActive(true);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 3);
  ps.gameObject().SetActive(false);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
}

// Unseen particles are not placed, but a match depends on their number and their random draws.
TEST_F(ParticleSystemTest, WithoutPresentationParticlesTakeTheSameDrawsAndLiveAlikeUnplaced) {
  ParticleSystem& ps = Make();
  ps.looping = true;
  ps.duration = 0.3f;
  ps.burstCount = 3;
  ps.emissionRate = 45;
  ps.startLifetime = 0.4f;
  ps.maxParticles = 12;  // full at times: the cap decides how many draws a step takes
  ps.shapeRadius = 0.5f;
  ps.spreadAngle = 360;
  ps.startSpeed = 3;
  struct Run {
    std::vector<int> counts;
    std::array<uint32_t, 4> randomState;
  };
  auto play = [&](bool presentation) {
    ps.Stop(true, true);
    engine().random().Seed(42);
    engine().SetPresentation(presentation);
    ps.transform().SetPosition({0, 0, 0});
    ps.Play();
    Run run;
    for (int frame = 0; frame < 90; ++frame) {
      ps.transform().SetPosition({0.1f * static_cast<float>(frame), 0, 0});
      RunFrames(1);
      run.counts.push_back(ps.particleCount());
    }
    run.randomState = engine().random().state();
    return run;
  };
  const Run drawn = play(true);
  const Run unseen = play(false);
  EXPECT_EQ(unseen.counts, drawn.counts);
  EXPECT_EQ(unseen.randomState, drawn.randomState);
  EXPECT_EQ(*std::max_element(drawn.counts.begin(), drawn.counts.end()), 12) << "the cap is hit";
  for (const auto& p : ps.particles()) EXPECT_FALSE(p.shown);
  // With nothing shown, the effect's bounds are its object's place.
  EXPECT_EQ(ps.bounds().center, ps.transform().position());
  EXPECT_EQ(ps.bounds().size(), Vec3::Zero());

  // Drawn again: those made unseen stay hidden until they die; new ones (three a frame now)
  // start where the emitter is (not spread from where it was last read while unseen) and fly.
  ps.transform().SetPosition({20, 0, 0});
  ps.maxParticles = 100;
  ps.emissionRate = 180;
  engine().SetPresentation(true);
  RunFrames(1);
  int shown = 0;
  for (const auto& p : ps.particles()) {
    if (!p.shown) continue;
    ++shown;
    EXPECT_NEAR(p.position.x, 20, 0.5f + 3 * p.age + 1e-4f);
  }
  EXPECT_GE(shown, 3);
  RunFrames(24);  // past their lifetime: every particle left was made in sight
  for (const auto& p : ps.particles()) EXPECT_TRUE(p.shown);
  EXPECT_GT(ps.particleCount(), 0);
  EXPECT_GT(ps.bounds().size().x, 0);
}

class ParticleDrawingTest : public rendertest::RenderFixture {
 protected:
  // A camera and a still square emitter at the origin, a second-long life, 2 units across and
  // red at birth, ending as `endSize` and `endColor`; it emits only when told.
  ParticleSystem& BuildDot(float endSize, Color endColor) {
    ParticleSystem* ps = nullptr;
    BuildScene([&](engine::Engine& e, engine::Scene&) {
      AddCamera(e);
      ps = &e.CreateObject("Dot").AddComponent<ParticleSystem>();
      ps->playOnAwake = false;
      ps->startSpeed = 0;
      ps->startLifetime = 1;
      ps->shape = ParticleShape::Square;
      ps->startSize = 2;
      ps->endSize = endSize;
      ps->startColor = Color(1, 0, 0);
      ps->endColor = endColor;
    });
    return *ps;
  }
};

TEST_F(ParticleDrawingTest, ColourAndSizeChangeOverTheParticlesLife) {
  ParticleSystem* ps = &BuildDot(0, Color(0, 0, 1));
  ps->Emit(1);
  auto pixels = Frame();
  // Newborn: red, 2 units across.
  EXPECT_TRUE(Near(At(pixels, 0.9f, 0.9f), rendertest::kRed, 8));
  RunFrames(29);  // half its life: purple, 1 unit across
  pixels = render().ReadPixels();
  EXPECT_TRUE(Near(At(pixels, 0.4f, -0.4f), {128, 0, 128}, 8));
  EXPECT_TRUE(Near(At(pixels, 0.6f, 0), rendertest::kBlack));
  RunFrames(31);
  EXPECT_TRUE(Near(At(render().ReadPixels(), 0, 0), rendertest::kBlack));
}

TEST_F(ParticleDrawingTest, AParticleMadeUnseenIsNotDrawnOnceDrawingIsBack) {
  ParticleSystem* ps = &BuildDot(2, Color(1, 0, 0));
  engine().SetPresentation(false);
  ps->Emit(1);
  RunFrames(1);
  engine().SetPresentation(true);
  EXPECT_TRUE(Near(At(Frame(), 0, 0), rendertest::kBlack));
  EXPECT_EQ(ps->particleCount(), 1);
  ps->Emit(1);
  EXPECT_TRUE(Near(At(Frame(), 0, 0), rendertest::kRed, 8));
}

}  // namespace
