/*
 * Clones object trees with Engine::Instantiate and checks which values are copied, which links are
 * redirected and what stays shared. Each test builds a template inside BuildScene, clones it, then
 * compares the clone with the values set on the template. Card carries the sample data and lists
 * it for the engine in Fields; its Awake stores the number it finds, so a test can tell whether
 * the clone woke and whether its values arrived first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/HeadlessFixture.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine::Vec3;

// A value type with its own Fields method, so that Card also covers a list whose elements have
// fields of their own.
struct Stat {
  std::string name;
  float value = 0;
  void Fields(engine::FieldVisitor& v) {
    v("name", name);
    v("value", value);
  }
};

enum class Mood { Calm, Angry };

struct Picture : engine::Asset {
  int pixels = 0;
};

class Card : public engine::Component {
 public:
  int number = 0;
  float weight = 0;
  std::string caption;
  Mood mood = Mood::Calm;
  std::vector<int> list;
  std::vector<Stat> stats;
  Ref<GameObject> inside;   // points into the template's tree
  Ref<GameObject> outside;  // points at a scene object outside it
  Ref<Card> sibling;
  std::shared_ptr<Picture> picture;  // shared by copies, never duplicated
  int awakeNumber = -1;              // what Awake saw: copies wake with their fields already set

  // A member takes part in the visit only if it has a line here; awakeNumber has none.
  void Fields(engine::FieldVisitor& v) override {
    v("number", number);
    v("weight", weight);
    v("caption", caption);
    v("mood", mood);
    v("list", list);
    v("stats", stats);
    v("inside", inside);
    v("outside", outside);
    v("sibling", sibling);
    v("picture", picture);
  }

 protected:
  void Awake() override { awakeNumber = number; }
};

class InstantiateTest : public testsupport::HeadlessFixture {};

TEST_F(InstantiateTest, DeepCopyRemapsLinksInsideTheTreeOnly) {
  GameObject* tmpl = nullptr;
  GameObject* world = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    world = &e.CreateObject("world");
    tmpl = &e.CreateObject("template");
    tmpl->tag = "Bullet";
    tmpl->SetLayer(9);
    GameObject& trail = e.CreateObject("trail", tmpl->transform());
    trail.transform().SetLocalPosition({0, -1, 0});
    GameObject& hidden = e.CreateObject("hidden", tmpl->transform());
    hidden.SetActive(false);
    Card& card = tmpl->AddComponent<Card>();
    card.number = 7;
    card.weight = 0.25f;
    card.caption = "seven";
    card.mood = Mood::Angry;
    card.list = {1, 2, 3};
    card.stats = {{"speed", 2.5f}, {"armour", 1}};
    card.inside = &trail;
    card.outside = world;
    card.picture = std::make_shared<Picture>();
    Card& other = trail.AddComponent<Card>();
    card.sibling = &other;
    // Awake waits for the builder to return, so hiding the template here keeps its components from
    // waking.
    tmpl->SetActive(false);
  });

  GameObject& copy = engine().Instantiate(*tmpl);
  EXPECT_NE(&copy, tmpl);
  EXPECT_EQ(copy.name, "template");
  EXPECT_EQ(copy.tag, "Bullet");
  EXPECT_EQ(copy.layer(), 9);
  EXPECT_FALSE(copy.activeSelf());
  ASSERT_EQ(copy.transform().childCount(), 2);
  GameObject& trailCopy = copy.transform().GetChild(0)->gameObject();
  EXPECT_EQ(trailCopy.name, "trail");
  EXPECT_EQ(trailCopy.transform().localPosition(), (Vec3{0, -1, 0}));
  // The copied root is hidden too, so only the child's own flag shows that its state was copied.
  EXPECT_FALSE(copy.transform().GetChild(1)->gameObject().activeSelf());

  Card* card = copy.GetComponent<Card>();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->number, 7);
  EXPECT_EQ(card->weight, 0.25f);
  EXPECT_EQ(card->caption, "seven");
  EXPECT_EQ(card->mood, Mood::Angry);
  EXPECT_EQ(card->list, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(card->stats.size(), 2u);
  EXPECT_EQ(card->stats[1].name, "armour");
  EXPECT_EQ(card->stats[0].value, 2.5f);
  EXPECT_TRUE(card->inside == &trailCopy);
  EXPECT_TRUE(card->outside == world);
  // This link names a component rather than an object and must be redirected as well.
  EXPECT_TRUE(card->sibling == trailCopy.GetComponent<Card>());
  // Compares pointers, not contents: both cards must hold the very same Picture.
  EXPECT_EQ(card->picture, tmpl->GetComponent<Card>()->picture);
  EXPECT_EQ(trailCopy.GetComponent<Card>()->picture, nullptr);

  // Inactive copy: asleep until shown, then wakes with its fields in place.
  EXPECT_EQ(card->awakeNumber, -1);
  copy.SetActive(true);
  EXPECT_EQ(card->awakeNumber, 7);
}

TEST_F(InstantiateTest, CopyUnderAParentKeepsLocalPlacementAndWakesAtOnce) {
  GameObject* tmpl = nullptr;
  GameObject* holder = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    tmpl = &e.CreateObject("t");
    tmpl->AddComponent<Card>().number = 3;
    tmpl->transform().SetLocalPosition({1, 2, 0});
    holder = &e.CreateObject("holder");
    holder->transform().SetPosition({10, 0, 0});
  });
  GameObject& copy = engine().Instantiate(*tmpl, &holder->transform());
  EXPECT_EQ(copy.transform().parent(), &holder->transform());
  EXPECT_EQ(copy.transform().localPosition(), (Vec3{1, 2, 0}));
  // Local (1, 2, 0) under a holder at (10, 0, 0), with no turn or scale, gives (11, 2, 0).
  EXPECT_EQ(copy.transform().position(), (Vec3{11, 2, 0}));
  // No frame has run since Instantiate, so Awake ran within that call. A value of 0 would mean it
  // ran before number was copied.
  EXPECT_EQ(copy.GetComponent<Card>()->awakeNumber, 3);
  EXPECT_TRUE(copy.activeInHierarchy());
}

}  // namespace
