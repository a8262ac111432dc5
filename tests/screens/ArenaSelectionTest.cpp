#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiBuilder.h"
#include "match/GameData.h"
#include "match/GameMode.h"
#include "match/PrefsData.h"
#include "screens/ArenaSelectionScreen.h"
#include "screens/ArenaSelectionSlotUI.h"
#include "tests/game/GameFixture.h"
#include "tests/toolkit/carousel/CarouselFixture.h"

namespace {

using engine::Vec2;

// The carousel on the game's services. Two scenes are in the build list: 0 makes the persistent
// mode object, 1 is an empty game scene, so loads can be seen.
class GameCarouselFixture : public carouseltest::CarouselParts<gametest::GameFixture> {
 protected:
  GameCarouselFixture() {
    engine().buildList().Add("Menu", [](engine::Engine& e, engine::Scene&) {
      e.CreateObject("GameMode").AddComponent<GameMode>();
    });
    engine().buildList().Add("Game", [](engine::Engine&, engine::Scene&) {});
    engine().LoadSceneNow(GameMode::kMainMenuScene);
  }

  bool GameSceneLoaded() const {
    const engine::Scene* scene = engine_->activeScene();
    return scene && scene->buildIndex() == GameMode::kGameScene;
  }
};

// The arena panel as a scene would have it: hidden until shown, its carousel's cards carrying
// a play button and a lock marker. The shipped catalogue has three arenas; tests add or drop.
class ArenaSelectionTest : public GameCarouselFixture {
 protected:
  void BuildPanel() {
    BuildScene([&](engine::Engine& e, engine::Scene&) {
      canvas = &engine::UiBuilder::CreateCanvas(e);
      engine::Image& backdrop =
          engine::UiBuilder::CreatePanel(canvas->transform(), "Arenas", engine::Color::Black());
      panel = &backdrop.gameObject();
      panel->SetActive(false);
      screen = &panel->AddComponent<ArenaSelectionScreen>();
      MakeCarousel<ArenaSelectionSlotUI>(panel->transform());
      screen->arenaCarousel = manager;
      auto& slot = static_cast<ArenaSelectionSlotUI&>(*manager->elementTemplate);
      engine::Transform& face = slot.transform();
      engine::Button& play =
          engine::UiBuilder::CreateButton(face, "Play", "PLAY", {0, -60}, {120, 60});
      play.onClickCalls.push_back(engine::PersistentCall::To(slot, "OnPlayPressed"));
      engine::Image& lock = engine::UiBuilder::CreateImage(face, "Lock", {0, 20}, {60, 60});
      slot.lockObject = &lock.gameObject();
    });
  }

  static std::vector<ArenaData>& Arenas() { return GameData::Instance()->gameArenas; }

  ArenaSelectionSlotUI& Card(int i) const {
    return static_cast<ArenaSelectionSlotUI&>(*manager->elements()[static_cast<size_t>(i)]);
  }
  // Screen centre of card i's play button where it is drawn now.
  Vec2 PlayButtonOf(int i) const {
    auto* play =
        Card(i).transform().Find("Play")->gameObject().GetComponent<engine::RectTransform>();
    const auto corners = play->GetScreenCorners();
    return (corners[0] + corners[2]) * 0.5f;
  }

  ArenaSelectionScreen* screen = nullptr;
  engine::GameObject* panel = nullptr;
};

TEST_F(ArenaSelectionTest, ShowingThePanelMakesACardPerArenaWithTheLastPlayedOneSelected) {
  ArenaData fourth = Arenas()[0];
  fourth.name = "Harbour";
  Arenas().push_back(fourth);
  PrefsData::SetLastPlayedArena(2);
  BuildPanel();
  panel->SetActive(true);
  ASSERT_EQ(manager->elements().size(), 4u);
  EXPECT_EQ(manager->indexSelect, 2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Card(i).nameLabel->text, Arenas()[static_cast<size_t>(i)].name) << i;
    EXPECT_EQ(Card(i).arena().name, Arenas()[static_cast<size_t>(i)].name) << i;
    // Every arena is open: no lock marker anywhere.
    EXPECT_FALSE(Card(i).lockObject->activeSelf()) << i;
    EXPECT_FALSE(Card(i).IsLocked());
  }
  Settle();
  EXPECT_NEAR(manager->leftPosition(), kCentre - kSlot * 2, 1e-3);  // the third card centred
  EXPECT_EQ(log().Count(engine::LogLevel::Exception), 0);
}

