#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"
#include "tests/support/HeadlessFixture.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Quat;
using engine::Scene;
using engine::Transform;
using engine::Vec3;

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
  ExpectNear(child->transform().lossyScale(), {1, 1, 1});

  child->transform().SetParent(nullptr, false);
  ExpectNear(child->transform().position(), {1.5f, 0, 0});
  child->transform().SetParent(&parent->transform(), false);
  ExpectNear(child->transform().position(), {2, 3, 0});
}

TEST_F(TransformTest, ChildrenKeepTheirOrder) {
  Transform& p = parent->transform();
  GameObject& a = engine().CreateObject("a", p);
  GameObject& b = engine().CreateObject("b", p);
  GameObject& c = engine().CreateObject("c", p);
  EXPECT_EQ(c.transform().GetSiblingIndex(), 2);
  c.transform().SetAsFirstSibling();
  a.transform().SetAsLastSibling();
  EXPECT_EQ(p.GetChild(0), &c.transform());
  EXPECT_EQ(p.GetChild(1), &b.transform());
  EXPECT_EQ(p.GetChild(2), &a.transform());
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
  EXPECT_EQ(parent->transform().parent(), nullptr);
  EXPECT_EQ(log().Count(engine::LogLevel::Error, "own descendant"), 1);
}

TEST_F(TransformTest, MovingUnderAHiddenParentHidesTheChild) {
  parent->SetActive(false);
  child->transform().SetParent(&parent->transform());
  EXPECT_FALSE(child->activeInHierarchy());
  child->transform().SetParent(nullptr);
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
  ExpectNear(grandchild.transform().position(), {0, 4, 0});
  parent->transform().SetRotation(Quat::Euler(0, 0, 0));
  ExpectNear(grandchild.transform().position(), {4, 0, 0});
  parent->transform().SetLocalScale({1, 1, 1});
  ExpectNear(grandchild.transform().position(), {2, 0, 0});

  // The middle one leaves its parent, keeping only its local placement.
  child->transform().SetParent(nullptr, false);
  ExpectNear(grandchild.transform().position(), {2, 0, 0});
  ExpectNear(child->transform().position(), {1, 0, 0});

  // Moved under a parent whose own placement was changed and not yet asked for.
  parent->transform().SetPosition({10, 0, 0});
  child->transform().SetParent(&parent->transform(), false);
  ExpectNear(grandchild.transform().position(), {12, 0, 0});
  EXPECT_TRUE(Quat::ApproxEqual(grandchild.transform().rotation(), Quat::Euler(0, 0, 0), 1e-5f));
  parent->transform().SetRotation(Quat::Euler(0, 0, 90));
  EXPECT_TRUE(Quat::ApproxEqual(grandchild.transform().rotation(), Quat::Euler(0, 0, 90), 1e-5f));
  ExpectNear(grandchild.transform().position(), {10, 2, 0});
}

}  // namespace
