/*
 * Steps the 3D physics system frame by frame and checks which trigger entries are delivered. Box
 * makes an object with a collider, an optional rigidbody and a journal component, which writes the
 * notices it hears to the fixture's list through a file-level pointer. A test places boxes, runs
 * frames and calls Take, which also empties the list, so a later check sees only what came after
 * the earlier one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/TriggerReceiver.h"
#include "tests/support/HeadlessFixture.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vec3;
using Lines = std::vector<std::string>;

// Points at the running fixture's lines from its constructor until its destructor. EnterJournal
// uses it without a null check, so a notice may arrive only while a fixture is alive.
Lines* heard = nullptr;

class EnterJournal : public engine::Component, public engine::TriggerReceiver {
 public:
  // Holds the state at the latest enter and stays false if none was heard.
  bool inFixedStep = false;
  void OnTriggerEnter(Collider& other) override {
    inFixedStep = engine().time().inFixedStep;
    // The receiver comes first and the object it met second, so one overlap gives two different
    // lines, one from each side.
    heard->push_back(gameObject().name + " enter " + other.gameObject().name);
  }
};

class TriggerTest : public testsupport::HeadlessFixture {
 protected:
  TriggerTest() {
    heard = &lines;
    clock().SetFrameSeconds(0.02f);  // one fixed step a frame
    engine().AddSystem<engine::Physics3D>();
  }
  ~TriggerTest() override { heard = nullptr; }

  // Both sides of a pair are heard because each box gets a journal. The kinematic argument has no
  // effect when body is false.
  GameObject& Box(std::string name, Vec3 position, bool trigger, bool body, bool kinematic = true) {
    GameObject& o = engine().CreateObject(std::move(name));
    o.transform().SetPosition(position);
    if (body) o.AddComponent<Rigidbody>().SetKinematic(kinematic);
    o.AddComponent<BoxCollider>().SetTrigger(trigger);
    o.AddComponent<EnterJournal>();
    return o;
  }

  // Sorted, so that the tests do not depend on which side is told first. The exchange replaces the
  // contents of lines and not the vector itself, so heard stays valid.
  Lines Take() {
    Lines taken = std::exchange(lines, {});
    std::sort(taken.begin(), taken.end());
    return taken;
  }

  Lines lines;
};

TEST_F(TriggerTest, EntersOnceWhenBoxesBeginToOverlapAndAgainAfterLeaving) {
  Box("zone", {0, 0, 0}, true, false);
  GameObject& mover = Box("mover", {5, 0, 0}, false, true);
  RunFrames(2);
  EXPECT_TRUE(Take().empty());

  mover.transform().SetPosition(Vec3{0.9f, 0, 0});  // unit boxes 0.9 apart overlap
  EXPECT_TRUE(Take().empty());                      // found by the next step
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"mover enter zone", "zone enter mover"}));
  EXPECT_TRUE(mover.GetComponent<EnterJournal>()->inFixedStep);
  // Three more steps of unbroken overlap add no line: only the change from apart to overlapping is
  // reported.
  RunFrames(3);
  EXPECT_TRUE(Take().empty());

  mover.transform().SetPosition(Vec3{3, 0, 0});
  // Overlaps are looked for in steps, so one has to run while the boxes are apart at x = 3.
  // Without it the move to y = 0.5 would not count as a new entry.
  RunFrames(1);
  mover.transform().SetPosition(Vec3{0, 0.5f, 0});
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"mover enter zone", "zone enter mover"}));
}

struct PairCase {
  bool triggerA;
  bool bodyA;
  bool triggerB;
  bool bodyB;
  // True when the pair has at least one trigger and at least one body; the same box may supply
  // both.
  bool enters;
};

void PrintTo(const PairCase& c, std::ostream* out) {
  *out << (c.triggerA ? "trigger" : "solid") << (c.bodyA ? " with body" : "") << " and "
       << (c.triggerB ? "trigger" : "solid") << (c.bodyB ? " with body" : "");
}

class TriggerPairTest : public TriggerTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairTest, NeedsATriggerAndABody) {
  const PairCase c = GetParam();
  Box("a", {0, 0, 0}, c.triggerA, c.bodyA);
  // Unit boxes with centres 0.5 apart overlap by half, so a missing notice comes from the flags
  // and not from distance.
  Box("b", {0.5f, 0, 0}, c.triggerB, c.bodyB);
  RunFrames(1);
  // An entry is told to both sides, hence two lines or none.
  EXPECT_EQ(Take().size(), c.enters ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Pairs, TriggerPairTest,
                         ::testing::Values(PairCase{true, false, false, true, true},
                                           PairCase{true, true, false, false, true},
                                           PairCase{true, true, true, true, true},
                                           PairCase{true, false, true, false, false},
                                           PairCase{false, true, false, true, false},
                                           PairCase{false, false, false, false, false}));

TEST_F(TriggerTest, KinematicFlagDoesNotMatterForTriggers) {
  Box("zone", {0, 0, 0}, true, false);
  GameObject& dynamicBox = Box("dynamicBox", {0, 0, 0.5f}, false, true, false);
  // Makes sure the last argument of Box took effect; otherwise this would only repeat the
  // kinematic case.
  EXPECT_FALSE(dynamicBox.GetComponent<Rigidbody>()->isKinematic());
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"dynamicBox enter zone", "zone enter dynamicBox"}));
}

TEST_F(TriggerTest, CenterAndLossyScaleShapeTheBox) {
  // Centre (1, 0, 0) and size 1 at scale 2: the box spans x from 1 to 3.
  GameObject& zone = Box("zone", {0, 0, 0}, true, false);
  zone.transform().SetLocalScale({2, 2, 2});
  auto* box = zone.GetComponent<BoxCollider>();
  // The scale applies to the centre as well as the size: the centre lands at 1 * 2 = 2 and the
  // half size is 0.5 * 2 = 1, giving 2 - 1 = 1 and 2 + 1 = 3.
  box->SetCenter({1, 0, 0});
  EXPECT_EQ(box->bounds().min.x, 1);
  EXPECT_EQ(box->bounds().max.x, 3);

  // If the centre were ignored, the zone would span -1 to 1 and "outside" would enter in place of
  // "inside".
  Box("inside", {3.4f, 0, 0}, false, true);    // reaches from 2.9
  Box("outside", {-0.6f, 0, 0}, false, true);  // reaches to -0.1
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"inside enter zone", "zone enter inside"}));
}

TEST_F(TriggerTest, SwitchedOffColliderEntersAgainWhenBackOn) {
  Box("zone", {0, 0, 0}, true, false);
  GameObject& mover = Box("mover", {0, 0, 0}, false, true);
  RunFrames(1);
  Take();
  mover.GetComponent<BoxCollider>()->SetEnabled(false);
  RunFrames(2);
  EXPECT_TRUE(Take().empty());
  // Neither box has moved, so the new entry comes from the switch alone.
  mover.GetComponent<BoxCollider>()->SetEnabled(true);
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"mover enter zone", "zone enter mover"}));
}

// Destroys whatever enters it; the other side's notice must still be safe to deliver.
class Crusher : public engine::Component, public engine::TriggerReceiver {
 public:
  void OnTriggerEnter(Collider& other) override { engine().Destroy(other.gameObject()); }
};

TEST_F(TriggerTest, DestroyingTheOtherSideFromAnEnterIsSafe) {
  GameObject& zone = Box("zone", {0, 0, 0}, true, false);
  // The zone now carries two receivers, the journal from Box and this one, and both are told of
  // the same entry.
  zone.AddComponent<Crusher>();
  Box("victim", {0, 0, 0}, false, true);
  RunFrames(1);
  // The victim is only marked for destruction: it still hears its enter, whoever comes first.
  EXPECT_EQ(Take(), (Lines{"victim enter zone", "zone enter victim"}));
  // The frame has ended by now, and the marked object is gone with it.
  EXPECT_EQ(engine().Find("victim"), nullptr);
  RunFrames(2);
  EXPECT_TRUE(Take().empty());
  // A pair must not stay on the physics system's books once one of its colliders is destroyed.
  EXPECT_EQ(engine().GetSystem<engine::Physics3D>()->overlapCount(), 0);
}

}  // namespace
