/*
 * Checks how Rigidbody2D and the colliders keep the engine's objects and the Box2D world in
 * agreement. Setters are mostly checked straight away, while transform, hierarchy and field
 * changes are checked after RunFrames, since the step picks them up before it simulates and writes
 * the moved bodies back afterwards. Many tests look past the components at the Box2D body and
 * fixture, because a component can report a setting that never reached the world. The fixture's
 * world has no gravity, so motion comes from what a test sets unless it turns gravity on.
 */
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFieldReader.h"
#include "engine/physics2d/Box2DConvert.h"
#include "tests/engine/physics2d/PhysicsTestScene.h"

namespace {

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::Engine;
using engine::ForceMode2D;
using engine::GameObject;
using engine::Quat;
using engine::Rigidbody2D;
using engine::RigidbodyType2D;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;
using engine::box2d::FromB2;
using physicstest::PhysicsTest;

// Repeats the frame length the fixture gives its clock; the expected speeds and distances are
// worked out from it, so the two must change together.
constexpr float kStep = 0.02f;

class Rigidbody2DTest : public PhysicsTest {};

struct ImpulseCase {
  float mass;
  Vec2 impulse;
  bool bigBox;  // the collider's area must not change the mass
};

void PrintTo(const ImpulseCase& c, std::ostream* out) {
  *out << "mass " << c.mass << ", impulse (" << c.impulse.x << ", " << c.impulse.y << ")"
       << (c.bigBox ? ", big box" : "");
}

class ImpulseTest : public Rigidbody2DTest, public ::testing::WithParamInterface<ImpulseCase> {};

TEST_P(ImpulseTest, ChangesVelocityByImpulseOverMassAtOnce) {
  const ImpulseCase c = GetParam();
  GameObject& o = engine().CreateObject("body");
  auto& body = o.AddComponent<Rigidbody2D>();
  // The areas differ widely, 100 against about 0.03, so a mass derived from the shape would give a
  // wrong velocity in at least one case.
  if (c.bigBox)
    o.AddComponent<BoxCollider2D>().SetSize({10, 10});
  else
    o.AddComponent<CircleCollider2D>().SetRadius(0.1f);
  body.SetMass(c.mass);
  body.AddForce(c.impulse, ForceMode2D::Impulse);
  // Mass 0.5 with impulse (0, -2) gives velocity (0, -4). It is read before any frame runs, so the
  // impulse may not wait for the step.
  const Vec2 expected = c.impulse / c.mass;
  EXPECT_NEAR(body.velocity().x, expected.x, 1e-5f);
  EXPECT_NEAR(body.velocity().y, expected.y, 1e-5f);
  EXPECT_FLOAT_EQ(body.mass(), c.mass);

  RunFrames(1);
  // The same example moves by -4 * 0.02 = -0.08 in y, showing that the new velocity drives the
  // very next step.
  EXPECT_NEAR(o.transform().position().x, expected.x * kStep, 1e-5f);
  EXPECT_NEAR(o.transform().position().y, expected.y * kStep, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Masses, ImpulseTest,
                         ::testing::Values(ImpulseCase{1, {3, 0}, false},
                                           ImpulseCase{0.5f, {0, -2}, false},
                                           ImpulseCase{4, {2, 6}, true},
                                           ImpulseCase{1, {1, 1}, true}));

TEST_F(Rigidbody2DTest, ImpulseBeforeTheBodyExistsCountsWhenItIsMade) {
  // Kept outside the callback, because the body has to be looked at both during the build and
  // after it.
  Rigidbody2D* body = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    body = &e.CreateObject("late").AddComponent<Rigidbody2D>();
    EXPECT_EQ(body->body(), nullptr);  // wakes when the build returns
    body->SetMass(2);
    body->AddForce({4, 0}, ForceMode2D::Impulse);
  });
  ASSERT_NE(body->body(), nullptr);
  // The impulse was held until the body was made, then divided by the mass set before it: 4 / 2 =
  // 2.
  EXPECT_NEAR(body->velocity().x, 2, 1e-5f);
}