TEST_F(ArenaSelectionTest, TheTapThatOpensThePanelKeepsTheLastPlayedArenaSelected) {
  PrefsData::SetLastPlayedArena(2);
  BuildPanel();
  // The panel shows on the release of a press made before it was there, over the strip.
  input().PressPointer({kCentre, kBandY});
  RunFrames(1);
  panel->SetActive(true);
  input().ReleasePointer();
  RunFrames(1);
  EXPECT_EQ(manager->indexSelect, 2);
  Settle();
  EXPECT_NEAR(manager->leftPosition(), kCentre - kSlot * 2, 1e-3);
}

TEST_F(ArenaSelectionTest, ReopeningRebuildsFromTheCatalogueReusingTheCards) {
  BuildPanel();
  panel->SetActive(true);
  const DIvade::UI::Carousel::CarouselElement* first = manager->elements()[0].Get();
  panel->SetActive(false);
  Arenas()[0].name = "Renamed";
  panel->SetActive(true);
  EXPECT_EQ(manager->elements()[0].Get(), first);
  EXPECT_EQ(Card(0).nameLabel->text, "Renamed");
}

TEST_F(ArenaSelectionTest, ThePlayButtonStartsItsOwnCardsArenaWhicheverCardIsCentred) {
  ArenaData fourth = Arenas()[0];
  Arenas().push_back(fourth);
  PrefsData::SetLastPlayedArena(1);
  BuildPanel();
  panel->SetActive(true);
  Settle();
  ASSERT_EQ(manager->CalculateSelect(), 1);
  const Vec2 play = PlayButtonOf(3);
  input().PressPointer(play);
  RunFrames(1);
  input().ReleasePointer();
  RunFrames(1);
  EXPECT_TRUE(GameSceneLoaded());
  EXPECT_EQ(GameMode::Instance()->arenaIndex, 3);
}

TEST_F(ArenaSelectionTest, APlayButtonDraggedAlongWithTheStripDoesNotStartTheMatch) {
  BuildPanel();
  panel->SetActive(true);
  Settle();
  // The button moves with the strip, so the finger is lifted over it again.
  const Vec2 play = PlayButtonOf(1);
  Drag(play, play - Vec2{100, 0});
  EXPECT_FALSE(GameSceneLoaded());
  EXPECT_EQ(manager->indexSelect, 1);
}

TEST_F(ArenaSelectionTest, ACatalogueOfOneArenaStartsTheGameAsSoonAsThePanelShows) {
  Arenas().resize(1);
  GameMode::Instance()->arenaIndex = 5;
  BuildPanel();
  RunFrames(2);
  EXPECT_FALSE(GameSceneLoaded());  // hidden: nothing happens yet
  panel->SetActive(true);
  RunFrames(1);
  EXPECT_TRUE(GameSceneLoaded());
  EXPECT_EQ(GameMode::Instance()->arenaIndex, 0);
}

TEST_F(ArenaSelectionTest, ALastPlayedArenaBeyondTheCatalogueGlidesPastAndSettlesOnTheLast) {
  PrefsData::SetLastPlayedArena(7);
  BuildPanel();
  panel->SetActive(true);
  Settle();
  EXPECT_LT(manager->leftPosition(), kCentre - kSlot * 2);
  input().PressPointer({kCentre, 200});  // anywhere: every release settles the selection
  RunFrames(1);
  input().ReleasePointer();
  RunFrames(1);
  EXPECT_EQ(manager->indexSelect, 2);
  Settle();
  EXPECT_NEAR(manager->leftPosition(), kCentre - kSlot * 2, 1e-3);
}

}  // namespace
