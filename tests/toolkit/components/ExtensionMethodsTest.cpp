/*
 * Tests free helper functions for transforms, components, animators, toggles, dates and threads on
 * a headless engine, one topic to a test. Most tests build a small tree with Make, call a helper,
 * and read the outcome back from the engine's own state: sibling order, active flags, layers,
 * weights or log lines. Destruction takes effect when a frame ends, so such checks sit before or
 * after RunFrames on purpose. Later steps often start from what earlier ones left behind, so their
 * order matters.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StoppableThread.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/support/HeadlessFixture.h"
#include "toolkit/components/BodyZone.h"
#include "toolkit/components/ExtensionMethods.h"
#include "toolkit/components/SyncTransform.h"
#include "toolkit/components/WorldInfo.h"

namespace {

using DIvade::Day;
using engine::DateTime;
using engine::GameObject;
using engine::LogLevel;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
using std::chrono::hours;

class ExtensionMethodsTest : public testsupport::HeadlessFixture {
 protected:
  // A null parent makes a root object. The flag is the object's own, so a child made with true
  // under an inactive parent is still off in the hierarchy.
  Transform& Make(const std::string& name, Transform* parent = nullptr, bool active = true) {
    GameObject& o = parent ? engine().CreateObject(name, *parent) : engine().CreateObject(name);
    o.SetActive(active);
    return o.transform();
  }
  // Direct children in sibling order; with one-letter names the result spells the order, such as
  // BCA.
  static std::string Names(const Transform& parent) {
    std::string out;
    for (const Transform* c : parent.children()) out += c->gameObject().name;
    return out;
  }
};

// Two objects share the name x and the tag T, one under the first child and one directly under
// root. Only a walk that finishes a's subtree before it goes on to b and x returns a1; a
// breadth-first walk would return the direct child instead.
TEST_F(ExtensionMethodsTest, SearchesAreDepthFirstPreOrderOverInactiveChildrenToo) {
  // root ─ a ─ a1 (named "x", tag "T")
  //      │   └ a2
  //      ├ b (off) ─ b1 (named "y")
  //      └ x (tag "T")
  Transform& root = Make("root");
  Transform& a = Make("a", &root);
  Transform& a1 = Make("x", &a);
  a1.gameObject().tag = "T";
  Make("a2", &a);
  Transform& b = Make("b", &root, false);
  Transform& b1 = Make("y", &b);
  Transform& x = Make("x", &root);
  x.gameObject().tag = "T";

  // One string is tried both as a name and as a tag, which shows that the two lookups don't mix: x
  // finds a1 by name and nothing by tag, T the reverse.
  struct Case {
    const char* wanted;
    Transform* byName;
    Transform* byTag;
  };
  const Case cases[] = {
      {"x", &a1, nullptr},                              // the earlier sibling's subtree comes first
      {"y", &b1, nullptr},                              // under an inactive child
      {"a", &a, nullptr},  {"root", nullptr, nullptr},  // the object itself is never tested
      {"T", nullptr, &a1}, {"X", nullptr, nullptr},     // case-sensitive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    EXPECT_EQ(GetFromChilds(root, c.wanted), c.byName);
    EXPECT_EQ(GetTagChild(root, c.wanted), c.byTag);
    // IsChildExist goes by tag, so it's false for x although two objects bear that name.
    EXPECT_EQ(IsChildExist(root, c.wanted), c.byTag != nullptr);
  }
  EXPECT_EQ(GetLastChild(root), &x);
  EXPECT_EQ(GetLastActiveChild(root), &x);
  // Counts direct children that are on: a and x, but not b, nor the objects under a.
  EXPECT_EQ(GetActiveChildCount(root), 2);
  EXPECT_TRUE(isLastSibling(x));
  EXPECT_FALSE(isLastSibling(a));
  EXPECT_FALSE(isLastSibling(root));  // a root, even the last one

  Transform& lone = Make("lone");
  EXPECT_EQ(GetLastChild(lone), nullptr);
  EXPECT_EQ(GetLastActiveChild(lone), nullptr);
  EXPECT_EQ(GetFromChilds(lone, "x"), nullptr);
  EXPECT_EQ(GetActiveChildCount(lone), 0);
  SetNextActiveChildAtLast(lone);
  ResetChilds(lone);
  DestroyChilds(lone);
  RunFrames(1);
  EXPECT_EQ(lone.childCount(), 0);
}

// The last active child is switched off. The orders fit one move of the first child to the end,
// then further moves until the last child is on, at most as many as there are children. With A and
// C on, C goes off and A moves (BCA); B (CAB) and C (ABC) are off, so A moves again (BCA) and ends
// it. With all three on, B ends it at the second move: CAB.
TEST_F(ExtensionMethodsTest, SetNextActiveChildAtLastRotatesUntilAnActiveChildIsLast) {
  struct Case {
    std::vector<bool> on;  // children A, B, C... in order
    std::string order;     // after the call
    std::string offAfter;  // children switched off afterwards
  };
  const Case cases[] = {
      {{true, false, true}, "BCA", "BC"},
      {{true, true, true}, "CAB", "C"},
      {{false, false}, "BA", "AB"},  // nothing active: as many further moves as children
      {{true}, "A", "A"},
  };
  for (const Case& c : cases) {
    Transform& parent = Make("P");
    for (size_t i = 0; i < c.on.size(); ++i)
      Make(std::string(1, static_cast<char>('A' + i)), &parent, c.on[i]);
    SetNextActiveChildAtLast(parent);
    SCOPED_TRACE(Names(parent));
    EXPECT_EQ(Names(parent), c.order);
    std::string off;
    // Looks children up by name, so the letters come out alphabetically whatever the new order.
    // The lookup finds inactive children too, so it doesn't return null here.
    for (char name = 'A'; name < 'A' + static_cast<char>(c.on.size()); ++name)
      if (!GetFromChilds(parent, std::string(1, name))->gameObject().activeSelf()) off += name;
    EXPECT_EQ(off, c.offAfter);
  }
}

// All three objects start with their own flag off. Turning on leaf alone would leave it inactive
// in the hierarchy, so the helper has to switch on its ancestors up to top as well.
TEST_F(ExtensionMethodsTest, ActivationHelpersWalkAsTold) {
  Transform& top = Make("top", nullptr, false);
  Transform& mid = Make("mid", &top, false);
  Transform& leaf = Make("leaf", &mid, false);
  SetActiveInHierarchy(leaf);
  EXPECT_TRUE(leaf.gameObject().activeInHierarchy());
  EXPECT_TRUE(top.gameObject().activeSelf());

  EXPECT_TRUE(mid.gameObject().activeSelf());

  Transform& one = Make("one");
  Transform& two = Make("two", nullptr, false);
  SwitchState(one, two);
  EXPECT_FALSE(one.gameObject().activeSelf());
  EXPECT_TRUE(two.gameObject().activeSelf());
  // SwitchState has just turned this object off, so the SetActive call below has a flag to change.
  auto& body = one.gameObject().AddComponent<engine::Rigidbody>();
  body.SetEnabled(false);
  SetActive(body, true);  // the object's flag, not the component's switch
  EXPECT_TRUE(one.gameObject().activeSelf());
  EXPECT_FALSE(body.enabled());
  Hide(one);
  EXPECT_FALSE(one.gameObject().activeSelf());
  Show(one);
  EXPECT_TRUE(one.gameObject().activeSelf());
}

TEST_F(ExtensionMethodsTest, LayersDestructionAndComponentsOverTheTree) {
  Transform& root = Make("root");
  Transform& child = Make("child", &root);
  Transform& grandchild = Make("grandchild", &child, false);
  // Reaches descendants at both depths, inactive ones too, but leaves the starting object on its
  // layer; SetLayer below changes that one as well.
  ChangeLayersRecursively(root, 5);
  EXPECT_EQ(root.gameObject().layer(), 0);
  EXPECT_EQ(grandchild.gameObject().layer(), 5);
  SetLayer(root, 7);
  EXPECT_EQ(root.gameObject().layer(), 7);
  EXPECT_EQ(child.gameObject().layer(), 7);

  auto& own = root.gameObject().AddComponent<engine::Rigidbody>();
  auto& deep = grandchild.gameObject().AddComponent<engine::Rigidbody>();
  // The object's own component comes first and inactive objects are included, unlike in
  // SetRagDoll, which passes over the inactive grandchild.
  EXPECT_EQ(GetAllComponentsInChildren<engine::Rigidbody>(root.gameObject()),
            (std::vector<engine::Rigidbody*>{&own, &deep}));
  SetRagDoll(root, true);
  EXPECT_TRUE(own.isKinematic());
  EXPECT_FALSE(deep.isKinematic());  // on an inactive object: skipped

  EXPECT_EQ(&GetOrAddComponent<engine::Rigidbody>(root.gameObject()), &own);
  engine::Rigidbody& added = GetOrAddComponent<engine::Rigidbody>(child);
  EXPECT_EQ(child.gameObject().GetComponent<engine::Rigidbody>(), &added);

  // Empties the child but keeps it, so this has to run before DestroyChilds removes the child
  // itself.
  DestroyChildChilds(root);
  RunFrames(1);
  EXPECT_EQ(root.childCount(), 1);
  EXPECT_EQ(child.childCount(), 0);
  DestroyChilds(root);
  EXPECT_EQ(root.childCount(), 1);  // until the frame ends
  RunFrames(1);
  EXPECT_EQ(root.childCount(), 0);
}

TEST_F(ExtensionMethodsTest, PlacementHelpers) {
  Transform& parent = Make("parent");
  parent.SetPosition({1, 2, 3});
  parent.SetRotation(Quat::Euler(0, 90, 0));
  parent.SetLocalScale({2, 2, 2});
  Transform& kid = Make("kid", &parent);
  kid.SetPosition({5, 5, 5});
  const Vec3 kidWorld = kid.position();
  Transform& second = Make("second", &parent);
  Transform& third = Make("third", &parent);

  // Kid must keep its world position (5, 5, 5) although the parent's offset and its scale of 2
  // vanish from above it. The tolerance allows for float error when the position is worked out
  // again through the parent.
  ResetOnlyParent(parent);
  EXPECT_EQ(parent.localPosition(), Vec3::Zero());
  EXPECT_EQ(parent.localScale(), Vec3::One());
  EXPECT_LT(Vec3::Distance(kid.position(), kidWorld), 1e-4f);  // children stay put in the world
  EXPECT_EQ(kid.parent(), &parent);
  // and in their order
  EXPECT_EQ(parent.children(), (std::vector<Transform*>{&kid, &second, &third}));

  Transform& mover = Make("mover");
  mover.SetPosition({9, 9, 9});
  SetParentReset(mover, kid);
  EXPECT_EQ(mover.parent(), &kid);
  EXPECT_LT(Vec3::Distance(mover.position(), kid.position()), 1e-4f);

  Transform& copy = Make("copy");
  const DIvade::WorldInfo info({1, 1, 1}, {3, 3, 3}, Quat::Euler(0, 0, 45));
  CopyAll(copy, info);
  EXPECT_TRUE(info.equallTo(copy));
  CopyAll(copy, parent);
  EXPECT_TRUE(DIvade::WorldInfo(parent).equallTo(copy));

  Transform& a = Make("a");
  a.SetPosition({1, 2, 3});
  Transform& b = Make("b");
  b.SetPosition({10, 20, 30});
  EXPECT_EQ(GetForwardPosition(a, b), (Vec3{1, 2, 30}));
  // The last argument picks axes: where it's non-zero the result is b plus the offset, elsewhere
  // a's value. Here x is 10 + 1, y stays 2 and z is 30 + 1; the -2 selects its axis and doesn't
  // scale the offset.
  EXPECT_EQ(GetOffsetPosition(a, b, {1, 1, 1}, {1, 0, -2}), (Vec3{11, 2, 31}));
}

// Starting the same pair twice makes two components, since an existing one isn't reused, so one
// stop doesn't end the syncing. The component that remains must still move the follower on the
// next frame.
TEST_F(ExtensionMethodsTest, SyncTargetsAreAddedEachTimeAndRemovedOneAtATime) {
  Transform& follower = Make("follower");
  Transform& leader = Make("leader");
  StartSyncTarget(follower, leader);
  DIvade::SyncTransform& second = StartSyncTarget(follower, leader);
  EXPECT_EQ(second.target.Get(), &leader);
  EXPECT_EQ(follower.gameObject().GetComponents<DIvade::SyncTransform>().size(), 2u);
  StopSyncTarget(follower);
  RunFrames(1);
  EXPECT_EQ(follower.gameObject().GetComponents<DIvade::SyncTransform>().size(), 1u);
  leader.SetPosition({4, 0, 0});
  RunFrames(1);
  EXPECT_EQ(follower.position(), (Vec3{4, 0, 0}));
}

TEST_F(ExtensionMethodsTest, OptionalComponentsAreLeftAloneWhenMissing) {
  Transform& plain = Make("plain");
  ResetZone(plain);  // no zone
  StopSyncTarget(plain);
  updateTexture(plain.gameObject(), nullptr, 0);  // no renderer

  auto& renderer = Make("pic").gameObject().AddComponent<engine::SpriteRenderer>();
  auto shared = std::make_shared<engine::Material>();
  renderer.materials = {shared};
  auto texture = engine::Texture::Solid(engine::Color32(1, 2, 3, 255), 2, 2);
  // With one material, 0 is the sole valid index. These two calls must leave the texture null,
  // which is checked before the valid call sets it.
  updateTexture(renderer.gameObject(), texture, 1);   // not below the length
  updateTexture(renderer.gameObject(), texture, -1);  // negative
  EXPECT_EQ(renderer.material()->mainTexture, nullptr);
  updateTexture(renderer.gameObject(), texture, 0);
  EXPECT_EQ(renderer.material()->mainTexture, texture);
}

TEST_F(ExtensionMethodsTest, AnimatorLayerWeightsAndTriggers) {
  auto controller = std::make_shared<engine::AnimatorController>();
  for (const char* name : {"Base Layer", "Arms", "Legs"}) {
    engine::AnimatorLayer layer;
    layer.name = name;
    layer.states.push_back({});
    layer.states.back().name = "Idle";
    controller->layers.push_back(layer);
  }
  engine::AnimatorParameter hit;
  hit.name = "Hit";
  hit.hash = engine::AnimatorHash("Hit");
  hit.type = engine::ParameterType::Trigger;
  controller->parameters.push_back(hit);
  auto& animator = Make("model").gameObject().AddComponent<engine::Animator>();
  animator.SetController(controller);
  auto weights = [&] {
    return std::vector<float>{animator.GetLayerWeight(0), animator.GetLayerWeight(1),
                              animator.GetLayerWeight(2)};
  };

  // The weights all stand at 1 here. The unknown name has to be noticed before the other layers
  // are reset, or the warning would come with weights already zeroed.
  SetLayerWeight(animator, "Nope", 1, true);
  EXPECT_EQ(weights(), (std::vector<float>{1, 1, 1}));  // nothing reset
  ASSERT_EQ(log().Lines().size(), 1u);
  EXPECT_EQ(log().Lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(log().Lines()[0].message, "Layer Name is not defined Nope");

  SetLayerWeight(animator, "Arms", 1, true);
  EXPECT_EQ(weights(), (std::vector<float>{0, 1, 0}));
  const std::vector<std::string> max{"Legs", "Missing", "Base Layer"};
  // The reset happens once for the whole list. Were it repeated for each name, Base Layer, the
  // last one, would wipe out Legs and leave 1, 0, 0. Missing doesn't stop the names after it.
  SetLayerMaxWeight(animator, true, max);
  EXPECT_EQ(weights(), (std::vector<float>{1, 0, 1}));  // the missing name only warned
  EXPECT_EQ(log().Lines().size(), 2u);

  TriggerAnim(animator, "Hit");
  TriggerAnim(animator, "Hit");
  EXPECT_TRUE(animator.IsTriggerSet("Hit"));

  const std::vector<std::string> names{"a", "B"};
  EXPECT_TRUE(isInArray("B", names));
  EXPECT_FALSE(isInArray("b", names));
  EXPECT_FALSE(isInArray("a", {}));
}

TEST_F(ExtensionMethodsTest, ToggleGroupsCamerasAndScrollViews) {
  auto& group = Make("group").gameObject().AddComponent<engine::ToggleGroup>();
  group.allowSwitchOff = true;
  auto& first = Make("first").gameObject().AddComponent<engine::Toggle>();
  auto& second = Make("second").gameObject().AddComponent<engine::Toggle>();
  // Both toggles go off before they join, so the group starts with none on, which allowSwitchOff
  // permits.
  first.SetIsOn(false);
  second.SetIsOn(false);
  first.SetGroup(&group);
  second.SetGroup(&group);
  EXPECT_EQ(GetActive(group), nullptr);
  second.SetIsOn(true);
  EXPECT_EQ(GetActive(group), &second);

  Transform& eye = Make("eye");
  eye.SetPosition({0, 0, -10});
  auto& camera = eye.gameObject().AddComponent<engine::Camera>();
  auto& picture = Make("picture").gameObject().AddComponent<engine::SpriteRenderer>();
  picture.SetSprite(
      engine::Sprite::Create(engine::Texture::Solid(engine::Color32(), 100, 100), {0.5f, 0.5f}));
  EXPECT_TRUE(IsVisibleFrom(picture, camera));
  // The sprite is one unit wide with its pivot in the middle. At 5.8 it spans 5.3 to 6.3 and still
  // crosses the edge; at 7 it starts at 6.5 and is out of view.
  picture.transform().SetPosition({5.8f, 0, 0});  // straddles the right edge at 5.4
  EXPECT_TRUE(IsVisibleFrom(picture, camera));
  picture.transform().SetPosition({7, 0, 0});
  EXPECT_FALSE(IsVisibleFrom(picture, camera));

  auto& content = Make("content").gameObject().AddComponent<engine::RectTransform>();
  content.anchoredPosition = {12, 3};
  content.sizeDelta = {100, 400};
  log_.Clear();
  // Moves the content to minus half its height, -400 / 2 = -200, and keeps x at 12.
  SetScrollViewDown(content);
  EXPECT_EQ(content.anchoredPosition, (engine::Vec2{12, -200}));
  ASSERT_EQ(log().Lines().size(), 1u);
  EXPECT_EQ(log().Lines()[0].level, LogLevel::Info);
  EXPECT_EQ(log().Lines()[0].message, "Scroll Position (12, -200, 0)");
}

TEST_F(ExtensionMethodsTest, CalendarArithmetic) {
  const DateTime monday(2026, 12, 21, 9, 30, 15);
  struct NextCase {
    Day wanted;
    DateTime expected;
  };
  const NextCase next[] = {
      {Day::Monday, DateTime(2026, 12, 28, 9, 30, 15)},  // the same weekday: a week later
      {Day::Tuesday, DateTime(2026, 12, 22, 9, 30, 15)},
      {Day::Sunday, DateTime(2026, 12, 27, 9, 30, 15)},
      {Day::Saturday, DateTime(2026, 12, 26, 9, 30, 15)},
  };
  // The results lie one to seven days ahead and keep the time of day.
  for (const NextCase& c : next) {
    SCOPED_TRACE(static_cast<int>(c.wanted));
    EXPECT_EQ(Next(monday, c.wanted), c.expected);
  }
  EXPECT_EQ(Next(DateTime(2026, 12, 27), Day::Saturday), DateTime(2027, 1, 2));
  EXPECT_THROW(Next(monday, Day::AnyDay), std::invalid_argument);
  EXPECT_EQ(GetWeekDayValue(monday), 1);

  struct WeekCase {
    const char* what;
    DateTime time, current;
    bool same;
  };
  // Same week means that current is less than seven days after time, with no lower bound, so an
  // earlier current passes. The span is measured on the local clock: 17:00 UTC on March 7 and
  // 16:00 UTC on March 14 are both 12:00 in New York, so 168 clock hours have gone by and the week
  // is over. At 15:00 UTC the clock shows 11:00, an hour short.
  const WeekCase weeks[] = {
      {"6 d 23 h later", monday, monday.AddDays(6) + hours(23), true},
      {"exactly 7 d later", monday, monday.AddDays(7), false},
      {"earlier current", monday.AddDays(30), monday, true},
      // New York springs forward on 2026-03-08: a wall week is 167 real hours.
      {"across DST, a wall week",
       DateTime::InZone(std::chrono::sys_days{std::chrono::year{2026} / 3 / 7} + hours(17),
                        "America/New_York"),
       DateTime::InZone(std::chrono::sys_days{std::chrono::year{2026} / 3 / 14} + hours(16),
                        "America/New_York"),
       false},
      {"across DST, an hour short",
       DateTime::InZone(std::chrono::sys_days{std::chrono::year{2026} / 3 / 7} + hours(17),
                        "America/New_York"),
       DateTime::InZone(std::chrono::sys_days{std::chrono::year{2026} / 3 / 14} + hours(15),
                        "America/New_York"),
       true},
  };
  for (const WeekCase& c : weeks) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsInSameWeek(c.time, c.current), c.same);
  }

  const DateTime utc =
      DateTime(2026, 12, 21, 23, 59, 59, DateTime::Kind::Utc) + std::chrono::microseconds(250);
  // Keeps the date and replaces the time, dropping the 250 microseconds and the Utc kind.
  const DateTime set = SetHours(utc, 6, 7, 8);
  EXPECT_EQ(set, DateTime(2026, 12, 21, 6, 7, 8));
  EXPECT_EQ(set.microsecond(), 0);
  EXPECT_EQ(set.kind(), DateTime::Kind::Unspecified);
  EXPECT_THROW(SetHours(utc, 25, 0, 0), std::invalid_argument);
}

TEST_F(ExtensionMethodsTest, DestroyAsksAThreadToStopAndLogsARefusal) {
  std::atomic<bool> done{false};
  // The worker loops until a stop is requested, so Join would hang if Destroy hadn't asked for
  // one. Destroy makes the request but leaves the object usable, and it's still joined afterwards.
  engine::StoppableThread worker([&](std::stop_token stop) {
    while (!stop.stop_requested()) std::this_thread::yield();
    done = true;
  });
  Destroy(&worker);
  worker.Join();
  EXPECT_TRUE(done);
  EXPECT_TRUE(log().Lines().empty());

  Destroy(nullptr);
  EXPECT_TRUE(log().Lines().empty());
  // Holds no thread to stop, which earns an Info line, whereas null is passed over silently.
  engine::StoppableThread none;
  Destroy(&none);
  ASSERT_EQ(log().Lines().size(), 1u);
  EXPECT_EQ(log().Lines()[0].level, LogLevel::Info);
  EXPECT_FALSE(log().Lines()[0].message.empty());
}

}  // namespace