TEST_F(Rigidbody2DTest, ForceActsOverOneStepOnly) {
  GameObject& o = engine().CreateObject("body");
  auto& body = o.AddComponent<Rigidbody2D>();
  o.AddComponent<CircleCollider2D>();
  body.SetMass(2);
  body.AddForce({10, 0});
  EXPECT_EQ(body.velocity().x, 0);  // spread over the next step
  RunFrames(1);
  // An acceleration of 10 / 2 = 5 over 0.02 s adds 0.1 to the speed.
  EXPECT_NEAR(body.velocity().x, 10.0f / 2 * kStep, 1e-6f);
  RunFrames(1);
  // Still 0.1: a force left in place would have doubled it to 0.2.
  EXPECT_NEAR(body.velocity().x, 10.0f / 2 * kStep, 1e-6f);
}

TEST_F(Rigidbody2DTest, TransformMovedByCodeCarriesTheBody) {
  Zone("zone", {3, 4}, {1, 1});
  GameObject& o = Ball("ball", {0, 0}, 0.25f);
  auto& body = Body(o);
  // Lets the body settle at the origin first, so the move below is a change to a body already in
  // the world.
  RunFrames(2);
  o.transform().SetPosition(Vec3{3, 4, 0});
  o.transform().SetRotation(Quat::Euler(0, 0, 90));
  RunFrames(1);
  EXPECT_NEAR(body.position().x, 3, 1e-5f);
  EXPECT_NEAR(body.position().y, 4, 1e-5f);
  // Angles are in degrees here, unlike the radians Box2D uses.
  EXPECT_NEAR(body.rotation(), 90, 1e-3f);
  // It was carried before the step, so that step found it in the zone.
  std::vector<std::string> heard = notices.Take();
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"ball TriggerEnter zone", "zone TriggerEnter ball"}));
}

TEST_F(Rigidbody2DTest, MovingAParentCarriesTheBodyOfAChild) {
  GameObject& holder = engine().CreateObject("holder");
  GameObject& child = engine().CreateObject("child", holder.transform());
  child.transform().SetLocalPosition(Vec3{1, 0, 0});
  auto& body = child.AddComponent<Rigidbody2D>();
  child.AddComponent<CircleCollider2D>();
  body.SetGravityScale(0);
  RunFrames(1);
  // The child's own local position is untouched; its world position becomes (-2 + 1, 5) through
  // the parent alone.
  holder.transform().SetPosition(Vec3{-2, 5, 0});
  RunFrames(1);
  EXPECT_NEAR(body.position().x, -1, 1e-5f);
  EXPECT_NEAR(body.position().y, 5, 1e-5f);
  // Writing the body's placement back must not shift the child relative to its moved parent.
  EXPECT_NEAR(child.transform().localPosition().x, 1, 1e-5f);
}

TEST_F(Rigidbody2DTest, StepWritesPlacementBackAndKeepsDepth) {
  GameObject& o = engine().CreateObject("spinner");
  o.transform().SetPosition(Vec3{0, 0, 2});
  auto& body = o.AddComponent<Rigidbody2D>();
  o.AddComponent<BoxCollider2D>();
  body.SetVelocity({1, 0});
  body.SetAngularVelocity(90);
  // Drag would slow the spin, and the turn would then fall short of the 18 degrees expected below.
  body.SetAngularDrag(0);
  RunFrames(10);
  const Vec3 p = o.transform().position();
  // Ten steps are 0.2 s: 1 unit a second gives 0.2 units, and 90 degrees a second gives 18
  // degrees.
  EXPECT_NEAR(p.x, 0.2f, 1e-4f);
  // Compared exactly, because the simulation is flat and the step has to carry the depth through
  // unchanged.
  EXPECT_EQ(p.z, 2);
  EXPECT_NEAR(o.transform().eulerAngles().z, 18, 1e-2f);
  EXPECT_NEAR(body.angularVelocity(), 90, 1e-3f);
}

