/*
 * Plays the game through its panels, from the menu to game over and back, mostly by clicks and key
 * presses, and checks screens, texts, sounds and stored preferences. OpenMenu starts at the main
 * menu; once a click has loaded the game scene, EnterGameScene must run before a test uses match,
 * finger, foot or ui. Waits go through RunUntil with a time limit, so a screen that never comes
 * fails the test. Recording services stand in for adverts, sharing and links, and the tests read
 * back what reached them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/RecordingAdverts.h"
#include "engine/platform/RecordingSharing.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "match/ArenaManager.h"
#include "match/FingerPlayerAI.h"
#include "match/FootPlayerAI.h"
#include "match/FootPlayerInputController.h"
#include "match/GameData.h"
#include "match/PrefsData.h"
#include "scenes/NoticeBanner.h"
#include "tests/match/MatchFixture.h"
#include "tests/scenes/UiClicks.h"
#include "toolkit/carousel/CarouselManager.h"

namespace {

using gametest::Click;
using gametest::UiObject;

// The whole game driven as a player drives it: clicks on the menu's and panels' controls.
class GameFlowTest : public gametest::MatchFixture {
 protected:
  // Leaves the fixture's match pointers alone, as the menu has no match; EnterGameScene sets them.
  void OpenMenu() {
    RegisterScenes(engine());
    engine().LoadSceneNow(GameMode::kMainMenuScene);
    RunFrames(1);
  }

  // After a scene load from a click: the game scene's managers, fresh.
  void EnterGameScene() {
    ASSERT_TRUE(RunUntil([&] { return GamePlayController::Instance() != nullptr; }, 1));
    // Each load of the game scene builds new objects, so pointers from the scene before must not
    // be used again.
    match = GamePlayController::Instance();
    finger = match->fingerPlayerController.Get();
    foot = match->footPlayerController.Get();
    ui = UIManager::Instance();
  }

  std::string TextAt(std::string_view path) {
    engine::GameObject* object = UiObject(engine(), "Canvas", path);
    auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "<none>";
  }

  // Looks at the parents too: an active object under a hidden panel counts as inactive.
  bool ActiveAt(std::string_view path) {
    engine::GameObject* object = UiObject(engine(), "Canvas", path);
    return object && object->activeInHierarchy();
  }

  // Counts over everything the backend has recorded, not only the latest match. The cast requires
  // the engine to run with the headless backend.
  int GameOverSounds() {
    auto& backend =
        static_cast<engine::HeadlessAudioBackend&>(engine().GetSystem<engine::Audio>()->backend());
    return static_cast<int>(std::count_if(backend.plays().begin(), backend.plays().end(),
                                          [](const auto& p) { return p.clip == "game_over"; }));
  }
};

TEST_F(GameFlowTest, AgainstTheComputerFromMenuToGameOverThenRestartAndHome) {
  // Set before the game scene loads. Three seconds show as "0:03" on the timer and let the match
  // end well within the 30 second wait.
  GameConstants::Instance()->gameTime = 3;
  // The services take ownership; the returned reference is what the test reads the record from.
  auto& adverts = engine().GetSystem<engine::PlatformServices>()->Set(
      std::make_unique<engine::RecordingAdverts>());
  OpenMenu();
  Click(engine(), "MainMenu", "PlayerVsAi");
  EnterGameScene();
  ASSERT_TRUE(GameMode::Instance()->vsAI);

  // The ready overlay, then the side choice.
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
  Click(engine(), "Canvas", "CharacterSelect/Finger");
  EXPECT_TRUE(match->FingerSelected);
  // The side not chosen goes to the computer: with the finger taken, only the foot's AI runs.
  EXPECT_TRUE(foot->GetComponent<FootPlayerAI>()->enabled());
  EXPECT_FALSE(finger->GetComponent<FingerPlayerAI>()->enabled());
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::game); }, 6));  // behind the countdown
  EXPECT_EQ(TextAt("ScoreBoard/Timer"), "0:03");
  EXPECT_TRUE(ActiveAt("ScoreBoard"));

  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::gameOver); }, 30));
  const int fingerScore = match->FingerPlayerScore();
  const int footScore = match->FootPlayerScore();
  EXPECT_EQ(TextAt("GameOver/FingerScore"), std::to_string(fingerScore));
  EXPECT_EQ(TextAt("GameOver/FootScore"), std::to_string(footScore));
  // The computer's play decides the score, so the expected panel is worked out from it: 2 to 1 for
  // the finger means FingerWin, 1 to 1 means Draw.
  const char* result = fingerScore > footScore   ? "GameOver/FingerWin/VideoPanel"
                       : footScore > fingerScore ? "GameOver/ToeWin/VideoPanel"
                                                 : "GameOver/Draw/VideoPanel";
  EXPECT_TRUE(ActiveAt(result));
  EXPECT_EQ(GameOverSounds(), 1);
  EXPECT_EQ(adverts.queries().size(), 1u);

  // Play again: the game scene afresh, waiting for a side again.
  Click(engine(), "Canvas", "GameOver/Restart");
  EnterGameScene();
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
  EXPECT_EQ(match->FingerPlayerScore(), 0);

  // The waiting panel's way to the tuning panel, and back.
  Click(engine(), "Canvas", "CharacterSelect/Tuning");
  EXPECT_TRUE(Shown(UIScreen::home));
  Click(engine(), "Canvas", "Home/Back");
  EXPECT_TRUE(Shown(UIScreen::CharacterSelect));

  // A second match through the home panel's play button, then home from game over.
  Click(engine(), "Canvas", "CharacterSelect/Tuning");
  Click(engine(), "Canvas", "Home/Play");
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::gameOver); }, 30));
  Click(engine(), "Canvas", "GameOver/Home");
  RunFrames(1);
  // The objects present tell which scene is loaded: the menu's root is there and the match
  // controller is gone.
  EXPECT_NE(engine().Find("MainMenu"), nullptr);
  EXPECT_EQ(engine().Find("GamePlayController"), nullptr);
}

TEST_F(GameFlowTest, TheMenuAndTheGameOverPanelShareAndRate) {
  GameConstants::Instance()->gameTime = 3;
  auto* services = engine().GetSystem<engine::PlatformServices>();
  auto& sharing = services->Set(std::make_unique<engine::RecordingSharing>());
  auto& opener = services->Set(std::make_unique<engine::RecordingUrlOpener>());
  // Read from the configuration, so the test holds for whatever page is set there.
  const std::string store = services->config().storePageUrl;
  OpenMenu();
  Click(engine(), "MainMenu", "Share");
  RunFrames(1);  // the share goes out after the press's frame
  EXPECT_EQ(sharing.shares().size(), 1u);
  // Said on the scene's own notice, in large type clear of the buttons.
  auto* banner = engine().FindObjectOfType<NoticeBanner>();
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->showing());
  EXPECT_EQ(banner->label->text, "Copied to the clipboard");
  Click(engine(), "MainMenu", "Rate");
  // Comparing whole lists checks the number of openings as well as the address.
  EXPECT_EQ(opener.opened(), std::vector<std::string>{store});

  Click(engine(), "MainMenu", "PlayerVsAi");
  EnterGameScene();
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
  Click(engine(), "Canvas", "CharacterSelect/Finger");
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::gameOver); }, 30));
  Click(engine(), "Canvas", "GameOver/Share");
  RunFrames(1);
  // The record runs on across the scene load: one share from the menu and one from here.
  EXPECT_EQ(sharing.shares().size(), 2u);
  Click(engine(), "Canvas", "GameOver/Rate");
  EXPECT_EQ(opener.opened(), (std::vector<std::string>{store, store}));
  EXPECT_TRUE(Shown(UIScreen::gameOver)) << "neither press leaves the panel";
}

TEST_F(GameFlowTest, TwoPlayersStartOnceBothHaveTapped) {
  OpenMenu();
  Click(engine(), "MainMenu", "PlayerVsPlayer");
  EnterGameScene();
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::TapHere); }, 5));
  // A tap beside the buttons only leaves a spark.
  const auto sparks = [&] {
    int n = 0;
    engine::Transform& panel = UiObject(engine(), "Canvas", "TapHere")->transform();
    for (int i = 0; i < panel.childCount(); ++i) {
      engine::GameObject& child = panel.GetChild(i)->gameObject();
      n += child.name.starts_with("SplashMark") && child.activeSelf() ? 1 : 0;
    }
    return n;
  };
  Click(engine(), "Canvas", "TapHere/Backdrop");
  EXPECT_EQ(sparks(), 1);
  EXPECT_TRUE(Shown(UIScreen::TapHere));
  Click(engine(), "Canvas", "TapHere/ToeTap");
  EXPECT_EQ(TextAt("TapHere/ToeTap/Text"), "READY!");
  // Still the one spark from the backdrop: a tap on a button adds none.
  EXPECT_EQ(sparks(), 1);
  // The same player tapping again does not stand in for the other.
  Click(engine(), "Canvas", "TapHere/ToeTap");
  EXPECT_TRUE(Shown(UIScreen::TapHere));
  Click(engine(), "Canvas", "TapHere/FingerTap");
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::game); }, 6));
  // With two people playing, neither side may be left to the computer.
  EXPECT_FALSE(finger->GetComponent<FingerPlayerAI>()->enabled());
  EXPECT_FALSE(foot->GetComponent<FootPlayerAI>()->enabled());
  EXPECT_TRUE(foot->GetComponent<FootPlayerInputController>()->enabled());
}

TEST_F(GameFlowTest, TwoPlayersTapWithTheirOwnKeysToo) {
  OpenMenu();
  Click(engine(), "MainMenu", "PlayerVsPlayer");
  EnterGameScene();
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::TapHere); }, 5));
  auto* input = engine().GetSystem<engine::Input>();
  // Down and up each get a frame, so the game sees the press before the release and a repeated key
  // counts as a new press.
  const auto tap = [&](engine::Key key) {
    input->KeyDown(key);
    RunFrames(1);
    input->KeyUp(key);
    RunFrames(1);
  };
  // T readies the toe alone, whoever is not ready yet; F the finger.
  tap(engine::Key::T);
  EXPECT_EQ(TextAt("TapHere/ToeTap/Text"), "READY!");
  EXPECT_NE(TextAt("TapHere/FingerTap/Text"), "READY!");
  // A second T must not count as the finger's tap, or the match would start with one player.
  tap(engine::Key::T);
  EXPECT_TRUE(Shown(UIScreen::TapHere));
  tap(engine::Key::F);
  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::game); }, 6));
}

TEST_F(GameFlowTest, SoundSwitchSwapsItsFacesAndEscLeavesTheGame) {
  OpenMenu();
  // The face is named for what a press does: audioOff shows while the sound is on, audioOn while
  // it is off.
  ASSERT_TRUE(UiObject(engine(), "MainMenu", "Sound/audioOff")->activeSelf());
  Click(engine(), "MainMenu", "Sound/audioOff");
  EXPECT_FALSE(GameMode::Instance()->Audio);
  EXPECT_TRUE(UiObject(engine(), "MainMenu", "Sound/audioOn")->activeSelf());
  EXPECT_FALSE(UiObject(engine(), "MainMenu", "Sound/audioOff")->activeSelf());

  Click(engine(), "MainMenu", "PlayerVsAi");
  EnterGameScene();
  auto* input = engine().GetSystem<engine::Input>();
  input->KeyDown(engine::Key::Escape);
  RunFrames(1);
  // The release matters, as Escape is pressed again below and has to arrive as a new press.
  input->KeyUp(engine::Key::Escape);
  RunFrames(2);
  ASSERT_NE(engine().Find("MainMenu"), nullptr);
  // The fresh menu keeps the sound off and shows the face that turns it on.
  EXPECT_FALSE(GameMode::Instance()->Audio);
  EXPECT_TRUE(UiObject(engine(), "MainMenu", "Sound/audioOn")->activeSelf());
  input->KeyDown(engine::Key::Escape);
  RunFrames(1);
  // The same key means different things by scene: it led from the game to the menu, and on the
  // menu it asks the engine to quit.
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(GameFlowTest, TheChosenArenaFillsTheFieldAndIsPreselectedNextTime) {
  OpenMenu();
  const auto& arenas = GameData::Instance()->gameArenas;
  // An assertion, because arenas[2] is read below and needs at least three entries.
  ASSERT_GE(arenas.size(), 3u);
  // Sets the choice directly, without the carousel; the test is about what the game scene does
  // with it.
  GameMode::Instance()->arenaIndex = 2;
  GameMode::Instance()->LoadGameScene();
  RunFrames(1);
  EnterGameScene();
  RunFrames(1);
  auto* field = engine().FindObjectOfType<ArenaManager>();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->arenaBG->sprite(), arenas[2].arenaBG);
  // Shows that the two pictures differ, so a field left on the first arena could not pass the
  // check above.
  EXPECT_NE(field->arenaBG->sprite(), arenas[0].arenaBG);

  ASSERT_TRUE(RunUntil([&] { return Shown(UIScreen::CharacterSelect); }, 5));
  Click(engine(), "Canvas", "CharacterSelect/Finger");  // play records the arena
  EXPECT_EQ(PrefsData::LastPlayedArena(), 2);
  EXPECT_FALSE(engine::Prefs::Of(engine()).dirty())
      << "the arena waits for a scene load to be saved";
  // Opened directly, since the match has begun and the character-select panel with its Tuning
  // button is gone.
  ui->ShowScreen(UIScreen::home);
  Click(engine(), "Canvas", "Home/Arenas");
  auto* carousel = engine().FindObjectOfType<DIvade::UI::Carousel::CarouselManager>();
  ASSERT_NE(carousel, nullptr);
  // The carousel has to open on the arena just played, index 2, not on the first.
  EXPECT_EQ(carousel->indexSelect, 2);
}

}  // namespace
