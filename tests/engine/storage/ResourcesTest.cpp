/*
 * Checks loading by name from the resources folder: JSON data assets with typed fields, text
 * assets, pictures through a registered loader, and object templates built by code. The fixture
 * registers the types, the loader and one template in its engine, and the tests then write files
 * with Put and load them by name without the extension. Loaded entries are shared until they are
 * unloaded, so pointer equality shows a cache hit, and the counters for template builds and
 * wake-ups show how often work was done. Registrations belong to one engine and must be repeated
 * after it is replaced.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/storage/DataAssetRegistry.h"
#include "engine/storage/Resources.h"
#include "engine/storage/TextAsset.h"
#include "tests/engine/storage/StorageFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::DataAsset;
using engine::DataAssetRegistry;
using engine::GameObject;
using engine::LogLevel;
using engine::ObjectTemplate;
using engine::Resources;
using engine::TextAsset;
using storagetest::Picture;

// The main data asset of these tests. Its initial values matter, since a field that is missing
// from the JSON or refused must still hold them after the load.
class Tuning : public DataAsset {
 public:
  int32_t gameTime = 60;
  float bulletDamage = 0.1f;
  std::string title = "default";
  std::shared_ptr<Picture> icon;
  std::shared_ptr<ObjectTemplate> hitEffect;
  // A field of the class's own type, which lets a file name itself.
  std::shared_ptr<Tuning> fallback;

  // The names given here are the keys looked up in the JSON. For the three pointer fields the JSON
  // value is a resource name, and the pointer's type decides how it is loaded.
  void Fields(engine::FieldVisitor& v) override {
    v("gameTime", gameTime);
    v("bulletDamage", bulletDamage);
    v("title", title);
    v("icon", icon);
    v("hitEffect", hitEffect);
    v("fallback", fallback);
  }
};

// A second registered type, needed to show what happens when a file holds another type than the
// one asked for.
class Catalog : public DataAsset {
 public:
  std::vector<std::string> arenas;
  void Fields(engine::FieldVisitor& v) override { v("arenas", arenas); }
};

// Counts its wake-ups, so a test can tell a master (never woken) from a copy.
class Spark : public engine::Component {
 public:
  // Static, so it counts across objects, engines and tests; the fixture's constructor sets it back
  // to 0.
  static inline int awakened = 0;
  int32_t strength = 0;
  void Fields(engine::FieldVisitor& v) override { v("strength", strength); }

 protected:
  void Awake() override { ++awakened; }
};

class ResourcesTest : public storagetest::StorageFixture {
 protected:
  ResourcesTest() {
    DataAssetRegistry::Register<Tuning>(engine(), "Tuning");
    DataAssetRegistry::Register<Catalog>(engine(), "Catalog");
    Resources::RegisterLoader<Picture>(engine(), storagetest::PictureLoader());
    RegisterHitEffect();
    Spark::awakened = 0;
  }
  // In the engine running now: each engine has its own templates.
  void RegisterHitEffect() {
    // The builder captures the fixture to count its runs, so the fixture must outlive the engine's
    // use of it. The Glow child is there so that a copy can be checked for children too.
    Resources::RegisterTemplate(engine(), "HitEffect", [this](GameObject& root) {
      ++builds;
      root.AddComponent<Spark>().strength = 9;
      root.engine().CreateObject("Glow", root.transform());
    });
  }

  void Put(const std::string& name, std::string_view contents) {
    WriteFile(resources() / name, contents);
  }

  int builds = 0;
};

TEST_F(ResourcesTest, ADataAssetLoadsItsFieldsOnceAndIsShared) {
  Put("GameConstants.json",
      R"({"type": "Tuning", "gameTime": 90, "bulletDamage": 0.25, "title": "Arena ü"})");
  auto tuning = Resources::Load<Tuning>(engine(), "GameConstants");
  ASSERT_TRUE(tuning);
  EXPECT_EQ(tuning->gameTime, 90);
  EXPECT_FLOAT_EQ(tuning->bulletDamage, 0.25f);
  EXPECT_EQ(tuning->title, "Arena ü");
  // The name comes from the resource name asked for, while typeName comes from the "type" key in
  // the file.
  EXPECT_EQ(tuning->name, "GameConstants");
  EXPECT_EQ(tuning->typeName(), "Tuning");

  // One shared instance: what the tuning panel writes is what the next load sees.
  tuning->gameTime = 30;
  EXPECT_EQ(Resources::Load<Tuning>(engine(), "GameConstants"), tuning);
  // Asking through the base class gives the same object, so the two requests do not make separate
  // entries.
  EXPECT_EQ(Resources::Load<DataAsset>(engine(), "GameConstants"), tuning);
  EXPECT_EQ(Resources::Load<Tuning>(engine(), "GameConstants")->gameTime, 30);
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(ResourcesTest, ADataAssetOfAnotherTypeYieldsNothingAndSaysNothing) {
  Put("RData.json", R"({"type": "Catalog", "arenas": ["Beach"]})");
  // A type mismatch is treated like a missing file: null and no warning. The mismatch does not
  // spoil the file for a later load as Catalog.
  EXPECT_EQ(Resources::Load<Tuning>(engine(), "RData"), nullptr);
  EXPECT_EQ(Resources::Load<Tuning>(engine(), "Missing"), nullptr);
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
  auto catalog = Resources::Load<Catalog>(engine(), "RData");
  ASSERT_TRUE(catalog);
  EXPECT_EQ(catalog->arenas, std::vector<std::string>{"Beach"});
}

TEST_F(ResourcesTest, AMalformedDataAssetWarnsNamingTheFileAndYieldsNothing) {
  struct Case {
    const char* contents;
    const char* problem;
  };
  const std::vector<Case> cases = {
      {R"({"type": "Tuning", "gameTime": )", "not valid JSON"},
      {R"(["Tuning"])", "not a JSON object"},
      {R"({"gameTime": 5})", "no \"type\""},
      {R"({"type": 5})", "no \"type\""},
      {R"({"type": "Nonesuch"})", "no data-asset class is registered as \"Nonesuch\""},
      // A number no double holds is a fault of the file, not of the program.
      {R"({"type": "Tuning", "bulletDamage": 1e400})", "number overflow parsing '1e400'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    log_.Clear();
    Put("Broken.json", c.contents);
    EXPECT_EQ(Resources::Load<Tuning>(engine(), "Broken"), nullptr);
    // An ASSERT, because the next line takes the first warning and needs it to exist.
    ASSERT_EQ(log().Count(LogLevel::Warning), 1);
    const std::string line = log().Lines(LogLevel::Warning)[0].message;
    EXPECT_NE(line.find((resources() / "Broken.json").string()), std::string::npos) << line;
    EXPECT_NE(line.find(c.problem), std::string::npos) << line;
  }
  // Nothing is remembered about a failure: the repaired file loads.
  Put("Broken.json", R"({"type": "Tuning", "gameTime": 5})");
  ASSERT_TRUE(Resources::Load<Tuning>(engine(), "Broken"));
  EXPECT_EQ(Resources::Load<Tuning>(engine(), "Broken")->gameTime, 5);
}

TEST_F(ResourcesTest, FieldsOfTheWrongJsonTypeWarnAndKeepTheirDefaults) {
  Put("GameConstants.json", R"({"type": "Tuning", "gameTime": "sixty", "title": "ok"})");
  auto tuning = Resources::Load<Tuning>(engine(), "GameConstants");
  // One bad field does not fail the asset: gameTime stays at its default of 60 while title is
  // still read.
  ASSERT_TRUE(tuning);
  EXPECT_EQ(tuning->gameTime, 60);
  EXPECT_EQ(tuning->title, "ok");
  ASSERT_EQ(log().Count(LogLevel::Warning), 1);
  const std::string line = log().Lines(LogLevel::Warning)[0].message;
  EXPECT_NE(line.find("GameConstants.json"), std::string::npos) << line;
  EXPECT_NE(line.find("gameTime"), std::string::npos) << line;
}

TEST_F(ResourcesTest, NumbersThatDoNotFitTheirFieldWarnAndKeepTheirDefaults) {
  struct Case {
    const char* fields;
    int32_t gameTime;
    float bulletDamage;
    const char* problem;  // empty: no warning
  };
  // The limits are tested from both sides: 2147483647 is the largest 32-bit integer and 2147483648
  // is one too many. 3.4e38 is just under the largest float, about 3.4028e38, and 1e39 is beyond
  // it. The value 18446744073709551615 is 2 to the power 64 minus 1, which a careless cast to 32
  // bits would turn into -1 instead of refusing.
  const std::vector<Case> cases = {
      {R"("gameTime": 2147483647, "bulletDamage": 3.4e38)", 2147483647, 3.4e38f, ""},
      {R"("gameTime": -2147483648, "bulletDamage": -3.4e38)", INT32_MIN, -3.4e38f, ""},
      {R"("gameTime": 18446744073709551615)", 60, 0.1f, "'gameTime' should be a 32-bit integer"},
      {R"("gameTime": 2147483648)", 60, 0.1f, "'gameTime' should be a 32-bit integer"},
      {R"("gameTime": -2147483649)", 60, 0.1f, "'gameTime' should be a 32-bit integer"},
      {R"("bulletDamage": 1e39)", 60, 0.1f,
       "'bulletDamage' should be a number within the 32-bit float range"},
      {R"("bulletDamage": -1e39)", 60, 0.1f,
       "'bulletDamage' should be a number within the 32-bit float range"},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    log_.Clear();
    // A name per case: a loaded asset is kept.
    const std::string name = "Numbers" + std::to_string(file++);
    Put(name + ".json", std::string(R"({"type": "Tuning", )") + c.fields + "}");
    auto tuning = Resources::Load<Tuning>(engine(), name);
    ASSERT_TRUE(tuning);
    EXPECT_EQ(tuning->gameTime, c.gameTime);
    EXPECT_EQ(tuning->bulletDamage, c.bulletDamage);
    // Looks at the first character, which is the terminating zero when the case expects no
    // warning.
    if (*c.problem) {
      ASSERT_EQ(log().Count(LogLevel::Warning), 1);
      EXPECT_TRUE(log().Contains(c.problem)) << log().Lines(LogLevel::Warning)[0].message;
    } else {
      EXPECT_EQ(log().Count(LogLevel::Warning), 0);
    }
  }
}

TEST_F(ResourcesTest, AssetFieldsNameResourcesLoadedByType) {
  // The loader registered for Picture takes this content and yields the pixels "round", without
  // the leading PIC.
  Put("Pictures/Ball.pic", "PICround");
  Put("GameConstants.json",
      R"({"type": "Tuning", "icon": "Pictures/Ball", "hitEffect": "HitEffect"})");
  auto tuning = Resources::Load<Tuning>(engine(), "GameConstants");
  ASSERT_TRUE(tuning);
  ASSERT_TRUE(tuning->icon);
  EXPECT_EQ(tuning->icon->pixels, "round");
  // The field and a direct load give one shared object, so naming a resource in an asset does not
  // make a second copy.
  EXPECT_EQ(tuning->icon, Resources::Load<Picture>(engine(), "Pictures/Ball"));
  ASSERT_TRUE(tuning->hitEffect);
  EXPECT_EQ(tuning->hitEffect, Resources::LoadTemplate(engine(), "HitEffect"));
  EXPECT_EQ(log().Count(LogLevel::Warning), 0);
}

TEST_F(ResourcesTest, AnAssetFieldNamingNothingWarnsAndStaysEmpty) {
  Put("GameConstants.json", R"({"type": "Tuning", "icon": "Pictures/Gone", "gameTime": 7})");
  auto tuning = Resources::Load<Tuning>(engine(), "GameConstants");
  ASSERT_TRUE(tuning);
  EXPECT_EQ(tuning->icon, nullptr);
  EXPECT_EQ(tuning->gameTime, 7);
  // Unlike a direct load of a missing name, which is silent, a field that names something missing
  // warns.
  EXPECT_EQ(log().Count(LogLevel::Warning, "Pictures/Gone"), 1);
}

TEST_F(ResourcesTest, ADataAssetThatNamesItselfDoesNotLoop) {
  // While Loop is loading, its fallback field asks for Loop again. Without a check for this the
  // load would call itself without end; here the field stays null and a warning tells why.
  Put("Loop.json", R"({"type": "Tuning", "fallback": "Loop"})");
  auto tuning = Resources::Load<Tuning>(engine(), "Loop");
  ASSERT_TRUE(tuning);
  EXPECT_EQ(tuning->fallback, nullptr);
  EXPECT_EQ(log().Count(LogLevel::Warning, "refers to itself"), 1);
}

TEST_F(ResourcesTest, TextAssetsComeFromTextJsonAndBytesFiles) {
  Put("Texts/Credits.txt", "made by us");
  Put("GameConstants.json", R"({"type": "Tuning"})");
  // The length of 3 is needed because the first byte is zero, and a plain C string would be empty.
  Put("Blob.bytes", std::string("\x00\x01\xFF", 3));
  // Two files fit the name Both, and the .txt file is preferred to the .json file.
  Put("Both.txt", "text wins");
  Put("Both.json", "{}");

  auto credits = Resources::Load<TextAsset>(engine(), "Texts/Credits");
  ASSERT_TRUE(credits);
  EXPECT_EQ(credits->text(), "made by us");
  ASSERT_TRUE(Resources::Load<TextAsset>(engine(), "GameConstants"));
  EXPECT_EQ(Resources::Load<TextAsset>(engine(), "GameConstants")->text(), R"({"type": "Tuning"})");
  auto blob = Resources::Load<TextAsset>(engine(), "Blob");
  ASSERT_TRUE(blob);
  EXPECT_EQ(std::vector<uint8_t>(blob->bytes().begin(), blob->bytes().end()),
            (std::vector<uint8_t>{0, 1, 255}));
  EXPECT_EQ(Resources::Load<TextAsset>(engine(), "Both")->text(), "text wins");
  EXPECT_EQ(Resources::Load<TextAsset>(engine(), "Texts/Missing"), nullptr);

  // A text asset and a data asset of one file are separate entries.
  EXPECT_TRUE(Resources::Load<Tuning>(engine(), "GameConstants"));
}

TEST_F(ResourcesTest, NamesThatLeaveTheResourcesFolderAreRefused) {
  // The resources folder is assets/Resources, so "../secret" would lead to a file that exists. A
  // null result therefore comes from the refusal and not from a missing file.
  WriteFile(temp() / "assets" / "secret.txt", "outside");
  // In turn: a step to the parent folder, an absolute path, a backslash, an empty name and an
  // empty path segment. The warning tells a refusal from a plain missing file, which gives none.
  for (const char* name : {"../secret", "/etc/hostname", "Texts\\Credits", "", "a//b"}) {
    SCOPED_TRACE(name);
    log_.Clear();
    EXPECT_EQ(Resources::Load<TextAsset>(engine(), name), nullptr);
    EXPECT_EQ(log().Count(LogLevel::Warning, "refused"), 1);
  }
}

TEST_F(ResourcesTest, ATemplateIsBuiltOnceHiddenAndInstantiatedActive) {
  // Gives the engine an active scene for the copy to be placed in.
  BuildScene([](engine::Engine&, engine::Scene&) {});
  auto effect = Resources::LoadTemplate(engine(), "HitEffect");
  ASSERT_TRUE(effect);
  EXPECT_EQ(Resources::Load<ObjectTemplate>(engine(), "HitEffect"), effect);
  EXPECT_EQ(builds, 1);

  GameObject* master = effect->master(engine());
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->name, "HitEffect");
  EXPECT_FALSE(master->activeInHierarchy());
  // The master lives in the persistent scene, which is why the later scene load does not destroy
  // it.
  EXPECT_EQ(&master->scene(), engine().persistentScene());
  EXPECT_EQ(Spark::awakened, 0) << "the master never runs";
  // The search passes over the hidden master, so a loaded template does not show up among the
  // game's objects.
  EXPECT_EQ(engine().FindObjectOfType<Spark>(), nullptr);

  GameObject& copy = engine().Instantiate(*master);
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_EQ(&copy.scene(), engine().activeScene());
  ASSERT_NE(copy.GetComponent<Spark>(), nullptr);
  // The strength of 9 was set by the builder on the master, so it shows that field values are
  // copied along with the component.
  EXPECT_EQ(copy.GetComponent<Spark>()->strength, 9);
  EXPECT_EQ(copy.transform().childCount(), 1);
  EXPECT_EQ(Spark::awakened, 1);

  // The master survives scene loads and is not built again.
  BuildScene([](engine::Engine&, engine::Scene&) {}, "Other");
  RunFrames(1);
  EXPECT_EQ(Resources::LoadTemplate(engine(), "HitEffect"), effect);
  EXPECT_EQ(effect->master(engine()), master);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(Resources::LoadTemplate(engine(), "NotRegistered"), nullptr);
}

TEST_F(ResourcesTest, ATemplateIsBuiltAgainInANewEngine) {
  auto first = Resources::LoadTemplate(engine(), "HitEffect");
  ASSERT_TRUE(first && first->master(engine()));
  engine_.reset();
  // The template object outlives its engine here, and must report its master as gone instead of
  // keeping a dangling pointer.
  EXPECT_EQ(first->masterIfAlive(), nullptr);
  engine_ = std::make_unique<engine::Engine>();
  // The new engine knows no template until one is registered in it.
  EXPECT_EQ(Resources::LoadTemplate(engine(), "HitEffect"), nullptr);
  // The old template cannot build a master either until its name is registered in the new engine.
  EXPECT_EQ(first->master(engine()), nullptr);
  RegisterHitEffect();
  auto second = Resources::LoadTemplate(engine(), "HitEffect");
  ASSERT_TRUE(second && second->master(engine()));
  EXPECT_EQ(&second->master(engine())->engine(), engine_.get());
  // The template cached from the first engine is built again, in this one, when asked.
  ASSERT_TRUE(first->master(engine()));
  EXPECT_EQ(&first->master(engine())->engine(), engine_.get());
  // One build for each engine: asking both first and second for a master in the new engine adds a
  // single build, not two.
  EXPECT_EQ(builds, 2);
}

TEST_F(ResourcesTest, UnloadUnusedAssetsDropsOnlyWhatNothingHolds) {
  Put("Held.txt", "held");
  Put("Loose.txt", "loose");
  auto held = Resources::Load<TextAsset>(engine(), "Held");
  // A weak pointer is kept because the returned shared pointer would count as a use. It is gone at
  // the end of the statement, leaving the entry unused.
  std::weak_ptr<TextAsset> loose = Resources::Load<TextAsset>(engine(), "Loose");
  std::weak_ptr<ObjectTemplate> effect = Resources::LoadTemplate(engine(), "HitEffect");
  GameObject* master = effect.lock()->master(engine());
  ASSERT_TRUE(master);
  engine::Ref<GameObject> masterRef(master);

  // Loose and HitEffect are dropped, which makes 2; Held stays because the local pointer still
  // holds it. The raw master pointer does not keep its template loaded.
  EXPECT_EQ(Resources::UnloadUnusedAssets(engine()), 2);
  EXPECT_TRUE(loose.expired());
  EXPECT_TRUE(effect.expired());
  EXPECT_EQ(Resources::Load<TextAsset>(engine(), "Held"), held);
  // The master is checked after a frame has run, so its destruction need not take place inside
  // UnloadUnusedAssets.
  RunFrames(1);
  EXPECT_EQ(masterRef, nullptr) << "an unloaded template's master is destroyed";

  // Dropped entries load afresh.
  EXPECT_EQ(Resources::Load<TextAsset>(engine(), "Loose")->text(), "loose");
  EXPECT_TRUE(Resources::LoadTemplate(engine(), "HitEffect"));
  EXPECT_EQ(builds, 2);
}

TEST_F(ResourcesTest, TheRootFollowsTheDataFolderUnlessSet) {
  EXPECT_EQ(Resources::Root(engine()), temp() / "assets" / "Resources");
  WriteFile(temp() / "other" / "Note.txt", "elsewhere");
  Resources::SetRoot(engine(), temp() / "other");
  EXPECT_EQ(Resources::Load<TextAsset>(engine(), "Note")->text(), "elsewhere");
  // An empty path removes the set root, and the root follows the data folder again.
  Resources::SetRoot(engine(), {});
  EXPECT_EQ(Resources::Root(engine()), temp() / "assets" / "Resources");
}

}  // namespace