TEST_F(Rigidbody2DTest, FreezeRotationKeepsTheTransformsTurn) {
  Wall("wall", {0, 0}, {1, 4});
  GameObject& o = engine().CreateObject("puck");
  o.transform().SetRotation(Quat::Euler(30, 0, 0));  // a tilt the step must leave alone
  // The puck spans y from 1.65 to 2.15 and the wall ends at y = 2, so the blow lands off centre
  // and would turn a body free to rotate.
  o.transform().SetPosition(Vec3{-2, 1.9f, 0});
  auto& body = o.AddComponent<Rigidbody2D>();
  o.AddComponent<BoxCollider2D>().SetSize({0.5f, 0.5f});
  body.SetFreezeRotation(true);
  body.SetVelocity({10, 0});  // hits the wall's corner off centre
  // The gap of 1.25 units is crossed in about seven steps, which leaves the rest for the collision
  // to act.
  RunFrames(20);
  EXPECT_EQ(body.angularVelocity(), 0);
  EXPECT_TRUE(Quat::ApproxEqual(o.transform().rotation(), Quat::Euler(30, 0, 0)));
}

TEST_F(Rigidbody2DTest, GravityIsEarthsByDefaultAndScalesPerBody) {
  // Uses a system of its own, as the fixture's was created with zero gravity.
  EXPECT_EQ(engine::Physics2D().gravity(), (Vec2{0, -9.81f}));
  physics().SetGravity({0, -10});
  GameObject& falling = engine().CreateObject("falling");
  falling.AddComponent<Rigidbody2D>();
  GameObject& floating = engine().CreateObject("floating");
  floating.AddComponent<Rigidbody2D>().SetGravityScale(0);
  GameObject& kinematic = engine().CreateObject("kinematic");
  kinematic.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
  RunFrames(1);
  // One step adds -10 * 0.02 = -0.2. The other two bodies stay at exactly zero, one through its
  // scale and one because Box2D applies no gravity to kinematic bodies.
  EXPECT_NEAR(Body(falling).velocity().y, -10 * kStep, 1e-5f);
  EXPECT_EQ(Body(floating).velocity().y, 0);
  EXPECT_EQ(Body(kinematic).velocity().y, 0);
  EXPECT_LT(falling.transform().position().y, 0);
}

TEST_F(Rigidbody2DTest, KinematicMovePositionArrivesInOneStepAndStops) {
  GameObject& o = engine().CreateObject("platform");
  auto& body = o.AddComponent<Rigidbody2D>();
  o.AddComponent<BoxCollider2D>();
  body.SetBodyType(RigidbodyType2D::Kinematic);
  body.MovePosition({1, 0.5f});
  RunFrames(1);
  EXPECT_NEAR(o.transform().position().x, 1, 1e-4f);
  EXPECT_NEAR(o.transform().position().y, 0.5f, 1e-4f);
  // The speed needed to arrive must not remain, or the next frame would carry the platform past
  // its target.
  EXPECT_EQ(body.velocity(), (Vec2{0, 0}));
  RunFrames(1);
  EXPECT_NEAR(o.transform().position().x, 1, 1e-4f);
}

