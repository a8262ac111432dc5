/*
 * Checks how Event treats its subscribers: they are identified by object and operation together,
 * and the list may change while it is being raised. Removal takes effect within the running raise,
 * while an addition waits for the next one. The last test ties this to the engine, where a
 * subscriber may be destroyed without unsubscribing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "tests/support/HeadlessFixture.h"

namespace {

struct Listener {
  std::vector<int> got;
  // Both pointers must be set before RemoveVictim is raised, since it follows them unchecked.
  engine::Event<int>* source = nullptr;
  Listener* victim = nullptr;
  void OnValue(int v) { got.push_back(v); }
  void OnValueTwice(int v) { got.push_back(v * 2); }
  // Removes another subscriber while the list is being raised.
  void RemoveVictim(int) { source->Remove(victim, &Listener::OnValue); }
};

TEST(EventTest, RaisingWithoutSubscribersDoesNothing) {
  engine::Event<> empty;
  empty.Raise();
  engine::Event<std::string> text;
  text.Raise("nobody");
  EXPECT_EQ(text.Count(), 0);
}

TEST(EventTest, SubscribersAreAddedAndRemovedOneByOneByIdentity) {
  engine::Event<int> e;
  Listener a, b;
  e.Add(&a, &Listener::OnValue);
  e.Add(&a, &Listener::OnValueTwice);
  e.Add(&b, &Listener::OnValue);
  e.Raise(1);
  // Same object, other operation: a different subscriber.
  e.Remove(&a, &Listener::OnValue);
  e.Raise(2);
  // The first raise gives 1 and then 2 from the doubling; the second leaves just the doubling,
  // which gives 4.
  EXPECT_EQ(a.got, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(b.got, (std::vector<int>{1, 2}));
  // Removing what is not subscribed changes nothing.
  e.Remove(&a, &Listener::OnValue);
  EXPECT_EQ(e.Count(), 2);
}

TEST(EventTest, RemovalDuringARaiseIsHonouredAtOnce) {
  engine::Event<int> e;
  Listener remover, victim;
  remover.source = &e;
  remover.victim = &victim;
  // The remover has to be added first: the victim is then still waiting its turn in the same raise
  // when it is removed.
  e.Add(&remover, &Listener::RemoveVictim);
  e.Add(&victim, &Listener::OnValue);
  e.Raise(7);
  EXPECT_TRUE(victim.got.empty());
  EXPECT_EQ(e.Count(), 1);
}

TEST(EventTest, SubscriberAddedDuringARaiseWaitsForTheNextOne) {
  engine::Event<int> e;
  Listener late;
  bool added = false;
  // The flag's address serves as the subscriber's identity, while its value keeps the second raise
  // from adding the listener again.
  e.Add(&added, [&](int) {
    if (!added) e.Add(&late, &Listener::OnValue);
    added = true;
  });
  e.Raise(1);
  e.Raise(2);
  EXPECT_EQ(late.got, (std::vector<int>{2}));
}

class Scorer : public engine::Component {
 public:
  int total = 0;
  void Add(int v) { total += v; }
};

class EventOnObjectsTest : public testsupport::HeadlessFixture {};

TEST_F(EventOnObjectsTest, DestroyedSubscriberIsSkipped) {
  engine::Event<int> e;
  Scorer* alive = nullptr;
  Scorer* doomed = nullptr;
  BuildScene([&](engine::Engine& en, engine::Scene&) {
    alive = &en.CreateObject("alive").AddComponent<Scorer>();
    doomed = &en.CreateObject("doomed").AddComponent<Scorer>();
  });
  e.Add(alive, &Scorer::Add);
  e.Add(doomed, &Scorer::Add);
  engine().Destroy(doomed->gameObject());
  // Running a frame lets the destruction finish, so the event still lists a component that is
  // gone.
  RunFrames(1);
  e.Raise(5);  // must not touch the freed component
  EXPECT_EQ(alive->total, 5);
}

}  // namespace
