/*
 * Checks which enter, stay and exit notices the two sides of a 2D contact receive, and in which
 * step. Balls move into static walls or trigger zones while journals on the objects append a line
 * per notice to one shared list, which the tests take and compare frame by frame. A contact enters
 * once, stays in each further step and exits once, however it ends: by moving apart, switching
 * off, hiding, destruction or a scene change. Taking the list also empties it, so stale lines must
 * be taken before the next expectation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/engine/physics2d/PhysicsTestScene.h"

namespace {

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::Collision2D;
using engine::Engine;
using engine::GameObject;
using engine::Vec2;
using physicstest::ContactJournal;
using physicstest::PhysicsTest;
using Lines = std::vector<std::string>;

// Notices of one frame in a stable order: the two sides of a contact come in Box2D's order.
Lines Sorted(Lines lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Adds common starting situations to the physics fixture. Both helpers leave a contact that has
// entered and stayed once, with the list of notices empty.
class ContactNoticeTest : public PhysicsTest {
 protected:
  // Runs frames until a frame delivers notices; returns them (sorted), or nothing after `limit`.
  Lines RunUntilNotices(int limit = 60) {
    // Stops at the first frame that delivers something, so an expected enter is not mixed with the
    // stays of later frames.
    for (int i = 0; i < limit; ++i) {
      RunFrames(1);
      if (!notices.lines.empty()) return Sorted(notices.Take());
    }
    return {};
  }

  // A ball that has come to rest against the left face of a static wall (x = -0.5).
  void BallAgainstWall(GameObject*& ball, GameObject*& wall) {
    // The ball's edge starts at -1.4 + 0.5 = -0.9 and the wall's face is at -0.5, so at 0.2 units
    // a step the hit comes after about two steps. The objects are handed back through reference
    // parameters because ASSERT macros need a function returning void. A failed assert leaves only
    // this helper, not the test that called it.
    wall = &Wall("wall", {0, 0}, {1, 4});
    ball = &Ball("ball", {-1.4f, 0}, 0.5f, {10, 0});
    ASSERT_EQ(RunUntilNotices(), (Lines{"ball CollisionEnter wall", "wall CollisionEnter ball"}));
    RunFrames(1);
    ASSERT_EQ(Sorted(notices.Take()),
              (Lines{"ball CollisionStay wall", "wall CollisionStay ball"}));
  }

  // A ball at rest inside a trigger zone.
  void BallInZone(GameObject*& ball, GameObject*& zone) {
    zone = &Zone("zone", {0, 0}, {2, 2});
    // The ball starts inside the zone and has no speed, so the enter comes from the overlap alone
    // and not from crossing an edge.
    ball = &Ball("ball", {0, 0}, 0.25f);
    ASSERT_EQ(RunUntilNotices(), (Lines{"ball TriggerEnter zone", "zone TriggerEnter ball"}));
    RunFrames(1);
    ASSERT_EQ(Sorted(notices.Take()), (Lines{"ball TriggerStay zone", "zone TriggerStay ball"}));
  }
};

TEST_F(ContactNoticeTest, CollisionEntersOnceStaysEveryStepAndExitsWhenApart) {
  GameObject& wall = Wall("wall", {0, 0}, {1, 4});
  GameObject& ball = Ball("ball", {-3, 0}, 0.5f, {10, 0});
  ContactJournal& ballJournal = Journal(ball);
  ContactJournal& wallJournal = Journal(wall);
  Collision2D ballHit;
  Collision2D wallHit;
  // The collision is copied at the enter because the journal's lastCollision is overwritten by
  // later notices; after the exit below it holds no contact points.
  ballJournal.onEnter = [&](Collider2D&) { ballHit = ballJournal.lastCollision; };
  wallJournal.onEnter = [&](Collider2D&) { wallHit = wallJournal.lastCollision; };

  // 2 units to go at 0.2 units a step.
  EXPECT_EQ(RunUntilNotices(), (Lines{"ball CollisionEnter wall", "wall CollisionEnter ball"}));
  // The ball's edge travels from -2.5 to -0.5 in steps of 0.2, which makes 10 steps, give or take
  // one.
  EXPECT_GE(engine().time().fixedStepCount, 9);
  EXPECT_LE(engine().time().fixedStepCount, 11);
  // Delivered inside the fixed step, after the body's new place was written to its transform.
  EXPECT_TRUE(ballJournal.lastNoticeInFixedStep);
  // The wall's face at -0.5 less the radius of 0.5 puts the centre at -1.
  EXPECT_NEAR(ballJournal.positionAtLastNotice.x, -1.0f, 0.02f);

  auto* wallCollider = wall.GetComponent<BoxCollider2D>();
  auto* ballCollider = ball.GetComponent<CircleCollider2D>();
  EXPECT_EQ(ballHit.collider.Get(), wallCollider);
  EXPECT_EQ(ballHit.gameObject.Get(), &wall);
  EXPECT_EQ(ballHit.rigidbody.Get(), nullptr);  // the wall is static
  EXPECT_EQ(ballHit.ownCollider.Get(), ballCollider);
  EXPECT_NEAR(ballHit.normal.x, -1, 1e-4f);  // from the wall toward the ball
  EXPECT_NEAR(ballHit.normal.y, 0, 1e-4f);
  // This is the speed of approach before the impact, seen from the receiver: the ball reads its
  // own 10 minus the wall's 0, and the wall reads -10.
  EXPECT_NEAR(ballHit.relativeVelocity.x, 10, 1e-3f);
  ASSERT_GE(ballHit.contactCount, 1);
  EXPECT_NEAR(ballHit.contacts[0].x, -0.5f, 0.02f);
  EXPECT_NEAR(ballHit.contacts[0].y, 0, 1e-3f);

  EXPECT_EQ(wallHit.collider.Get(), ballCollider);
  EXPECT_EQ(wallHit.rigidbody.Get(), &Body(ball));
  EXPECT_NEAR(wallHit.normal.x, 1, 1e-4f);
  EXPECT_NEAR(wallHit.relativeVelocity.x, -10, 1e-3f);

  // Resting against the wall: a stay for each side in every step, never another enter.
  for (int i = 0; i < 5; ++i) {
    RunFrames(1);
    EXPECT_EQ(Sorted(notices.Take()),
              (Lines{"ball CollisionStay wall", "wall CollisionStay ball"}));
  }

  // Taken away by code: the contact ends in the next step, then nothing.
  ball.transform().SetPosition(Vec2{-5, 0});
  // Moving the transform does not report anything by itself; the exit waits for the next step.
  EXPECT_TRUE(notices.lines.empty());
  RunFrames(1);
  EXPECT_EQ(Sorted(notices.Take()), (Lines{"ball CollisionExit wall", "wall CollisionExit ball"}));
  // By the time of the exit the shapes are apart, so there are no contact points to give.
  EXPECT_EQ(ballJournal.lastCollision.contactCount, 0);
  RunFrames(5);
  EXPECT_TRUE(notices.lines.empty());
  EXPECT_EQ(physics().contactCount(), 0);
}

TEST_F(ContactNoticeTest, TriggerEntersStaysWhileOverlappingAndExitsOnce) {
  Zone("zone", {0, 0}, {2, 2});
  GameObject& ball = Ball("ball", {-3, 0}, 0.25f, {5, 0});
  // Half the zone's width plus the ball's radius, with 0.02 to spare for rounding and contact
  // margins.
  auto overlaps = [](float x) { return std::fabs(x) < 1.0f + 0.25f + 0.02f; };

  std::vector<Lines> frames;
  std::vector<float> xs;
  // At 5 units a second and 0.1 units a step, 80 frames carry the ball about 8 units, from -3 to
  // well beyond the far side.
  for (int i = 0; i < 80; ++i) {
    RunFrames(1);
    frames.push_back(Sorted(notices.Take()));
    xs.push_back(ball.transform().position().x);
  }
  // A trigger does not push back.
  EXPECT_NEAR(Body(ball).velocity().x, 5, 1e-4f);

  const Lines enter{"ball TriggerEnter zone", "zone TriggerEnter ball"};
  const Lines stay{"ball TriggerStay zone", "zone TriggerStay ball"};
  const Lines exit{"ball TriggerExit zone", "zone TriggerExit ball"};
  // If a pattern is missing, std::find yields the end and the index equals frames.size(). The two
  // asserts below catch that before the indices are used.
  const auto first = std::find(frames.begin(), frames.end(), enter) - frames.begin();
  const auto last = std::find(frames.begin(), frames.end(), exit) - frames.begin();
  ASSERT_LT(first, last);
  ASSERT_LT(last, static_cast<long>(frames.size()));
  for (long i = 0; i < static_cast<long>(frames.size()); ++i) {
    const auto at = static_cast<size_t>(i);
    if (i < first || i > last) {
      EXPECT_TRUE(frames[at].empty()) << "frame " << i;
    }
    if (i > first && i < last) {
      EXPECT_EQ(frames[at], stay) << "frame " << i;
      // Either this frame's place or the one before it may count, since a notice can trail the
      // real overlap by a step.
      EXPECT_TRUE(overlaps(xs[at]) || overlaps(xs[at - 1])) << "frame " << i;
    }
  }
  // Reported within a step of the real overlap beginning and ending.
  const auto f = static_cast<size_t>(first);
  const auto l = static_cast<size_t>(last);
  EXPECT_TRUE(overlaps(xs[f]) || overlaps(xs[f - 1]));
  // The overlap begins near x = -1.27, some 17 frames after the start, so going back two frames
  // stays inside the vector.
  EXPECT_FALSE(overlaps(xs[f - 2]));
  EXPECT_FALSE(overlaps(xs[l]));
  EXPECT_TRUE(overlaps(xs[l - 2]));
}

// Ways a contact ends outside the step, and who is told. Each must give one exit per side told,
// and nothing after.
struct EndCase {
  const char* name;
  bool trigger;
  // The first object is the ball in both set-ups; the second is the wall or the zone.
  std::function<void(Engine&, GameObject& ball, GameObject& other)> end;
  bool atOnce;  // told during the call, rather than by the next frame
  // Compared with the sorted notices, so the lines must be listed in sorted order.
  Lines told;
};

// GoogleTest finds this through the namespace of EndCase and uses it in failure messages; without
// it the parameter would be printed as raw bytes.
void PrintTo(const EndCase& c, std::ostream* out) {
  *out << c.name;
}

class ContactEndTest : public ContactNoticeTest, public ::testing::WithParamInterface<EndCase> {};

// Sets up a settled contact, ends it in the way the case describes and checks who hears the exit
// and when. Switching off and hiding are told during the call itself, while destruction is told in
// the frame that follows.
TEST_P(ContactEndTest, GivesOneExitToEachSideStillThere) {
  const EndCase& c = GetParam();
  GameObject* ball = nullptr;
  GameObject* other = nullptr;
  if (c.trigger)
    BallInZone(ball, other);
  else
    BallAgainstWall(ball, other);

  c.end(engine(), *ball, *other);
  Lines heard;
  if (c.atOnce) {
    heard = notices.Take();
  } else {
    // Destruction waits for the end of the frame: this frame's step still reports its stays.
    EXPECT_TRUE(notices.lines.empty());
    RunFrames(1);
    const Lines frame = notices.Take();
    // The lines are left in the order of delivery here: the step's stays come first and the exits
    // after them, and that split is what partition_point relies on.
    const auto stays = std::partition_point(frame.begin(), frame.end(), [](const std::string& l) {
      return l.find("Stay") != std::string::npos;
    });
    EXPECT_EQ(stays - frame.begin(), 2);
    heard.assign(stays, frame.end());
  }
  EXPECT_EQ(Sorted(heard), c.told);
  // Further frames must bring no second exit and no late stay.
  RunFrames(5);
  EXPECT_EQ(notices.Take(), Lines{});
  EXPECT_EQ(physics().contactCount(), 0);
}

// Switches off the collider and leaves the object active, so the object can still hear its own
// exit.
void SwitchOff(GameObject& o) {
  o.GetComponent<Collider2D>()->SetEnabled(false);
}

// The expected lines follow one rule: a side whose object is hidden or destroyed hears nothing,
// and a side whose object remains hears the exit. Hiding the ball therefore tells just the wall,
// whereas switching off or destroying only its collider tells both.
INSTANTIATE_TEST_SUITE_P(
    Ways, ContactEndTest,
    ::testing::Values(
        EndCase{"WallColliderOff", false, [](Engine&, GameObject&, GameObject& w) { SwitchOff(w); },
                true, Lines{"ball CollisionExit wall", "wall CollisionExit ball"}},
        EndCase{"BallColliderOff", false, [](Engine&, GameObject& b, GameObject&) { SwitchOff(b); },
                true, Lines{"ball CollisionExit wall", "wall CollisionExit ball"}},
        EndCase{"WallHidden", false,
                [](Engine&, GameObject&, GameObject& w) { w.SetActive(false); }, true,
                Lines{"ball CollisionExit wall"}},
        EndCase{"BallHidden", false,
                [](Engine&, GameObject& b, GameObject&) { b.SetActive(false); }, true,
                Lines{"wall CollisionExit ball"}},
        EndCase{"BallBodySwitchedOff", false,
                [](Engine&, GameObject& b, GameObject&) {
                  // Neither collider is touched here; losing the body is enough to end the
                  // contact, and both objects are still active to hear it.
                  b.GetComponent<engine::Rigidbody2D>()->SetEnabled(false);
                },
                true, Lines{"ball CollisionExit wall", "wall CollisionExit ball"}},
        EndCase{"WallDestroyed", false, [](Engine& e, GameObject&, GameObject& w) { e.Destroy(w); },
                false, Lines{"ball CollisionExit wall"}},
        EndCase{"BallDestroyed", false, [](Engine& e, GameObject& b, GameObject&) { e.Destroy(b); },
                false, Lines{"wall CollisionExit ball"}},
        EndCase{
            "BallColliderDestroyed", false,
            [](Engine& e, GameObject& b, GameObject&) { e.Destroy(*b.GetComponent<Collider2D>()); },
            false, Lines{"ball CollisionExit wall", "wall CollisionExit ball"}},
        EndCase{"ZoneOff", true, [](Engine&, GameObject&, GameObject& z) { SwitchOff(z); }, true,
                Lines{"ball TriggerExit zone", "zone TriggerExit ball"}},
        EndCase{"BallHiddenInZone", true,
                [](Engine&, GameObject& b, GameObject&) { b.SetActive(false); }, true,
                Lines{"zone TriggerExit ball"}},
        EndCase{"BallDestroyedInZone", true,
                [](Engine& e, GameObject& b, GameObject&) { e.Destroy(b); }, false,
                Lines{"zone TriggerExit ball"}},
        EndCase{"ZoneDestroyed", true, [](Engine& e, GameObject&, GameObject& z) { e.Destroy(z); },
                false, Lines{"ball TriggerExit zone"}}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(ContactNoticeTest, ContactResumesWhenTheColliderComesBack) {
  GameObject* ball = nullptr;
  GameObject* wall = nullptr;
  BallAgainstWall(ball, wall);
  SwitchOff(*wall);
  // Drops the exits that were told during SwitchOff, so that the next comparison sees the new
  // enter alone.
  notices.Take();
  wall->GetComponent<Collider2D>()->SetEnabled(true);
  // Nothing has moved in the meantime, so one step is enough to find the contact again, and it
  // counts as a new enter rather than a stay.
  RunFrames(1);
  EXPECT_EQ(Sorted(notices.Take()),
            (Lines{"ball CollisionEnter wall", "wall CollisionEnter ball"}));
}

TEST_F(ContactNoticeTest, HiddenBallInZoneEntersAgainWhenShown) {
  GameObject* ball = nullptr;
  GameObject* zone = nullptr;
  BallInZone(ball, zone);
  ball->SetActive(false);
  // These frames pass while the ball is hidden; the enter must still come in the first frame after
  // it is shown.
  RunFrames(3);
  notices.Take();
  ball->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(Sorted(notices.Take()), (Lines{"ball TriggerEnter zone", "zone TriggerEnter ball"}));
}

// The bullet's way: on hitting something it switches its collider off and hides itself.
TEST_F(ContactNoticeTest, ReceiverSwitchingItsColliderOffAndHidingIsTidy) {
  Wall("wall", {0, 0}, {1, 4});
  GameObject& bullet = Ball("bullet", {-2, 0}, 0.1f, {20, 0});
  // The contact is ended from within the delivery of its own enter, so the remaining notices of
  // this step are handed out after the bullet's collider and object are already off.
  Journal(bullet).onEnter = [&](Collider2D&) {
    bullet.GetComponent<Collider2D>()->SetEnabled(false);
    bullet.SetActive(false);
  };
  const Lines frame = RunUntilNotices();
  // Whichever side Box2D reports first, the wall hears the contact begin and end.
  EXPECT_EQ(std::count(frame.begin(), frame.end(), "bullet CollisionEnter wall"), 1);
  EXPECT_EQ(std::count(frame.begin(), frame.end(), "wall CollisionEnter bullet"), 1);
  EXPECT_EQ(std::count(frame.begin(), frame.end(), "wall CollisionExit bullet"), 1);
  EXPECT_EQ(std::count(frame.begin(), frame.end(), "wall CollisionStay bullet"), 0);
  // The three lines counted above are the whole list: the bullet, hidden by then, gets no exit of
  // its own.
  EXPECT_EQ(frame.size(), 3u);
  RunFrames(5);
  EXPECT_TRUE(notices.lines.empty());

  // Shown and switched on again elsewhere, it flies and hits again.
  bullet.transform().SetPosition(Vec2{-2, 1});
  Body(bullet).SetVelocity({20, 0});
  bullet.SetActive(true);
  bullet.GetComponent<Collider2D>()->SetEnabled(true);
  // Clears the callback, or the bullet would hide itself again and add an exit to the expected
  // pair.
  Journal(bullet).onEnter = nullptr;
  EXPECT_EQ(RunUntilNotices(), (Lines{"bullet CollisionEnter wall", "wall CollisionEnter bullet"}));
}

TEST_F(ContactNoticeTest, DestroyingTheOtherSideFromAnEnterIsSafe) {
  GameObject& zone = Zone("zone", {0, 0}, {2, 2});
  GameObject& ball = Ball("ball", {-1.6f, 0}, 0.25f, {5, 0});
  // Destroy waits for the end of the frame, so the reference to the other collider stays valid for
  // the rest of this delivery.
  Journal(zone).onEnter = [&](Collider2D& other) { engine().Destroy(other.gameObject()); };

  // Both sides hear the enter, whoever comes first; the zone hears the exit as the ball goes
  // at the end of the frame.
  EXPECT_EQ(RunUntilNotices(),
            (Lines{"ball TriggerEnter zone", "zone TriggerEnter ball", "zone TriggerExit ball"}));
  EXPECT_EQ(engine().Find("ball"), nullptr);
  RunFrames(3);
  EXPECT_TRUE(notices.lines.empty());
  (void)ball;
}

TEST_F(ContactNoticeTest, SceneLoadEndsContactsQuietlyAndTheNewSceneHearsAgain) {
  GameObject* ball = nullptr;
  GameObject* zone = nullptr;
  BallInZone(ball, zone);
  BuildScene([&](Engine&, engine::Scene&) {
    // The old contact must not have been reported as ending when the new scene is being built.
    EXPECT_TRUE(notices.lines.empty());
    Zone("zone2", {0, 0}, {2, 2});
    Ball("ball2", {0, 0}, 0.25f);
  });
  EXPECT_TRUE(notices.lines.empty());
  // The contact of the old scene is gone from the count too, not merely silent.
  EXPECT_EQ(physics().contactCount(), 0);
  EXPECT_EQ(RunUntilNotices(), (Lines{"ball2 TriggerEnter zone2", "zone2 TriggerEnter ball2"}));
  engine().Find("ball2")->SetActive(false);
  // A contact of the new scene ends as usual, with the exit told during the call. This shows that
  // the silence belonged to the scene change alone.
  EXPECT_EQ(notices.Take(), Lines{"zone2 TriggerExit ball2"});
}

// A receiver whose enter handler fails, placed on the wall next to its journal.
class Throwing : public engine::Component, public engine::ContactReceiver2D {
 public:
  void OnCollisionEnter2D(const Collision2D&) override { throw std::runtime_error("bad hit"); }
};

TEST_F(ContactNoticeTest, AThrowingReceiverIsReportedAndOthersStillHear) {
  GameObject& wall = Wall("wall", {0, 0}, {1, 4});
  wall.AddComponent<Throwing>();
  Ball("ball", {-1.4f, 0}, 0.5f, {10, 0});
  // The exception must stop neither the journal on the same object nor the ball on the other side.
  EXPECT_EQ(RunUntilNotices(), (Lines{"ball CollisionEnter wall", "wall CollisionEnter ball"}));
  // Logged once, and the message below names the handler that threw.
  EXPECT_EQ(log().Count(engine::LogLevel::Exception, "bad hit"), 1);
  EXPECT_TRUE(log().Contains("OnCollisionEnter2D"));
}

TEST_F(ContactNoticeTest, ColliderOnAChildTellsItsObjectAndItsBodysObject) {
  GameObject& wall = Wall("wall", {0, 0}, {1, 4});
  GameObject& ship = engine().CreateObject("ship");
  ship.transform().SetPosition(Vec2{-3, 0});
  auto& body = ship.AddComponent<engine::Rigidbody2D>();
  Journal(ship);
  // The nose has a collider but no body of its own, so it belongs to the body of its parent.
  GameObject& nose = engine().CreateObject("nose", ship.transform());
  nose.transform().SetLocalPosition(Vec2{1, 0});
  nose.AddComponent<CircleCollider2D>().SetRadius(0.25f);
  Journal(nose);
  body.SetVelocity({10, 0});

  EXPECT_EQ(nose.GetComponent<Collider2D>()->attachedRigidbody(), &body);
  // The ship hears the hit as the owner of the body, the nose as the owner of the collider. The
  // wall hears it once, under the nose's name.
  EXPECT_EQ(RunUntilNotices(), (Lines{"nose CollisionEnter wall", "ship CollisionEnter wall",
                                      "wall CollisionEnter nose"}));
  // The nose (1 unit ahead of the ship, radius 0.25) touches the wall's face at x = -0.5.
  EXPECT_NEAR(ship.transform().position().x, -1.75f, 0.03f);
  // The wall's notice names the nose as the object but gives the ship's body, which is the one
  // that moves.
  EXPECT_EQ(Journal(wall).lastCollision.rigidbody.Get(), &body);
}

}  // namespace