TEST_F(Rigidbody2DTest, TemplateCopyMakesItsOwnBodyWithTheTemplatesSettings) {
  GameObject* original = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    original = &e.CreateObject("bulletTemplate");
    // Switched off inside the build, so the components hold their settings without a Box2D body
    // being made for them.
    original->SetActive(false);
    original->tag = "Bullet";
    auto& body = original->AddComponent<Rigidbody2D>();
    body.SetMass(2);
    body.SetGravityScale(0.5f);
    body.SetBullet(true);
    body.SetFreezeRotation(true);
    body.SetDrag(0.25f);
    auto& circle = original->AddComponent<CircleCollider2D>();
    circle.SetRadius(0.1f);
    circle.SetOffset({0.5f, 0});
    circle.SetMaterial({0, 1});
  });
  EXPECT_EQ(original->GetComponent<Rigidbody2D>()->body(), nullptr);  // never shown

  GameObject& copy = engine().Instantiate(*original);
  auto& body = Body(copy);
  EXPECT_EQ(body.body(), nullptr);  // hidden like its template
  copy.SetActive(true);
  // Activation creates the body, with no frame needed in between.
  ASSERT_NE(body.body(), nullptr);
  EXPECT_FLOAT_EQ(body.mass(), 2);
  EXPECT_FLOAT_EQ(body.gravityScale(), 0.5f);
  EXPECT_TRUE(body.isBullet());
  // The component's flag is checked above; this asks Box2D itself, where the flag takes effect.
  EXPECT_TRUE(body.body()->IsBullet());
  EXPECT_TRUE(body.body()->IsFixedRotation());
  EXPECT_FLOAT_EQ(body.body()->GetLinearDamping(), 0.25f);
  auto* circle = copy.GetComponent<CircleCollider2D>();
  EXPECT_FLOAT_EQ(circle->radius(), 0.1f);
  EXPECT_EQ(circle->offset(), (Vec2{0.5f, 0}));
  ASSERT_NE(circle->fixture(), nullptr);
  // The second value of the template's material arrives as the fixture's restitution.
  EXPECT_FLOAT_EQ(circle->fixture()->GetRestitution(), 1);
  // Adding the circle must not replace the copied mass with one worked out from its area.
  EXPECT_FLOAT_EQ(circle->fixture()->GetBody()->GetMass(), 2);

  body.AddForce({10, 0}, ForceMode2D::Impulse);
  // 10 / 2 = 5, so the copy's mass is also the one used for impulses.
  EXPECT_NEAR(body.velocity().x, 5, 1e-5f);
}

TEST_F(Rigidbody2DTest, CopyOfAShownTemplateHasItsBodyAtOnce) {
  GameObject& original = engine().CreateObject("crate");
  original.AddComponent<Rigidbody2D>().SetMass(3);
  original.AddComponent<BoxCollider2D>().SetSize({2, 1});
  GameObject& copy = engine().Instantiate(original, Vec3{5, 0, 0}, Quat::Identity());
  ASSERT_NE(Body(copy).body(), nullptr);
  // Each object needs a body of its own; a shared pointer would make the copy move the original.
  EXPECT_NE(Body(copy).body(), Body(original).body());
  EXPECT_FLOAT_EQ(Body(copy).body()->GetMass(), 3);
  RunFrames(1);
  // The step writes to the transform from the body, so a body made at the wrong place would show
  // here.
  EXPECT_NEAR(Body(copy).position().x, 5, 1e-5f);
}

// Half extents of a box collider's polygon (without Box2D's skin), in world units.
Vec2 BoxHalfExtents(const Collider2D& c) {
  // The cast holds for box colliders alone, and the fixture must already exist.
  const auto* polygon = static_cast<const b2PolygonShape*>(c.fixture()->GetShape());
  Vec2 half;
  // Distances are taken from the centroid, so a box placed off its body's origin measures the
  // same. They run along the body's axes: a box turned relative to its body would give the extents
  // of its bounds instead. A 2 by 3 box gives (1, 1.5).
  for (int i = 0; i < polygon->m_count; ++i) {
    half.x = std::max(half.x, std::fabs(polygon->m_vertices[i].x - polygon->m_centroid.x));
    half.y = std::max(half.y, std::fabs(polygon->m_vertices[i].y - polygon->m_centroid.y));
  }
  return half;
}

