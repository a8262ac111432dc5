/*
 * Checks the two jobs of Collider2DTrigger: when it starts it makes its own layer ignore the
 * layers outside its mask, and afterwards it passes trigger enter, stay and exit events to
 * subscribers. The ignore table belongs to the physics world, not to a scene or component, so what
 * one zone sets carries over to later scenes, and the first test clears the table before each
 * case. Zones get their mask while the scene is being built, before the frame that applies it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "match/Collider2DTrigger.h"
#include "tests/game/GameFixture.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Physics2D;
using engine::Scene;

// Turns layer numbers, which must be 0 to 31, into a bit mask: {8, 9} gives 256 + 512 = 768. The
// shift is unsigned so that layer 31 works too.
constexpr int32_t Layers(std::initializer_list<int> layers) {
  uint32_t mask = 0;
  for (int l : layers) mask |= 1u << l;
  return static_cast<int32_t>(mask);
}

class Collider2DTriggerTest : public gametest::GameFixture {
 protected:
  Physics2D& physics() { return *engine().GetSystem<Physics2D>(); }

  Collider2DTrigger* MakeTrigger(Engine& e, int layer, int32_t mask) {
    GameObject& o = e.CreateObject("Zone");
    o.SetLayer(layer);
    o.AddComponent<engine::BoxCollider2D>().SetTrigger(true);
    auto& trigger = o.AddComponent<Collider2DTrigger>();
    trigger.triggerMask = mask;
    return &trigger;
  }
};

TEST_F(Collider2DTriggerTest, LayersOutsideTheMaskStopCollidingWithTheObjectsLayerWorldWide) {
  struct Case {
    const char* name;
    bool ignore8And9Before;  // the pair inside the mask keeps whatever it was
  };
  for (Case c : {Case{"8-9 colliding before", false}, Case{"8-9 ignored before", true}}) {
    BuildScene([](Engine&, Scene&) {});  // a fresh scene; the table is the world's
    for (int a = 0; a < Physics2D::kLayerCount; ++a)
      for (int b = 0; b < Physics2D::kLayerCount; ++b) physics().IgnoreLayerCollision(a, b, false);
    physics().IgnoreLayerCollision(8, 9, c.ignore8And9Before);
    // A pair without layer 8, set to ignored so that a component resetting the whole table would
    // be noticed.
    physics().IgnoreLayerCollision(3, 4, true);

    BuildScene([&](Engine& e, Scene&) { MakeTrigger(e, 8, Layers({8, 9})); });
    EXPECT_FALSE(physics().GetIgnoreLayerCollision(8, 0)) << "set when it starts, not before";
    RunFrames(1);
    for (int other = 0; other < Physics2D::kLayerCount; ++other) {
      // Layer 9 keeps its earlier setting, layer 8 is in its own mask and was cleared above, so it
      // still collides with itself, and the other layers are ignored. A layer in the mask is left
      // alone, not switched back to colliding.
      const bool expected = other == 9 ? c.ignore8And9Before : other != 8;
      EXPECT_EQ(physics().GetIgnoreLayerCollision(8, other), expected) << c.name << ", " << other;
      EXPECT_EQ(physics().GetIgnoreLayerCollision(other, 8), expected) << c.name << ", " << other;
    }
    // Pairs without layer 8 are not its business.
    EXPECT_TRUE(physics().GetIgnoreLayerCollision(3, 4)) << c.name;
    EXPECT_FALSE(physics().GetIgnoreLayerCollision(5, 6)) << c.name;
    EXPECT_FALSE(physics().GetIgnoreLayerCollision(9, 9)) << c.name;

    // The setting outlives the component and its scene.
    BuildScene([](Engine&, Scene&) {});
    RunFrames(1);
    EXPECT_TRUE(physics().GetIgnoreLayerCollision(8, 0)) << c.name;
  }
}

TEST_F(Collider2DTriggerTest, AnEmptyMaskLeavesItsLayerCollidingWithNothingItselfIncluded) {
  BuildScene([&](Engine& e, Scene&) { MakeTrigger(e, 12, 0); });
  RunFrames(1);
  for (int other = 0; other < Physics2D::kLayerCount; ++other)
    EXPECT_TRUE(physics().GetIgnoreLayerCollision(12, other)) << other;
}

TEST_F(Collider2DTriggerTest, TriggerNoticesReachSubscribersOnlyFromLayersInTheMask) {
  Collider2DTrigger* zone = nullptr;
  GameObject* inMask = nullptr;
  GameObject* outOfMask = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    zone = MakeTrigger(e, 8, Layers({8, 9}));
    auto visitor = [&](const char* name, int layer) {
      GameObject& o = e.CreateObject(name);
      o.SetLayer(layer);
      o.transform().SetPosition({5, 0, 0});   // away from the zone at first
      o.AddComponent<engine::Rigidbody2D>();  // dynamic: a static zone notices only those
      o.AddComponent<engine::BoxCollider2D>();
      return &o;
    };
    inMask = visitor("Runner", 9);
    outOfMask = visitor("Stranger", 5);
  });
  std::vector<std::string> heard;
  int stays = 0;
  // The address is the subscriber's key, used again to unsubscribe; enter and exit share &heard
  // but are removed separately.
  zone->AddTriggerEnterListener(&heard, [&](engine::Collider2D& other) {
    heard.push_back("enter " + other.gameObject().name);
  });
  zone->AddTriggerStayListener(&stays, [&](engine::Collider2D&) { ++stays; });
  zone->AddTriggerExitListener(&heard, [&](engine::Collider2D& other) {
    heard.push_back("exit " + other.gameObject().name);
  });
  // Lets the zone start and set its layers while both visitors are still outside.
  RunFrames(2);
  EXPECT_TRUE(heard.empty());

  inMask->transform().SetPosition({0, 0, 0});
  outOfMask->transform().SetPosition({0, 0, 0});
  RunFrames(10);
  EXPECT_EQ(heard, (std::vector<std::string>{"enter Runner"}));
  // The number of stays depends on how many physics steps fit in the frames, so the test asks only
  // for more than zero.
  EXPECT_GT(stays, 0);

  inMask->transform().SetPosition({5, 0, 0});
  RunFrames(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"enter Runner", "exit Runner"}));

  // Unsubscribed: the next visit is not heard.
  zone->RemoveTriggerEnterListener(&heard);
  zone->RemoveTriggerStayListener(&stays);
  const int staysBefore = stays;
  inMask->transform().SetPosition({0, 0, 0});
  // The exit listener is still subscribed, but Runner stays inside the zone, so heard does not
  // grow.
  RunFrames(5);
  EXPECT_EQ(heard, (std::vector<std::string>{"enter Runner", "exit Runner"}));
  EXPECT_EQ(stays, staysBefore);
}

}  // namespace
