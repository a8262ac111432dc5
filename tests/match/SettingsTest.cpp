/*
 * Checks the game's stored preferences, its tuning constants and the mode object that holds the
 * sound choice, all against running engines. The tests tend to write through one path and read
 * through another, such as a typed accessor against the raw key, or a switch method against the
 * file on disk. Which engine a call reaches matters throughout: GameConstants::Instance() takes
 * none, while Of and the Prefs calls are told which one to use. The sound tests also need a frame
 * to run after a scene load before they look at the result.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataAssetRegistry.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Prefs.h"
#include "match/GameConstants.h"
#include "match/GameMode.h"
#include "match/PrefsData.h"
#include "scenes/GameSetup.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Scene;

// Adds nothing of its own; userData_, log_ and the scene helpers used below come from the base
// fixture.
class SettingsTest : public gametest::GameFixture {};

TEST_F(SettingsTest, PreferenceKeysReadTheirDefaultsAndStoredValues) {
  // Both reads come before any write, so they show what an absent key gives.
  EXPECT_FALSE(PrefsData::HasPlayedTutorial());
  EXPECT_EQ(PrefsData::LastPlayedArena(), 0);
  struct Case {
    int stored;
    bool reads;
  };
  // The stored 2 is the telling case: only 1 reads as true, so a plain non-zero test would be
  // wrong.
  for (Case c : {Case{1, true}, Case{2, false}, Case{0, false}}) {
    engine::Prefs::SetInt(engine(), "HasPlayedTutorial", c.stored);
    EXPECT_EQ(PrefsData::HasPlayedTutorial(), c.reads) << c.stored;
  }
  PrefsData::SetLastPlayedArena(3);
  EXPECT_EQ(PrefsData::LastPlayedArena(), 3);
  // The loop left 0 under the key, so the 1 read back below can only come from this setter.
  PrefsData::SetHasPlayedTutorial(true);
  EXPECT_EQ(engine::Prefs::GetInt(engine(), "HasPlayedTutorial"), 1);
}

TEST_F(SettingsTest, TuningLoadsByNameAndKeepsWrittenValuesForTheProcess) {
  GameConstants* constants = GameConstants::Instance();
  ASSERT_NE(constants, nullptr);
  EXPECT_EQ(constants->gameTime, 60);
  // Instance() gives a pointer to the shared object, so later callers see this write. The 7
  // differs from the asset's 60, which tells a kept object from a reloaded one.
  constants->gameTime = 7;
  // A scene load does not reload it.
  BuildScene([](Engine&, Scene&) {});
  EXPECT_EQ(GameConstants::Instance()->gameTime, 7);
  // Another engine loads its own, with the asset's value; this engine's stays written.
  {
    // While this engine lives, Instance() answers for it; once the block destroys it, the same
    // call gives the fixture engine's object again, still at 7.
    Engine other;
    GameSetupOptions setup;
    setup.assetsFolder = ShippedAssetsFolder();
    setup.dataFolder = userData_.path();
    InstallGameServices(other, setup);
    EXPECT_EQ(GameConstants::Instance()->gameTime, 60);
  }
  EXPECT_EQ(GameConstants::Instance()->gameTime, 7);
}

// Setting up an engine that is not the thread's newest puts its folders, types and tuning in
// that engine, and nothing in the newer one.
TEST_F(SettingsTest, GameServicesGoIntoTheEngineGivenWhileANewerOneRuns) {
  // Declared before the engines, so it is destroyed after them.
  testsupport::TempFolder olderData;
  Engine older;
  // Has to be constructed after the other engine: the test needs the one being set up not to be
  // the newest.
  Engine newer;
  GameSetupOptions setup;
  setup.assetsFolder = ShippedAssetsFolder();
  setup.dataFolder = olderData.path();
  InstallGameServices(older, setup);
  EXPECT_EQ(engine::Folders::PersistentData(older), olderData.path());
  EXPECT_NE(engine::Folders::PersistentData(newer), olderData.path());
  EXPECT_NE(engine::DataAssetRegistry::NameOf(older, typeid(GameConstants)), nullptr);
  EXPECT_EQ(engine::DataAssetRegistry::NameOf(newer, typeid(GameConstants)), nullptr);
  ASSERT_NE(GameConstants::Of(older), nullptr);
  EXPECT_EQ(GameConstants::Of(older)->gameTime, 60);
  EXPECT_EQ(GameConstants::Of(newer), nullptr) << "the newer engine knows no game types";
}

TEST_F(SettingsTest, TuningValuesOutsideTheirRangeTakeTheirDefaultWithAWarning) {
  // A local object, so the engine's own tuning stays as loaded for the last check.
  GameConstants tuning;
  tuning.gameTime = 2147483647;  // would overflow the frame budget
  tuning.bulletRounds = 100000;  // a live object per round
  tuning.fingerPlayerMovementSpeed = std::numeric_limits<float>::infinity();
  // Every ordered comparison with NaN is false, so a check that only asks for "below the least or
  // above the most" would let it through.
  tuning.bulletDamage = std::numeric_limits<float>::quiet_NaN();
  tuning.bulletShootSpeed = 20;  // the top of its range is kept
  log_.Clear();
  // The result counts the values that were reset: five were set above, and the 20 is within range.
  EXPECT_EQ(tuning.ResetOutOfRange("test asset"), 4);
  const GameConstants defaults;
  EXPECT_EQ(tuning.gameTime, defaults.gameTime);
  EXPECT_EQ(tuning.bulletRounds, defaults.bulletRounds);
  EXPECT_EQ(tuning.fingerPlayerMovementSpeed, defaults.fingerPlayerMovementSpeed);
  EXPECT_EQ(tuning.bulletDamage, defaults.bulletDamage);
  EXPECT_EQ(tuning.bulletShootSpeed, 20);
  EXPECT_EQ(log().Count(engine::LogLevel::Warning, "test asset"), 4);
  EXPECT_EQ(log().Count(engine::LogLevel::Warning, "gameTime = 2147483647"), 1);
  // The value that applies reads as the asset file would write it.
  EXPECT_EQ(log().Count(engine::LogLevel::Warning,
                        "fingerPlayerMovementSpeed = Infinity is outside 0.5..10; the default 3.3 "
                        "applies"),
            1);
  // The shipped values are all inside.
  EXPECT_EQ(GameConstants::Instance()->ResetOutOfRange("shipped"), 0);
}

TEST_F(SettingsTest, SecondModeObjectWinsAndInheritsOnlyTheSound) {
  GameMode* first = nullptr;
  BuildScene([&](Engine& e, Scene&) {
    first = &e.CreateObject("mode").AddComponent<GameMode>();
    // Set away from the true expected of the second object, so an inherited value would show.
    first->vsAI = false;
  });
  EXPECT_EQ(GameMode::Instance(), first);
  first->AudioOff();
  EXPECT_EQ(engine::AudioListener::volume(engine()), 0.0f);

  GameMode* second = nullptr;
  GameObject* on = nullptr;
  GameObject* off = nullptr;
  // Like a return to the menu: the menu's fresh object, sound switch faces included.
  engine().LoadSceneNow("menu again", [&](Engine& e, Scene&) {
    on = &e.CreateObject("audioOn");
    off = &e.CreateObject("audioOff");
    second = &e.CreateObject("mode").AddComponent<GameMode>();
    second->audioOn = on;
    second->audioOff = off;
  });
  RunFrames(1);
  EXPECT_EQ(GameMode::Instance(), second);
  EXPECT_FALSE(second->Audio);
  EXPECT_TRUE(second->vsAI);
  // With the sound off, the audioOn object is the one showing and audioOff is hidden.
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  EXPECT_EQ(engine::AudioListener::volume(engine()), 0.0f);
  // Only the second object is left, so `first` must not be read after the load.
  EXPECT_EQ(engine().FindObjectsOfType<GameMode>().size(), 1u);
}

TEST_F(SettingsTest, TheSoundChoiceIsSavedAtOnceAndANewRunStartsWithIt) {
  GameMode* first = nullptr;
  BuildScene([&](Engine& e, Scene&) { first = &e.CreateObject("mode").AddComponent<GameMode>(); });
  ASSERT_TRUE(first->Audio);  // the scene's first value
  // Creating the mode object stores nothing; the key appears once a choice is made.
  EXPECT_FALSE(engine::Prefs::HasKey(engine(), "Audio"));
  first->AudioOff();
  const auto file = engine::Folders::PersistentData(engine()) / engine::Prefs::kFileName;
  // Reads the file itself, because asking Prefs would also succeed for a value held only in
  // memory.
  const auto saved = engine::AtomicFile::Read(file);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_NE(std::string(saved->begin(), saved->end()).find("\"Audio\": 0"), std::string::npos);

  // The next run: no mode object survives, so the stored choice wins over the scene's value.
  engine().Destroy(first->gameObject());
  // The old object has to be gone before the next load. Otherwise the new one could take the sound
  // from it, as in the test above, and the stored key would go untested.
  RunFrames(1);
  GameMode* next = nullptr;
  GameObject* on = nullptr;
  GameObject* off = nullptr;
  engine().LoadSceneNow("next run", [&](Engine& e, Scene&) {
    on = &e.CreateObject("audioOn");
    off = &e.CreateObject("audioOff");
    next = &e.CreateObject("mode").AddComponent<GameMode>();
    next->audioOn = on;
    next->audioOff = off;
  });
  RunFrames(1);
  EXPECT_FALSE(next->Audio);
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  EXPECT_EQ(engine::AudioListener::volume(engine()), 0.0f);
  next->AudioOn();
  EXPECT_EQ(engine::Prefs::GetInt(engine(), "Audio"), 1);
}

}  // namespace