TEST_F(Rigidbody2DTest, CollidersScaleWithLossyScaleAndFollowScaleChanges) {
  GameObject& parent = engine().CreateObject("parent");
  parent.transform().SetLocalScale({2, 3, 1});
  GameObject& boxed = engine().CreateObject("boxed", parent.transform());
  boxed.transform().SetLocalScale({1, 0.5f, 1});
  auto& box = boxed.AddComponent<BoxCollider2D>();
  box.SetSize({1, 2});
  GameObject& round = engine().CreateObject("round", parent.transform());
  auto& circle = round.AddComponent<CircleCollider2D>();
  circle.SetRadius(0.5f);

  // Lossy scales (2, 1.5) and (2, 3): a 2 × 3 box, a circle of radius 1.5 (the larger scale).
  EXPECT_NEAR(BoxHalfExtents(box).x, 1, 1e-5f);
  EXPECT_NEAR(BoxHalfExtents(box).y, 1.5f, 1e-5f);
  EXPECT_NEAR(circle.fixture()->GetShape()->m_radius, 1.5f, 1e-5f);

  parent.transform().SetLocalScale({1, 1, 1});
  RunFrames(1);
  // With the parent at scale 1 the box keeps its own (1, 0.5), so size (1, 2) becomes 1 by 1 and
  // both halves are 0.5.
  EXPECT_NEAR(BoxHalfExtents(box).x, 0.5f, 1e-5f);
  EXPECT_NEAR(BoxHalfExtents(box).y, 0.5f, 1e-5f);
  EXPECT_NEAR(circle.fixture()->GetShape()->m_radius, 0.5f, 1e-5f);
  circle.SetRadius(2);
  // No frame has run since the call: a setter rebuilds the shape at once, while the scale change
  // above was given a step.
  EXPECT_NEAR(circle.fixture()->GetShape()->m_radius, 2, 1e-5f);
}

// The step skips the transforms nothing touched: a change anywhere up the chain must still count.
TEST_F(Rigidbody2DTest, StaticCollidersFollowEveryAncestorNotJustTheirParent) {
  GameObject& arena = engine().CreateObject("arena");
  GameObject& walls = engine().CreateObject("walls", arena.transform());
  GameObject& wall = engine().CreateObject("wall", walls.transform());
  wall.transform().SetLocalPosition({1, 0, 0});
  auto& box = wall.AddComponent<BoxCollider2D>();
  box.SetSize({1, 2});
  GameObject& elsewhere = engine().CreateObject("elsewhere");
  elsewhere.transform().SetPosition({10, 0, 0});
  // Looks the body up through the fixture on every call, so the answer stays right if a change
  // gives the collider a new fixture.
  auto where = [&] { return FromB2(box.fixture()->GetBody()->GetPosition()); };
  RunFrames(2);
  EXPECT_NEAR(where().x, 1, 1e-5f);

  // Moves the grandparent; neither the wall nor its direct parent is written to.
  arena.transform().SetPosition({0, 3, 0});
  RunFrames(1);
  EXPECT_NEAR(where().x, 1, 1e-5f);
  EXPECT_NEAR(where().y, 3, 1e-5f);

  walls.transform().SetLocalScale({2, 1, 1});
  RunFrames(1);
  // The scale of 2 doubles the wall's local offset of 1 as well as the width of its box, whose
  // half goes from 0.5 to 1.
  EXPECT_NEAR(where().x, 2, 1e-5f);
  EXPECT_NEAR(BoxHalfExtents(box).x, 1, 1e-5f);
  EXPECT_NEAR(BoxHalfExtents(box).y, 1, 1e-5f);

  // Passing false keeps the local placement instead of the world one, so the wall lands at 10 + 2
  // * 1 = 12 and loses the arena's height of 3.
  walls.transform().SetParent(&elsewhere.transform(), false);
  RunFrames(1);
  EXPECT_NEAR(where().x, 12, 1e-5f);
  EXPECT_NEAR(where().y, 0, 1e-5f);
  // Untouched since: it stays.
  RunFrames(3);
  EXPECT_NEAR(where().x, 12, 1e-5f);
}

