/*
 * Builds the arena panel on its own canvas and drives it with pointer gestures, from hidden panel
 * to started match. The fixture first loads a small menu scene that creates the GameMode object,
 * then keeps the handles of the built panel in one struct. The tests show the panel, give the
 * carousel three seconds to come to rest and then measure the cards in screen pixels. A started
 * match is recognised by the active scene's build index.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "match/GameData.h"
#include "match/GameMode.h"
#include "scenes/ArenaSelectionPanel.h"
#include "screens/ArenaSelectionScreen.h"
#include "screens/ArenaSelectionSlotUI.h"
#include "tests/game/GameFixture.h"
#include "tests/support/PointerGestures.h"
#include "toolkit/carousel/CarouselManager.h"

namespace {

using engine::Vec2;

// The panel as the game scene builds it, on a canvas scaled from the 1080 × 1920 reference.
class ArenaSelectionPanelTest : public gametest::GameFixture {
 protected:
  ArenaSelectionPanelTest() {
    // The order of these Add calls gives the build indices, so Menu comes first and Game second to
    // agree with GameMode's scene constants.
    engine().buildList().Add("Menu", [](engine::Engine& e, engine::Scene&) {
      e.CreateObject("GameMode").AddComponent<GameMode>();
    });
    engine().buildList().Add("Game", [](engine::Engine&, engine::Scene&) {});
    engine().LoadSceneNow(GameMode::kMainMenuScene);
    BuildScene([&](engine::Engine& e, engine::Scene&) {
      engine::Canvas& canvas = engine::UiBuilder::CreateCanvas(e);
      built = BuildArenaSelectionPanel(*canvas.GetComponent<engine::RectTransform>());
    });
  }

  engine::Input& input() { return *engine().GetSystem<engine::Input>(); }
  // The index must be below the number of elements, which is why the first test asserts the count
  // before using any card.
  ArenaSelectionSlotUI& Card(int i) {
    return static_cast<ArenaSelectionSlotUI&>(*built.carousel->elements()[static_cast<size_t>(i)]);
  }
  static Vec2 Centre(const engine::RectTransform& rt) {
    const auto corners = rt.GetScreenCorners();
    return (corners[0] + corners[2]) * 0.5f;
  }
  // Measured between opposite screen corners, so the carousel's scaling of a card shows up in the
  // result.
  float ScreenWidth(ArenaSelectionSlotUI& card) {
    const auto corners = card.RT().GetScreenCorners();
    return corners[2].x - corners[0].x;
  }
  Vec2 PlayOf(int i) {
    return Centre(
        *Card(i).transform().Find("Play")->gameObject().GetComponent<engine::RectTransform>());
  }
  // With two equal points this is a plain tap; with different points it is a swipe. The second
  // test uses it both ways.
  void Tap(Vec2 at, Vec2 to) { testsupport::Drag(engine(), at, to, 1, 2); }
  bool GameSceneLoaded() const {
    return engine_->activeScene() && engine_->activeScene()->buildIndex() == GameMode::kGameScene;
  }

  ArenaSelectionPanel built;
};

TEST_F(ArenaSelectionPanelTest, ShownItCarriesACardPerArenaWithTheCentreOneLargest) {
  ASSERT_NE(built.panel, nullptr);
  EXPECT_FALSE(built.panel->activeSelf());
  EXPECT_EQ(built.screen->arenaCarousel.Get(), built.carousel);
  ASSERT_NE(built.closeButton, nullptr);

  built.panel->SetActive(true);
  RunSeconds(3);
  const auto& arenas = GameData::Instance()->gameArenas;
  ASSERT_EQ(built.carousel->elements().size(), arenas.size());
  for (size_t i = 0; i < arenas.size(); ++i) {
    ArenaSelectionSlotUI& card = Card(static_cast<int>(i));
    EXPECT_EQ(card.nameLabel->text, arenas[i].name);
    ASSERT_NE(arenas[i].icon, nullptr);
    EXPECT_EQ(card.i_icon->sprite, arenas[i].icon);
    EXPECT_FALSE(card.lockObject->activeSelf());
  }
  // Card 0 centred, card 1 beside it and smaller; the centre card fits its slot.
  EXPECT_NEAR(Centre(Card(0).RT()).x, 540, 0.5f);
  EXPECT_LT(ScreenWidth(Card(1)), ScreenWidth(Card(0)));
  EXPECT_LE(ScreenWidth(Card(0)), 400);
  EXPECT_GE(ScreenWidth(Card(0)), 300);
  EXPECT_EQ(log().Count(engine::LogLevel::Exception), 0);
  EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

TEST_F(ArenaSelectionPanelTest, ASwipeCentresTheNextCardAndItsPlayButtonStartsThatArena) {
  built.panel->SetActive(true);
  RunSeconds(3);
  Tap({800, 960}, {450, 960});
  // The selection has already changed when the finger lifts, while the strip still needs the time
  // below to glide into place.
  EXPECT_EQ(built.carousel->indexSelect, 1);
  RunSeconds(3);
  EXPECT_NEAR(Centre(Card(1).RT()).x, 540, 0.5f);
  // Read only after the strip has settled, because the button moves along with its card.
  const Vec2 play = PlayOf(1);
  Tap(play, play);
  EXPECT_TRUE(GameSceneLoaded());
  EXPECT_EQ(GameMode::Instance()->arenaIndex, 1);
}

}  // namespace
