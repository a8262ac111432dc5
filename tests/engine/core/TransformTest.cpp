/*
 * Checks how placements combine down a chain of parents, and how re-parenting, sibling order and
 * visibility behave. SetUp makes two roots: a parent that is moved, turned by 90° and doubled in
 * size, and a child at its own world position. The tests link them in different ways and compare
 * the results. World values are kept once computed, so the last two tests ask for them, change
 * something in the chain and ask again to catch stale answers.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/math/MathUtil.h"
#include "tests/support/HeadlessFixture.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Quat;
using engine::Scene;
using engine::Transform;
using engine::Vec3;

// Allows 1e-4 per axis for rounding in turned and scaled positions. Failures are reported at these
// lines, not at the caller's.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public testsupport::HeadlessFixture {
 protected:
  void SetUp() override {
    BuildScene([&](Engine& e, Scene&) {
      parent = &e.CreateObject("parent");
      child = &e.CreateObject("child");
      parent->transform().SetPosition({2, 0, 0});
      parent->transform().SetRotation(Quat::Euler(0, 0, 90));
      parent->transform().SetLocalScale({2, 2, 2});
      // The child is still a root, so this is a world position three units above the parent.
      child->transform().SetPosition({2, 3, 0});
    });
  }
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
};

TEST_F(TransformTest, ReparentingKeepsOrDropsTheWorldPlacement) {
  child->transform().SetParent(&parent->transform(), true);
  ExpectNear(child->transform().position(), {2, 3, 0});
  // 90° about z then scale 2: world (0, 3) from the parent is local (1.5, 0).
  ExpectNear(child->transform().localPosition(), {1.5f, 0, 0});
  // World size is kept too: under a parent scaled by 2, the child's local scale has to become 0.5.
  ExpectNear(child->transform().lossyScale(), {1, 1, 1});

  child->transform().SetParent(nullptr, false);
  // Without keeping the world placement, the local (1.5, 0, 0) is now read as a world position.
  ExpectNear(child->transform().position(), {1.5f, 0, 0});
  child->transform().SetParent(&parent->transform(), false);
  // Back under the parent, 1.5 along local x becomes 3 along world y, added to (2, 0, 0).
  ExpectNear(child->transform().position(), {2, 3, 0});
}

TEST_F(TransformTest, ChildrenKeepTheirOrder) {
  Transform& p = parent->transform();
  GameObject& a = engine().CreateObject("a", p);
  GameObject& b = engine().CreateObject("b", p);
  GameObject& c = engine().CreateObject("c", p);
  EXPECT_EQ(c.transform().GetSiblingIndex(), 2);
  // The order goes from a, b, c to c, a, b, and the next call makes it c, b, a.
  c.transform().SetAsFirstSibling();
  a.transform().SetAsLastSibling();
  EXPECT_EQ(p.GetChild(0), &c.transform());
  EXPECT_EQ(p.GetChild(1), &b.transform());
  EXPECT_EQ(p.GetChild(2), &a.transform());
  // An index past the end is held to the last place, giving c, a, b.
  b.transform().SetSiblingIndex(99);
  EXPECT_EQ(p.GetChild(2), &b.transform());
  EXPECT_EQ(p.Find("b"), &b.transform());
  GameObject& deep = engine().CreateObject("deep", b.transform());
  EXPECT_EQ(p.Find("b/deep"), &deep.transform());
  EXPECT_EQ(p.Find("b/none"), nullptr);
}

TEST_F(TransformTest, CyclesAreRefused) {
  child->transform().SetParent(&parent->transform());
  parent->transform().SetParent(&child->transform());
  // The second call would make a loop, so it changes nothing and logs one error; the parent stays
  // a root.
  EXPECT_EQ(parent->transform().parent(), nullptr);
  EXPECT_EQ(log().Count(engine::LogLevel::Error, "own descendant"), 1);
}

TEST_F(TransformTest, MovingUnderAHiddenParentHidesTheChild) {
  parent->SetActive(false);
  child->transform().SetParent(&parent->transform());
  EXPECT_FALSE(child->activeInHierarchy());
  child->transform().SetParent(nullptr);
  // Only the parent was switched off. The child's own flag never changed, so leaving the parent
  // shows it again.
  EXPECT_TRUE(child->activeInHierarchy());
}

// World placement is kept between questions; every change above a transform must reach it.
TEST_F(TransformTest, WorldPlacementFollowsChangesAnywhereAbove) {
  GameObject& grandchild = engine().CreateObject("grandchild");
  child->transform().SetParent(&parent->transform(), false);
  grandchild.transform().SetParent(&child->transform(), false);
  child->transform().SetLocalPosition({1, 0, 0});
  grandchild.transform().SetLocalPosition({1, 0, 0});
  // Parent at (2, 0), turned 90° and scaled 2: local +x points along world +y, two units a step.
  ExpectNear(grandchild.transform().position(), {2, 4, 0});

  parent->transform().SetPosition({0, 0, 0});  // the grandparent moves
  // The chain still reaches 4 units up from its top, which now sits at the origin.
  ExpectNear(grandchild.transform().position(), {0, 4, 0});
  parent->transform().SetRotation(Quat::Euler(0, 0, 0));
  // Without the turn, the same 4 units run along x.
  ExpectNear(grandchild.transform().position(), {4, 0, 0});
  parent->transform().SetLocalScale({1, 1, 1});
  // At scale 1 the two local steps of 1 add up to 2.
  ExpectNear(grandchild.transform().position(), {2, 0, 0});

  // The middle one leaves its parent, keeping only its local placement.
  child->transform().SetParent(nullptr, false);
  // The parent has no offset, turn or scale by now, so leaving it moves nothing.
  ExpectNear(grandchild.transform().position(), {2, 0, 0});
  ExpectNear(child->transform().position(), {1, 0, 0});

  // Moved under a parent whose own placement was changed and not yet asked for.
  parent->transform().SetPosition({10, 0, 0});
  child->transform().SetParent(&parent->transform(), false);
  // 10 from the parent plus 1 from each of the two below; the (2, 0, 0) answered before must be
  // dropped.
  ExpectNear(grandchild.transform().position(), {12, 0, 0});
  EXPECT_TRUE(Quat::ApproxEqual(grandchild.transform().rotation(), Quat::Euler(0, 0, 0), 1e-5f));
  parent->transform().SetRotation(Quat::Euler(0, 0, 90));
  EXPECT_TRUE(Quat::ApproxEqual(grandchild.transform().rotation(), Quat::Euler(0, 0, 90), 1e-5f));
  // The turn swings the 2 units beyond the parent from x to y, while the parent stays at (10, 0,
  // 0).
  ExpectNear(grandchild.transform().position(), {10, 2, 0});
}

// Every world value is kept on its own once asked for. Whichever was asked before a change above,
// the next answer must be what a transform never asked before gives: the same chain built twice,
// one asked first, the other only after the change, must agree to the bit.
TEST_F(TransformTest, EachKeptWorldValueIsDroppedByEveryChangeAbove) {
  struct Chain {
    Transform* top;
    Transform* middle;
    Transform* leaf;
  };
  // Each call builds a separate chain with the same values. Turns mixed with uneven scales make
  // every level affect the leaf's world values.
  const auto makeChain = [&] {
    Chain c{&engine().CreateObject("top").transform(), nullptr, nullptr};
    c.middle = &engine().CreateObject("middle", *c.top).transform();
    c.leaf = &engine().CreateObject("leaf", *c.middle).transform();
    c.top->SetLocalPosition({1.25f, -2, 0.5f});
    c.top->SetLocalRotation(Quat::Euler(10, 20, 30));
    c.top->SetLocalScale({2, 0.5f, 1.5f});
    c.middle->SetLocalPosition({0.3f, 0.7f, -1});
    c.middle->SetLocalRotation(Quat::Euler(0, 0, 45));
    c.middle->SetLocalScale({1.5f, 1.5f, 1.5f});
    c.leaf->SetLocalPosition({1, 2, 3});
    return c;
  };
  struct Asked {
    const char* name;
    void (*ask)(const Transform&);
  };
  // The results are thrown away; asking is enough to make the leaf keep that value.
  const Asked asks[] = {
      {"position", [](const Transform& t) { (void)t.position(); }},
      {"rotation", [](const Transform& t) { (void)t.rotation(); }},
      {"lossyScale", [](const Transform& t) { (void)t.lossyScale(); }},
      {"localToWorldMatrix", [](const Transform& t) { (void)t.localToWorldMatrix(); }},
      {"worldToLocalMatrix", [](const Transform& t) { (void)t.worldToLocalMatrix(); }},
  };
  struct Change {
    const char* name;
    // These are plain function pointers, whose lambdas cannot capture, so the other parent is
    // passed in.
    void (*apply)(Chain&, Transform& elsewhere);
  };
  const Change changes[] = {
      {"top moves",
       [](Chain& c, Transform&) {
         c.top->SetLocalPosition({-3, 4, 1});
       }},
      {"top turns", [](Chain& c, Transform&) { c.top->SetLocalRotation(Quat::Euler(0, 90, 5)); }},
      {"top grows",
       [](Chain& c, Transform&) {
         c.top->SetLocalScale({3, 3, 0.25f});
       }},
      {"middle moves in the world",
       [](Chain& c, Transform&) {
         c.middle->SetPosition({5, 5, 5});
       }},
      {"middle turns in the world",
       [](Chain& c, Transform&) { c.middle->SetRotation(Quat::Euler(30, 0, 0)); }},
      {"leaf moves",
       [](Chain& c, Transform&) {
         c.leaf->Translate({1, 0, 0});
       }},
      {"middle re-parented, world kept",
       [](Chain& c, Transform& elsewhere) { c.middle->SetParent(&elsewhere, true); }},
      {"middle re-parented, local kept",
       [](Chain& c, Transform& elsewhere) { c.middle->SetParent(&elsewhere, false); }},
      {"middle made a root", [](Chain& c, Transform&) { c.middle->SetParent(nullptr, false); }},
  };
  // Shared by all cases and left unchanged once placed, so both chains of a pair meet the same new
  // parent.
  Transform& elsewhere = engine().CreateObject("elsewhere").transform();
  elsewhere.SetLocalPosition({-7, 1, 2});
  elsewhere.SetLocalRotation(Quat::Euler(0, 0, -60));
  elsewhere.SetLocalScale({0.5f, 2, 1});

  // Five questions and nine changes give 45 pairs, each with two new chains.
  for (const Asked& asked : asks) {
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(asked.name) + " asked before: " + change.name);
      Chain warm = makeChain();
      Chain cold = makeChain();
      // Only the warm chain is asked before the change; this is the sole difference between the
      // two.
      asked.ask(*warm.leaf);
      change.apply(warm, elsewhere);
      change.apply(cold, elsewhere);
      // Exact comparison works because both chains go through the same arithmetic; a tolerance
      // could hide a value that was kept too long.
      EXPECT_EQ(warm.leaf->position(), cold.leaf->position());
      EXPECT_EQ(warm.leaf->rotation(), cold.leaf->rotation());
      EXPECT_EQ(warm.leaf->lossyScale(), cold.leaf->lossyScale());
      EXPECT_EQ(warm.leaf->localToWorldMatrix(), cold.leaf->localToWorldMatrix());
      EXPECT_EQ(warm.leaf->worldToLocalMatrix(), cold.leaf->worldToLocalMatrix());
      // The middle is compared as well, since it has kept values of its own that a change to the
      // top must drop.
      EXPECT_EQ(warm.middle->lossyScale(), cold.middle->lossyScale());
    }
  }
}

}  // namespace
