/*
 * Runs a ShakeCamera on a lone camera and follows its shake frame by frame: the first offset, the
 * fading ones after it, the end, and the refusal of a second start. The offsets are random, so the
 * tests copy the engine's generator before init and make the same draws in the same order to
 * predict them. A copy taken after init, or one draw too many, would put every later expectation
 * out of step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Quat.h"
#include "engine/math/Random.h"
#include "match/ShakeCamera.h"
#include "tests/game/GameFixture.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::LogLevel;
using engine::Quat;
using engine::Scene;
using engine::Vec3;

// Refused calls are counted by finding this text in the log, so it must match the component's
// warning.
constexpr const char* kRefused = "Shake Already in process.";

class ShakeCameraTest : public gametest::GameFixture {
 protected:
  void SetUp() override {
    BuildScene([&](Engine& e, Scene&) {
      GameObject& cam = e.CreateObject("Main Camera");
      cam.transform().SetPosition(kStart);
      cam.transform().SetRotation(kTurn);
      shake = &cam.AddComponent<ShakeCamera>();
    });
    RunFrames(1);
  }

  Vec3 position() const { return shake->transform().position(); }
  Quat rotation() const { return shake->transform().rotation(); }

  // The intensities of a shake, one per frame, as the component counts them (32-bit floats).
  static std::vector<float> Intensities(float intensity, float decay) {
    std::vector<float> out;
    // Subtracts step by step instead of dividing, because float rounding decides whether a tiny
    // remainder above 0 adds a frame. 0.12 with 0.02 gives about 0.12, 0.10, 0.08, 0.06, 0.04 and
    // 0.02; an intensity of 0 or less gives none.
    for (float i = intensity; i > 0; i -= decay) out.push_back(i);
    return out;
  }

  static constexpr Vec3 kStart{1, 2, -10};
  const Quat kTurn = Quat::Euler(0, 0, 30);
  ShakeCamera* shake = nullptr;
};

TEST_F(ShakeCameraTest, APositionShakeLastsSixFramesWithTheDefaultsAndLeavesItsLastOffset) {
  ASSERT_EQ(Intensities(0.12f, 0.02f).size(), 6u);
  // The same generator state the shake will draw from.
  engine::Random replay = engine().random();

  shake->init(true);
  EXPECT_TRUE(shake->shakePosition);
  EXPECT_FALSE(shake->shakeRotation);
  std::vector<Vec3> seen;
  for (int frame = 0; frame < 6; ++frame) {
    EXPECT_TRUE(shake->isShaking()) << frame;
    // Recorded before the frame runs, so seen[0] is the offset made by init and seen[5] the one
    // after five frames. The sixth frame ends the shake without moving the camera.
    seen.push_back(position());
    RunFrames(1);  // the first offset lands in the frame of init, before any frame runs
  }
  EXPECT_FALSE(shake->isShaking());
  const Vec3 last = position();
  RunFrames(5);
  EXPECT_EQ(position(), last);  // not written back
  EXPECT_TRUE(Quat::ApproxEqual(rotation(), kTurn));

  const std::vector<float> intensities = Intensities(0.12f, 0.02f);
  for (size_t k = 0; k < seen.size(); ++k) {
    // Each offset is measured from the starting position, not from the previous offset, so the
    // camera does not drift during a shake.
    const Vec3 expected = kStart + replay.InsideUnitSphere() * intensities[k];
    EXPECT_FLOAT_EQ(seen[k].x, expected.x) << k;
    EXPECT_FLOAT_EQ(seen[k].y, expected.y) << k;
    EXPECT_FLOAT_EQ(seen[k].z, expected.z) << k;
    // A point in the unit sphere is at most 1 long, so the intensity bounds the offset; 1e-6
    // allows for rounding.
    EXPECT_LE((seen[k] - kStart).Magnitude(), intensities[k] + 1e-6f) << k;
  }
  EXPECT_EQ(last, seen.back());
  EXPECT_EQ(log().Count(LogLevel::Warning, kRefused), 0);
}

TEST_F(ShakeCameraTest, ARotationShakeOffsetsTheRawComponentsThenNormalises) {
  engine::Random replay = engine().random();
  shake->init(false);
  EXPECT_FALSE(shake->shakePosition);
  EXPECT_TRUE(shake->shakeRotation);
  for (float i : Intensities(0.12f, 0.02f)) {
    // Four separate statements fix the draw order as x, y, z, w. Drawn inside the constructor's
    // arguments, the order would be unspecified. At intensity 0.12 a component moves by at most
    // 0.12 * 0.2 = 0.024.
    const float x = kTurn.x + replay.Range(-i, i) * 0.2f;
    const float y = kTurn.y + replay.Range(-i, i) * 0.2f;
    const float z = kTurn.z + replay.Range(-i, i) * 0.2f;
    const float w = kTurn.w + replay.Range(-i, i) * 0.2f;
    const Quat expected = Quat(x, y, z, w).Normalized();
    const Quat r = rotation();
    EXPECT_NEAR(r.x, expected.x, 1e-6f) << i;
    EXPECT_NEAR(r.y, expected.y, 1e-6f) << i;
    EXPECT_NEAR(r.z, expected.z, 1e-6f) << i;
    EXPECT_NEAR(r.w, expected.w, 1e-6f) << i;
    // The dot product with itself is the squared length, so 1 means a unit rotation.
    EXPECT_NEAR(Quat::Dot(r, r), 1, 1e-5f);
    EXPECT_EQ(position(), kStart);
    RunFrames(1);
  }
  EXPECT_FALSE(shake->isShaking());
}

TEST_F(ShakeCameraTest, ASecondInitDuringAShakeIsRefusedEvenInTheSameFrame) {
  shake->init(true);
  const Vec3 first = position();
  shake->init(true);   // same frame: the routine has already marked itself running
  shake->init(false);  // nor may it switch the shake to the rotation
  EXPECT_EQ(log().Count(LogLevel::Warning, kRefused), 2);
  EXPECT_EQ(position(), first);
  EXPECT_TRUE(shake->shakePosition);
  EXPECT_FALSE(shake->shakeRotation);

  // Three frames here, then two, make five of the six, so the shake is still on; one more frame
  // ends it.
  RunFrames(3);
  shake->init(true);  // mid-shake
  EXPECT_EQ(log().Count(LogLevel::Warning, kRefused), 3);
  // Still the one shake: it ends after its six frames, not restarted by the refused calls.
  RunFrames(2);
  EXPECT_TRUE(shake->isShaking());
  RunFrames(1);
  EXPECT_FALSE(shake->isShaking());
  EXPECT_TRUE(Quat::ApproxEqual(rotation(), kTurn));

  // Idle again: a new shake starts from where the last one left the camera.
  const Vec3 settled = position();
  // The rotation, refused during the first shake, is accepted now, and the warning count stays at
  // 3.
  shake->init(false);
  EXPECT_EQ(log().Count(LogLevel::Warning, kRefused), 3);
  EXPECT_TRUE(shake->isShaking());
  EXPECT_EQ(position(), settled);
  EXPECT_FALSE(Quat::ApproxEqual(rotation(), kTurn, 1e-7f));
}

TEST_F(ShakeCameraTest, TheFrameCountFollowsIntensityAndDecay) {
  struct Case {
    float intensity;
    float decay;
    int frames;
  };
  // 0.12 less 0.05 each time gives 0.12, 0.07 and 0.02: three frames. 0.5 and 0.25 reach exactly 0
  // after two. An intensity of 0 or below never starts.
  for (Case c : {Case{0.12f, 0.05f, 3}, Case{0.1f, 0.1f, 1}, Case{0.5f, 0.25f, 2},
                 Case{0, 0.02f, 0}, Case{-1, 0.02f, 0}}) {
    shake->shakeIntensity = c.intensity;
    shake->shakeDecay = c.decay;
    int frames = 0;
    shake->init(true);
    // The cap of 100 keeps a shake that never ends from hanging the test.
    while (shake->isShaking() && frames < 100) {
      RunFrames(1);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << c.intensity << " - " << c.decay;
  }
  // No refusal means that each case, even one of no frames, left the component idle for the next.
  EXPECT_EQ(log().Count(LogLevel::Warning, kRefused), 0);
}

TEST_F(ShakeCameraTest, AShakeCutShortByHidingTheCameraDoesNotBlockTheNextOne) {
  shake->init(true);
  RunFrames(2);
  shake->gameObject().SetActive(false);
  shake->gameObject().SetActive(true);
  // No frame runs in between, so hiding and showing alone must clear the running mark; one left
  // set would get the next init refused.
  EXPECT_FALSE(shake->isShaking());
  shake->init(true);
  EXPECT_TRUE(shake->isShaking());
  EXPECT_EQ(log().Count(LogLevel::Warning, kRefused), 0);
}

}  // namespace