TEST_F(Rigidbody2DTest, AShapeOnAChildFollowsTheObjectsBetweenItAndItsBodyAndLeavesWithThem) {
  GameObject& a = engine().CreateObject("body");
  auto& body = a.AddComponent<Rigidbody2D>();
  body.SetGravityScale(0);
  GameObject& b = engine().CreateObject("arm", a.transform());
  GameObject& c = engine().CreateObject("hand", b.transform());
  c.transform().SetLocalPosition({1, 0, 0});
  auto& circle = c.AddComponent<CircleCollider2D>();
  circle.SetRadius(0.25f);
  ASSERT_EQ(circle.attachedRigidbody(), &body);
  // The circle's centre in the space of its body, not of the world, so it shows where the shape
  // sits on the body.
  auto center = [&] {
    return FromB2(static_cast<const b2CircleShape*>(circle.fixture()->GetShape())->m_p);
  };
  RunFrames(1);
  EXPECT_NEAR(center().x, 1, 1e-5f);

  b.transform().SetLocalRotation(Quat::Euler(0, 0, 90));
  RunFrames(1);
  // A quarter turn of the arm swings the hand from (1, 0) to (0, 1), although the hand's own
  // transform was not touched.
  EXPECT_NEAR(center().x, 0, 1e-5f);
  EXPECT_NEAR(center().y, 1, 1e-5f);

  // The arm leaves the body's object, the hand keeping its own parent: the hand's collider leaves
  // the body too (no body above it now) and stays where the hand is when the body moves on.
  b.transform().SetParent(nullptr, true);
  RunFrames(1);
  EXPECT_EQ(circle.attachedRigidbody(), nullptr);
  ASSERT_NE(circle.fixture(), nullptr);
  // With no body above it the collider needs a Box2D body of its own, and that one is static.
  EXPECT_NE(circle.fixture()->GetBody(), body.body());
  EXPECT_EQ(circle.fixture()->GetBody()->GetType(), b2_staticBody);
  a.transform().SetPosition({0, -2, 0});
  RunFrames(1);
  const b2Vec2 at = circle.fixture()->GetBody()->GetPosition();
  // The hand stays at (0, 1) in the world while its former body is at (0, -2).
  EXPECT_NEAR(at.x, 0, 1e-5f);
  EXPECT_NEAR(at.y, 1, 1e-5f);
  // Back under the body's object: on the body again.
  b.transform().SetParent(&a.transform(), true);
  RunFrames(1);
  EXPECT_EQ(circle.attachedRigidbody(), &body);
  EXPECT_EQ(circle.fixture()->GetBody(), body.body());
  EXPECT_NEAR(center().x, 0, 1e-5f);
  // Joined again with its world place kept: 1 - (-2) = 3 units above the body.
  EXPECT_NEAR(center().y, 3, 1e-5f);
}

TEST_F(Rigidbody2DTest, AColliderReParentedOntoABodyJoinsItAndIsStaticAgainWhenTakenOff) {
  GameObject& carrier = engine().CreateObject("carrier");
  carrier.transform().SetPosition({4, 0, 0});
  auto& body = carrier.AddComponent<Rigidbody2D>();
  body.SetGravityScale(0);
  carrier.AddComponent<CircleCollider2D>();
  GameObject& plate = engine().CreateObject("plate");
  auto& box = plate.AddComponent<BoxCollider2D>();
  RunFrames(2);
  // The plate starts as a static collider, so the re-parenting below has to move it between Box2D
  // bodies.
  ASSERT_EQ(box.attachedRigidbody(), nullptr);

  plate.transform().SetParent(&carrier.transform(), true);
  RunFrames(1);
  EXPECT_EQ(box.attachedRigidbody(), &body);
  EXPECT_EQ(box.fixture()->GetBody(), body.body());
  // On the body, 4 units left of its centre.
  const auto* polygon = static_cast<const b2PolygonShape*>(box.fixture()->GetShape());
  // The plate stays at world x = 0 and the carrier is at 4, so in the body's space its centre is 0
  // - 4 = -4.
  EXPECT_NEAR(polygon->m_centroid.x, -4, 1e-5f);

  plate.transform().SetParent(nullptr, true);
  RunFrames(1);
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  EXPECT_EQ(box.fixture()->GetBody()->GetType(), b2_staticBody);
  // Taking it off keeps the world place too, so the static body stands at x = 0 and not at the old
  // offset.
  EXPECT_NEAR(box.fixture()->GetBody()->GetPosition().x, 0, 1e-5f);
}

