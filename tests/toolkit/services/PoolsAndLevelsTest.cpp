/*
 * Covers helpers that reuse objects, look up values by two keys, load levels, pass events on and
 * copy resource templates. The Pool tests follow the free and in-use counts through takes, growth
 * and returns, so each expectation builds on the steps before it. The level test registers scene
 * builders that note their names, then reads from those notes which scene was loaded. Tests that
 * need game objects use the PoolsAndLevelsTest fixture, while the value pool and the two-key table
 * are tested without an engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/storage/DataAsset.h"
#include "engine/storage/Resources.h"
#include "tests/support/HeadlessFixture.h"
#include "toolkit/services/GameEvents.h"
#include "toolkit/services/ILoadLevel.h"
#include "toolkit/services/LoadLevel.h"
#include "toolkit/services/MultiKeyDictionary.h"
#include "toolkit/services/ObjectPool.h"
#include "toolkit/services/Pool.h"
#include "toolkit/services/ToggleResources.h"

namespace {

using DIvade::Pool;
using DIvade::PoolInflationType;
using DIvade::PoolObject;
using engine::GameObject;

class PoolsAndLevelsTest : public testsupport::HeadlessFixture {
 protected:
  // Makes a new object on each call. Its name is Coin whatever the pool is called, which lets the
  // Gem test tell the pool's name from the template's; the tag shows that clones copy the
  // template.
  GameObject& Template() {
    GameObject& t = engine().CreateObject("Coin");
    t.tag = "Pickup";
    return t;
  }
};

TEST_F(PoolsAndLevelsTest, IncrementPoolStartsWithOneMoreAndGrowsOnTheFourthTake) {
  GameObject& root = engine().CreateObject("Pools");
  // An initial count of 3 gives four objects, and while free they are children of the pool's root.
  Pool pool("Coin", &Template(), &root.transform(), 3, PoolInflationType::INCREMENT);
  ASSERT_TRUE(pool.root());
  EXPECT_EQ(pool.root()->name, "CoinPool");
  EXPECT_EQ(pool.root()->transform().parent(), &root.transform());
  EXPECT_EQ(pool.freeCount(), 4);
  EXPECT_EQ(pool.root()->transform().childCount(), 4);

  std::vector<GameObject*> taken;
  // Three takes bring the free count from 4 to 1 without growth. The pool grows when a take finds
  // a single free object left.
  for (int i = 0; i < 3; ++i) taken.push_back(pool.NextAvailableObject(true));
  EXPECT_EQ(pool.freeCount(), 1);
  EXPECT_EQ(pool.inUse(), 3);
  for (GameObject* g : taken) {
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->activeSelf());
    EXPECT_EQ(g->name, "Coin");
    EXPECT_EQ(g->tag, "Pickup");
    // isPooled is false while the object is out and true once it has been returned.
    EXPECT_FALSE(g->GetComponent<PoolObject>()->isPooled);
    EXPECT_EQ(g->GetComponent<PoolObject>()->objName, "Coin");
  }
  GameObject* fourth = pool.NextAvailableObject(false);  // finds one: adds a clone first
  ASSERT_TRUE(fourth);
  // The argument decides whether the object is handed out active; false leaves it inactive.
  EXPECT_FALSE(fourth->activeSelf());
  // One free plus one new clone makes two, less the one taken leaves one.
  EXPECT_EQ(pool.freeCount(), 1);
  EXPECT_EQ(pool.inUse(), 4);

  // Returned twice: counted down twice, stacked once.
  PoolObject& po = *taken[0]->GetComponent<PoolObject>();
  pool.ReturnObjectToPool(po);
  pool.ReturnObjectToPool(po);
  EXPECT_EQ(pool.inUse(), 2);
  EXPECT_EQ(pool.freeCount(), 2);
  EXPECT_TRUE(po.isPooled);
  EXPECT_FALSE(taken[0]->activeSelf());
  // Returning an object also switches it off, puts it back under the pool's root and resets its
  // local position.
  EXPECT_EQ(taken[0]->transform().parent(), &pool.root()->transform());
  EXPECT_EQ(taken[0]->transform().localPosition(), (engine::Vec3{0, 0, 0}));
}

TEST_F(PoolsAndLevelsTest, DoublePoolGrowsByWhatItHasMadeAndRefusesAnotherPoolsObject) {
  Pool pool("Gem", &Template(), nullptr, 0, PoolInflationType::DOUBLE);
  EXPECT_EQ(pool.freeCount(), 2);  // initial count below 1 still makes two
  // Its objects take the pool's name, not the template's ("Coin").
  EXPECT_EQ(pool.NextAvailableObject(true)->name, "Gem");
  // The take found two free, so nothing was added.
  EXPECT_EQ(pool.freeCount(), 1);
  pool.NextAvailableObject(true);  // 1 free + 1 in use: two clones, then a take
  EXPECT_EQ(pool.freeCount(), 2);
  EXPECT_EQ(pool.inUse(), 2);
  pool.NextAvailableObject(true);
  // The take before left 1 free and 3 in use. This one finds the last free object, adds 1 + 3 = 4
  // clones and takes one, which leaves 1 + 4 - 1 = 4 free and 4 in use.
  pool.NextAvailableObject(true);  // 1 free + 3 in use
  EXPECT_EQ(pool.freeCount(), 4);
  EXPECT_EQ(pool.inUse(), 4);

  Pool other("Coin", &Template(), nullptr, 1, PoolInflationType::INCREMENT);
  GameObject* stranger = other.NextAvailableObject(true);
  pool.ReturnObjectToPool(*stranger->GetComponent<PoolObject>());
  // The message names the object's own pool first and the refusing pool second. The refused object
  // stays active and the in-use count does not move.
  EXPECT_EQ(log().Count(engine::LogLevel::Error, "Trying to add object to incorrect pool Coin Gem"),
            1);
  EXPECT_TRUE(stranger->activeSelf());
  EXPECT_EQ(pool.inUse(), 4);

  // Without a template nothing can be cloned, so the pool stays empty despite its count of 3, and
  // a take gives null.
  Pool empty("None", nullptr, nullptr, 3, PoolInflationType::INCREMENT);
  EXPECT_EQ(empty.freeCount(), 0);
  EXPECT_EQ(empty.NextAvailableObject(true), nullptr);
}

TEST(ObjectPool, NewRunsTheOneTimeActionOnFreshObjectsAndTheResetOnReusedOnes) {
  struct Item {
    int id = 0;
    int resets = 0;
    int inits = 0;
  };
  // The reset action comes before the one-time action in the argument list; swapping them would
  // compile just as well, as both take an Item.
  DIvade::ObjectPool<Item> pool(
      4, [](Item& i) { ++i.resets; }, [](Item& i) { ++i.inits; });
  Item fresh = pool.New();
  EXPECT_EQ(fresh.inits, 1);
  EXPECT_EQ(fresh.resets, 0);
  fresh.id = 7;
  pool.Store(fresh);
  Item again = pool.New();
  // The id set before storing comes back, which shows that this is the stored item; a fresh one
  // would have id 0.
  EXPECT_EQ(again.id, 7);
  EXPECT_EQ(again.inits, 1);
  EXPECT_EQ(again.resets, 1);
  // The last stored comes out first.
  for (int id : {1, 2, 3}) pool.Store(Item{id});
  std::vector<int> order;
  for (int i = 0; i < 3; ++i) order.push_back(pool.New().id);
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
  DIvade::ObjectPool<int> bare(0, {}, {});
  // Empty actions are accepted, and a fresh int starts at zero.
  EXPECT_EQ(bare.New(), 0);
}

TEST(MultiKeyDictionary, ContainsKeyNeverAddsAndIndexingDoes) {
  DIvade::MultiKeyDictionary<std::string, int, float> table;
  EXPECT_FALSE(table.ContainsKey("a", 1));
  EXPECT_TRUE(table.empty());
  table["a"][1] = 2.5f;
  EXPECT_TRUE(table.ContainsKey("a", 1));
  EXPECT_FALSE(table.ContainsKey("a", 2));
  // Reading through the index operator adds an empty inner table for "b". The size counts first
  // keys, so it is now 2.
  EXPECT_TRUE(table["b"].empty());
  EXPECT_EQ(table.size(), 2u);
}

// A level chooser asset.
class ChapterLevels : public engine::DataAsset, public DIvade::ILoadLevel {
 public:
  // The answers are positions in the build list of the level test: 2 is Boss and 1 is Chapter.
  int getLevelIndex(const std::string& currentState) override {
    return currentState == "boss" ? 2 : 1;
  }
};

class Listener : public engine::Component {
 public:
  std::vector<int> heard;
  void Hear(int v) { heard.push_back(v); }
  // Registers Hear under a name, so that a persistent call can find it by that string.
  void Operations(engine::OperationTable& ops) override { ops.Add("Hear", &Listener::Hear); }
};

TEST_F(PoolsAndLevelsTest, LoadLevelByIndexByAssetAndByItsObjectsName) {
  std::vector<std::string> built;
  // The order gives the indices: Menu 0, Chapter 1, Boss 2, Finale 3. The builder captures name by
  // value because the loop variable changes before the builder runs.
  for (const char* name : {"Menu", "Chapter", "Boss", "Finale"})
    engine().buildList().Add(name, [&built, name](engine::Engine& e, engine::Scene&) {
      built.push_back(name);
      e.CreateObject("In" + std::string(name));
    });
  struct Case {
    DIvade::LevelType type;
    bool withAsset;
    int index;
    const char* objectName;
    const char* expected;
  };
  const Case cases[] = {
      {DIvade::LevelType::Index, false, 3, "Loader", "Finale"},
      {DIvade::LevelType::Index, true, 3, "Loader", "Boss"},  // the asset wins over levelIndex
      {DIvade::LevelType::Name, false, 0, "Chapter", "Chapter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    built.clear();
    // Set again for each case, so the final check can tell a load that puts the time scale back to
    // 1 from one that leaves it alone.
    engine().SetTimeScale(0.5f);
    // For a load by name, the name of the object that carries the component chooses the scene.
    auto& loader = engine().CreateObject(c.objectName).AddComponent<DIvade::LoadLevel>();
    loader.lvlType = c.type;
    loader.levelIndex = c.index;
    loader.levelName = "Menu";  // not read
    loader.currentState = "boss";
    if (c.withAsset) loader.levelIndexObj = std::make_shared<ChapterLevels>();
    loader.loadLevel();
    // The scene is built when the next frame runs.
    RunFrames(1);
    EXPECT_EQ(built, std::vector<std::string>{c.expected});
    EXPECT_FLOAT_EQ(engine().time().timeScale, c.type == DIvade::LevelType::Name ? 1.0f : 0.5f);
  }

  // Loading on start.
  built.clear();
  BuildScene([](engine::Engine& e, engine::Scene&) {
    auto& loader = e.CreateObject("Loader").AddComponent<DIvade::LoadLevel>();
    loader.levelIndex = 0;
    loader.loadOnStart = true;
  });
  // The component has to start before it can load, so this allows one frame more than the direct
  // loads above.
  RunFrames(2);
  EXPECT_EQ(built, std::vector<std::string>{"Menu"});

  // A one-argument event with scene-bound and run-time listeners.
  auto& listener = engine().CreateObject("Listener").AddComponent<Listener>();
  DIvade::GameEvents<int> events;
  events.persistentCalls.push_back(engine::PersistentCall::WithValue(listener, "Hear"));
  int runtime = 0;
  events.listeners.Add(&listener, [&](int v) { runtime = v; });
  // Both kinds of listener receive the invoked value: the persistent call through the operation
  // name, the other as a plain function.
  events.Invoke(listener, 42);
  EXPECT_EQ(listener.heard, std::vector<int>{42});
  EXPECT_EQ(runtime, 42);
}

TEST_F(PoolsAndLevelsTest, ToggleResourcesCopiesTemplatesWhileEnabledAndDestroysThemAfter) {
  engine::Resources::RegisterTemplate(engine(), "HeavyPanel",
                                      [](GameObject& root) { root.tag = "Heavy"; });
  auto& toggler = engine().CreateObject("Toggler").AddComponent<DIvade::ToggleResources>();
  // Switched off first, so that both paths are in place when enabling reads them.
  toggler.SetEnabled(false);
  toggler.resourcePaths = {"HeavyPanel", "Missing/Panel"};
  toggler.SetEnabled(true);
  EXPECT_EQ(log().Count(engine::LogLevel::Warning,
                        "Loading Object through resource path fails.  Missing/Panel"),
            1);
  // Two paths but one entry: the missing template gives a warning and leaves no empty place in the
  // list.
  ASSERT_EQ(toggler.loadedObjects().size(), 1u);
  // A Ref tests false once its object is destroyed, so it can be checked after the disabling
  // below.
  engine::Ref<GameObject> copy = toggler.loadedObjects()[0];
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->tag, "Heavy");
  // Just the copy carries the tag; registering a template puts no object into the scene.
  EXPECT_EQ(engine().FindGameObjectsWithTag("Heavy").size(), 1u);

  toggler.SetEnabled(false);
  RunFrames(1);
  EXPECT_FALSE(copy);
  EXPECT_TRUE(toggler.loadedObjects().empty());

  // Enabled again: new copies; one destroyed elsewhere meanwhile is skipped on disabling.
  toggler.SetEnabled(true);
  ASSERT_EQ(toggler.loadedObjects().size(), 1u);
  // Destroyed behind the toggler's back, so disabling it next must cope with an entry whose object
  // is gone.
  engine().Destroy(*toggler.loadedObjects()[0]);
  RunFrames(1);
  toggler.SetEnabled(false);
  RunFrames(1);
  EXPECT_EQ(engine().FindGameObjectsWithTag("Heavy").size(), 0u);
  engine::Resources::UnregisterTemplate(engine(), "HeavyPanel");
}

}  // namespace
