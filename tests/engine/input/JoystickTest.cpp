/*
 * Checks on-screen joysticks end to end: pointer events go into Input, a Joystick turns the drag
 * of the finger it holds into axis values, and tests read those back through Input. The fixture
 * builds two sticks with separate areas and axis names; some tests build their own. A stick takes
 * a finger pressed in its area, measures offsets from the point of the press and divides them by
 * its movement range, 100 unless a test changes it. Each press needs a frame before its drag,
 * since events apply at the next frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "tests/support/HeadlessFixture.h"

namespace {

using engine::Engine;
using engine::Input;
using engine::Joystick;
using engine::Scene;
using engine::Vec2;

// Reads an axis in its Update, as a fighter's input component does.
class AxisReader : public engine::Component {
 public:
  std::string axis;
  // Gains one value per Update, so its length also tells how many frames ran.
  std::vector<float> seen;

 protected:
  // The system pointer is used unchecked, so Input must have been added before the first frame;
  // the fixture's constructor does that.
  void Update() override { seen.push_back(engine().GetSystem<Input>()->GetAxisRaw(axis)); }
};

class JoystickTest : public testsupport::HeadlessFixture {
 protected:
  JoystickTest() : input_(engine().AddSystem<Input>()) {}

  void Frame() { RunFrames(1); }
  float Axis(const char* name) const { return input_.GetAxisRaw(name); }

  // The finger player's stick on the bottom half of the screen and the foot's horizontal one on
  // the top half, as in a two-player match.
  void BuildTwoSticks() {
    // The areas meet at y = 960: the first covers 0 to 960 and the second the 960 above it.
    BuildScene([this](Engine& e, Scene&) {
      finger_ = &e.CreateObject("FingerJoystick").AddComponent<Joystick>();
      finger_->horizontalAxisName = "Horizontal_Finger";
      finger_->verticalAxisName = "Vertical_Finger";
      finger_->SetArea({0, 0}, {1080, 960});
      foot_ = &e.CreateObject("FootJoystick").AddComponent<Joystick>();
      foot_->horizontalAxisName = "Horizontal_Foot";
      foot_->axesToUse = Joystick::AxisOption::OnlyHorizontal;
      foot_->SetArea({0, 960}, {1080, 960});
    });
  }

  Input& input_;
  // Both stay null until a test builds its scene, and the objects belong to the engine.
  Joystick* finger_ = nullptr;
  Joystick* foot_ = nullptr;
};

TEST_F(JoystickTest, TheHandleFollowsTheDragWithinTheMovementRange) {
  BuildTwoSticks();
  finger_->movementRange = 100;
  input_.PressPointer({200, 200}, 1);
  Frame();
  ASSERT_TRUE(finger_->isHeld());
  EXPECT_EQ(finger_->fingerId(), 1);
  EXPECT_EQ(finger_->origin(), Vec2(200, 200));
  EXPECT_EQ(Axis("Horizontal_Finger"), 0);

  const struct {
    Vec2 to;
    Vec2 value;
    Vec2 handle;
  } drags[] = {
      {{250, 200}, {0.5f, 0}, {250, 200}},
      {{300, 200}, {1, 0}, {300, 200}},        // at the range: full
      {{400, 200}, {1, 0}, {300, 200}},        // beyond: held at the range
      {{200, 100}, {0, -1}, {200, 100}},       //
      {{500, 600}, {0.6f, 0.8f}, {260, 280}},  // a long diagonal keeps its direction
      {{130, 200}, {-0.7f, 0}, {130, 200}},    //
  };
  // The finger stays down through the rows, so each value is measured from the press at (200,200),
  // not from the previous row. For (500,600) the offset is (300,400) with length 500; cut to 100
  // it becomes (60,80), which gives (0.6,0.8) and a handle at (260,280).
  for (const auto& d : drags) {
    SCOPED_TRACE(::testing::Message() << d.to.x << ", " << d.to.y);
    input_.MovePointer(d.to, 1);
    Frame();
    EXPECT_NEAR(Axis("Horizontal_Finger"), d.value.x, 1e-6);
    EXPECT_NEAR(Axis("Vertical_Finger"), d.value.y, 1e-6);
    EXPECT_NEAR(finger_->handlePosition().x, d.handle.x, 1e-3);
    EXPECT_NEAR(finger_->handlePosition().y, d.handle.y, 1e-3);
  }

  input_.ReleasePointer(1);
  Frame();
  EXPECT_FALSE(finger_->isHeld());
  EXPECT_EQ(Axis("Horizontal_Finger"), 0) << "springs back in the frame of the release";
  EXPECT_EQ(Axis("Vertical_Finger"), 0);
  // The origin stays at the last press after the release, and the handle returns to it.
  EXPECT_EQ(finger_->handlePosition(), finger_->origin());
}

TEST_F(JoystickTest, APressOutsideItsAreaIsNotItsOwn) {
  BuildTwoSticks();
  input_.PressPointer({500, 1500});  // the mouse, in the foot's half
  Frame();
  input_.MovePointer({600, 1000});
  Frame();
  EXPECT_FALSE(finger_->isHeld()) << "the drag crossed into its area but began outside";
  EXPECT_EQ(Axis("Horizontal_Finger"), 0);
  EXPECT_TRUE(foot_->isHeld());
  // The offset is (100,-500), and a horizontal stick drops the -500 before limiting: 100 / 100 =
  // 1. Limiting the whole vector first would leave about 0.2.
  EXPECT_EQ(Axis("Horizontal_Foot"), 1);
}

TEST_F(JoystickTest, TwoPlayersHoldTheirSticksWithTwoFingersAtOnce) {
  BuildTwoSticks();
  foot_->movementRange = 200;
  input_.PressPointer({300, 400}, 1);
  input_.PressPointer({500, 1500}, 2);
  Frame();
  input_.MovePointer({350, 350}, 1);
  input_.MovePointer({400, 1300}, 2);
  Frame();
  // The offset (50,-50) over 100 has a length of about 0.71, within the range, so neither part is
  // scaled down.
  EXPECT_FLOAT_EQ(Axis("Horizontal_Finger"), 0.5f);
  EXPECT_FLOAT_EQ(Axis("Vertical_Finger"), -0.5f);
  // 400 - 500 = -100 over this stick's range of 200.
  EXPECT_FLOAT_EQ(Axis("Horizontal_Foot"), -0.5f) << "only its horizontal offset counts";
  EXPECT_EQ(foot_->value().y, 0);

  input_.ReleasePointer(2);
  input_.MovePointer({400, 400}, 1);
  Frame();
  EXPECT_EQ(Axis("Horizontal_Foot"), 0);
  EXPECT_FLOAT_EQ(Axis("Horizontal_Finger"), 1) << "the other stick is still held";

  // A new finger in the held stick's area does not take it over.
  input_.PressPointer({900, 100}, 3);
  input_.MovePointer({100, 100}, 3);
  Frame();
  EXPECT_EQ(finger_->fingerId(), 1);
  EXPECT_FLOAT_EQ(Axis("Horizontal_Finger"), 1);
}

// Both sticks cover the whole screen, so area alone cannot decide. The first finger goes to one
// stick, which then holds it against the other; the second finger goes to the stick that is still
// free.
TEST_F(JoystickTest, OverlappingSticksEachTakeADifferentFinger) {
  Joystick* a = nullptr;
  Joystick* b = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    a = &e.CreateObject("A").AddComponent<Joystick>();  // whole screen
    a->horizontalAxisName = "HA";
    b = &e.CreateObject("B").AddComponent<Joystick>();
    b->horizontalAxisName = "HB";
  });
  input_.PressPointer({100, 100}, 1);
  Frame();
  input_.PressPointer({800, 800}, 2);
  Frame();
  EXPECT_EQ(a->fingerId(), 1);
  EXPECT_EQ(b->fingerId(), 2);
  input_.MovePointer({700, 800}, 2);
  Frame();
  EXPECT_EQ(Axis("HA"), 0);
  // The finger moved from 800 to 700, a full range to the left, while the first finger stayed
  // where it was pressed.
  EXPECT_EQ(Axis("HB"), -1);
}

TEST_F(JoystickTest, AReaderSeesTheValueInTheSameFrame) {
  AxisReader* reader = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    // The reader is created before the stick on purpose: in plain creation order it would update
    // first and see the values one frame late.
    reader = &e.CreateObject("Fighter").AddComponent<AxisReader>();
    reader->axis = "Horizontal_Finger";
    finger_ = &e.CreateObject("FingerJoystick").AddComponent<Joystick>();
    finger_->horizontalAxisName = "Horizontal_Finger";
    finger_->verticalAxisName = "Vertical_Finger";
  });
  input_.PressPointer({500, 500});
  Frame();
  input_.MovePointer({550, 500});
  Frame();
  input_.ReleasePointer();
  Frame();
  // Press, drag by 50 of 100, release: one value per frame, each read in the frame of its event.
  EXPECT_EQ(reader->seen, (std::vector<float>{0, 0.5f, 0}));
}

TEST_F(JoystickTest, RangeChangesApplyAndSwitchingOffLetsGo) {
  BuildTwoSticks();
  input_.PressPointer({200, 200}, 1);
  Frame();
  input_.MovePointer({240, 200}, 1);
  Frame();
  EXPECT_FLOAT_EQ(Axis("Horizontal_Finger"), 0.4f);
  finger_->movementRange = 40;  // the tuning panel's slider
  input_.MovePointer({241, 200}, 1);
  Frame();
  // The offset of 41 exceeds the new range of 40, so the value is capped at 1 without a new press.
  EXPECT_FLOAT_EQ(Axis("Horizontal_Finger"), 1);

  finger_->SetEnabled(false);
  // No frame runs between the switch and these checks, so disabling must clear the axis and drop
  // the finger at once.
  EXPECT_EQ(Axis("Horizontal_Finger"), 0);
  EXPECT_FALSE(finger_->isHeld());
  // The finger is still down; the claim succeeds because the stick gave up its own, not because
  // the finger lifted.
  EXPECT_TRUE(input_.TryClaimFinger(1, this)) << "its finger is free again";
  input_.MovePointer({300, 200}, 1);
  Frame();
  EXPECT_EQ(Axis("Horizontal_Finger"), 0);
}

TEST_F(JoystickTest, TemplateCopiesKeepItsSettings) {
  BuildTwoSticks();
  foot_->movementRange = 150;
  engine::GameObject& copy = engine().Instantiate(foot_->gameObject());
  auto* joystick = copy.GetComponent<Joystick>();
  // Stops the test here if the copy has no joystick, since the checks below dereference it.
  ASSERT_NE(joystick, nullptr);
  EXPECT_EQ(joystick->movementRange, 150);
  EXPECT_EQ(joystick->horizontalAxisName, "Horizontal_Foot");
  EXPECT_EQ(joystick->axesToUse, Joystick::AxisOption::OnlyHorizontal);
  // SetArea stored these two values on the source stick; the copy must carry them without a call
  // of its own.
  EXPECT_EQ(joystick->areaPosition, Vec2(0, 960));
  EXPECT_EQ(joystick->areaSize, Vec2(1080, 960));
}

}  // namespace