// Setters apply at once; values written through Fields (data, copies, tuning) at the next step.
TEST_F(Rigidbody2DTest, SettingsWrittenThroughFieldsReachTheWorldAtTheNextStep) {
  GameObject& o = Ball("ball", {0, 0}, 0.25f);
  auto& body = Body(o);
  auto& circle = *o.GetComponent<CircleCollider2D>();
  GameObject& wall = Wall("wall", {5, 0}, {1, 1});
  auto& box = *wall.GetComponent<BoxCollider2D>();
  // The bodies and fixtures are in the world and have been stepped, so the new values must replace
  // ones already in use.
  RunFrames(3);

  const nlohmann::json bodyJson{{"drag", 3.0}, {"gravityScale", 0.5}};
  const nlohmann::json circleJson{{"radius", 2.0}, {"isTrigger", true}};
  const nlohmann::json boxJson{{"size", {3.0, 1.0}}};
  engine::JsonFieldReader bodyValues(bodyJson);
  // Visiting the fields writes the members directly and passes by the setters; the next step has
  // to notice and hand the values to Box2D.
  body.Fields(bodyValues);
  engine::JsonFieldReader circleValues(circleJson);
  circle.Fields(circleValues);
  engine::JsonFieldReader boxValues(boxJson);
  box.Fields(boxValues);
  RunFrames(1);
  EXPECT_FLOAT_EQ(body.body()->GetLinearDamping(), 3);
  EXPECT_FLOAT_EQ(body.body()->GetGravityScale(), 0.5f);
  EXPECT_FLOAT_EQ(circle.fixture()->GetShape()->m_radius, 2);
  EXPECT_TRUE(circle.fixture()->IsSensor());
  // Width 3 gives a half extent of 1.5, so the polygon itself was rebuilt.
  EXPECT_NEAR(BoxHalfExtents(box).x, 1.5f, 1e-5f);

  // And again later: each visit counts, not just the first.
  RunFrames(2);
  const nlohmann::json againJson{{"radius", 0.5}};
  engine::JsonFieldReader again(againJson);
  circle.Fields(again);
  RunFrames(1);
  EXPECT_FLOAT_EQ(circle.fixture()->GetShape()->m_radius, 0.5f);
}

TEST_F(Rigidbody2DTest, BodyAddedLaterTakesOverTheObjectsStaticCollider) {
  GameObject& o = engine().CreateObject("late");
  auto& box = o.AddComponent<BoxCollider2D>();
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  EXPECT_EQ(box.fixture()->GetBody()->GetType(), b2_staticBody);
  auto& body = o.AddComponent<Rigidbody2D>();
  // Checked without a frame: adding the body takes the collider over at once.
  EXPECT_EQ(box.attachedRigidbody(), &body);
  EXPECT_EQ(box.fixture()->GetBody(), body.body());
  // Destroying the body leaves the collider static again.
  engine().Destroy(body);
  RunFrames(1);
  EXPECT_EQ(o.GetComponent<Rigidbody2D>(), nullptr);
  // A Box2D fixture belongs to one body, so changing bodies means a new fixture. A pointer kept
  // from before would be stale, which is why it is fetched again here.
  ASSERT_NE(box.fixture(), nullptr);
  EXPECT_EQ(box.fixture()->GetBody()->GetType(), b2_staticBody);
}

TEST_F(Rigidbody2DTest, ComponentsWithoutAPhysicsSystemSayWhy) {
  auto clock = std::make_unique<engine::ManualClock>();
  // A separate engine that owns its clock and is never given a Physics2D system.
  Engine bare(std::move(clock));
  GameObject& o = bare.CreateObject("lonely");
  o.AddComponent<Rigidbody2D>().SetVelocity({1, 0});
  o.AddComponent<CircleCollider2D>();
  bare.RunFrames(3);
  // One message for the body and one for the collider, not repeated over the three frames.
  EXPECT_EQ(log().Count(engine::LogLevel::Error, "no Physics2D system"), 2);
  // The velocity that was set can still be read back, though nothing simulates it.
  EXPECT_EQ(o.GetComponent<Rigidbody2D>()->velocity(), (Vec2{1, 0}));
}

}  // namespace
