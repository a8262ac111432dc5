// The ONLINE panel on a headless menu, with a lobby that only notes what it is asked: the
// pages, and the code entry from keys, the keypad and the clipboard.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "match/GameMode.h"
#include "scenes/BuildList.h"
#include "scenes/OnlineMenu.h"
#include "tests/game/GameFixture.h"
#include "tests/scenes/NotingLobby.h"
#include "tests/scenes/UiClicks.h"

namespace {

using engine::Key;
using gametest::NotingLobby;

// Drives the menu as a player would, by keys and clicks, and reads back the texts it shows. A test
// calls OpenMenu first, since the other helpers look things up under MainMenu in the loaded scene.
class OnlineMenuTest : public gametest::GameFixture {
 protected:
  // The lobby is added before the scene is loaded, so it is already there when the menu comes up.
  // With false, lobby stays null and the test must not use it.
  void OpenMenu(bool withLobby = true) {
    if (withLobby) lobby = &engine().AddSystem<NotingLobby>();
    RegisterScenes(engine());
    engine().LoadSceneNow(GameMode::kMainMenuScene);
    RunFrames(1);
    menu = engine().Find("MainMenu")->GetComponent<OnlineMenu>();
  }
  engine::Input& input() { return *engine().GetSystem<engine::Input>(); }
  void Click(const std::string& path) { gametest::Click(engine(), "MainMenu", path); }
  // A frame runs while the key is down and another after it is up, so the same key twice, as in
  // "zz", makes two separate presses. Ctrl goes down before the key and is let go after it, so it
  // is held for the whole press.
  void Key(engine::Key key, bool control = false) {
    if (control) input().KeyDown(Key::LeftControl);
    input().KeyDown(key);
    RunFrames(1);
    input().KeyUp(key);
    if (control) input().KeyUp(Key::LeftControl);
    RunFrames(1);
  }
  // Types `text` on the keyboard: letters and digits by their keys, '<' as Backspace.
  void Type(const std::string& text) {
    // Takes only letters, digits and '<': other characters would fall into the letter branch and
    // give a key outside A to Z.
    for (char c : text) {
      if (c == '<') {
        Key(Key::Backspace);
      } else if (c >= '0' && c <= '9') {
        // The cast says engine::Key because plain Key names the method here; in front of :: only
        // types and namespaces are looked up, so Key::Alpha0 still finds the enum. '7' becomes
        // Alpha0 + 7.
        Key(static_cast<engine::Key>(static_cast<int>(Key::Alpha0) + (c - '0')));
      } else {
        // toupper is undefined for negative values, hence the cast to unsigned char. 'k' becomes
        // 'K', which is A + 10.
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        Key(static_cast<engine::Key>(static_cast<int>(Key::A) + (upper - 'A')));
      }
    }
  }
  bool PageShows(const std::string& page) {
    engine::GameObject* object = gametest::UiObject(engine(), "MainMenu", "OnlinePanel/" + page);
    // A page that does not exist counts as not shown, and so does one whose parent is inactive.
    return object && object->activeInHierarchy();
  }
  std::string Text(const std::string& path) {
    engine::GameObject* object = gametest::UiObject(engine(), "MainMenu", "OnlinePanel/" + path);
    // The marker makes a wrong path fail the comparison with a readable text instead of following
    // a null pointer.
    return object ? object->GetComponent<engine::Text>()->text : "<missing>";
  }
  std::string Slots() {
    std::string shown;
    for (int i = 1; i <= 8; ++i) {
      // Slots are numbered from 1. Empty ones become '_', so a code of two symbols reads
      // "K7______".
      const std::string symbol = Text("JoinCode/Slot" + std::to_string(i) + "/Symbol");
      shown += symbol.empty() ? "_" : symbol;
    }
    return shown;
  }
  void ToCodePage() {
    Click("Online");
    Click("OnlinePanel/Choice/Join");
    ASSERT_TRUE(PageShows("JoinCode"));
  }

  NotingLobby* lobby = nullptr;
  OnlineMenu* menu = nullptr;
};

TEST_F(OnlineMenuTest, TheCodeIsTypedTappedPastedAndCorrected) {
  OpenMenu();
  struct Step {
    const char* keys;       // typed (see Type); "" for none
    const char* taps;       // keypad keys tapped, '<' for DELETE, '^' for PASTE
    const char* clipboard;  // pasted with Ctrl+V when set
    bool quick = false;     // V down and up again in the frame Ctrl is let go
  };
  // Within a step the keys go first, then the taps, then the paste, so mixed orders need several
  // steps. The backspace case goes K7Q, K7, K7M, K7, K7QM2XR and ends as K7QM2XRP.
  const struct {
    const char* what;
    std::vector<Step> steps;
    const char* shown;   // the eight boxes, '_' empty
    const char* status;  // the status line, "" when none
  } cases[] = {
      {"typed in lower case", {{"k7qm2xrp", "", nullptr}}, "K7QM2XRP", ""},
      {"tapped on the keypad", {{"", "K7QM2XRP", nullptr}}, "K7QM2XRP", ""},
      {"typed and tapped, with a backspace of each",
       {{"k7q", "", nullptr}, {"<", "M<", nullptr}, {"", "QM2XR", nullptr}, {"p", "", nullptr}},
       "K7QM2XRP",
       ""},
      {"letters the codes never use are refused",
       {{"k7o", "", nullptr}},
       "K7______",
       "Codes have no 0, 1, I, L or O."},
      {"nothing past eight symbols", {{"k7qm2xrpzz", "", nullptr}}, "K7QM2XRP", ""},
      {"pasted with a dash, spaces and lower case", {{"", "", " k7qm - 2xrp\n"}}, "K7QM2XRP", ""},
      {"pasted inside a message", {{"", "", "Room: K7QM-2XRP!"}}, "K7QM2XRP", ""},
      {"pasted in two words", {{"", "", "join k7qm 2xrp please"}}, "K7QM2XRP", ""},
      {"a quick Ctrl+V, Ctrl let go with the V", {{"", "", "K7QM-2XRP", true}}, "K7QM2XRP", ""},
      {"a paste over what was typed replaces it", {{"zz", "", "K7QM-2XRP"}}, "K7QM2XRP", ""},
      {"a paste too long is refused, the typed code stays",
       {{"zz", "", "K7QM-2XRPZ"}},
       "ZZ______",
       "The pasted text is not a room code (eight symbols, like K7QM-2XRP)."},
      {"a paste of two codes is refused",
       {{"", "", "K7QM2XRP or ZZZZ2222"}},
       "________",
       "The pasted text is not a room code (eight symbols, like K7QM-2XRP)."},
      {"PASTE on the keypad pastes", {{"", "^", nullptr}}, "ABCD2345", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    while (menu->open()) Key(Key::Escape);
    // The cases share one menu, so each closes the panel, opens the code page afresh and deletes
    // any symbols left in the entry.
    ToCodePage();
    while (!menu->entry().symbols().empty()) Key(Key::Backspace);
    // Set again for each case, because a pasting step leaves its own text behind. The '^' case
    // reads this one and expects ABCD2345.
    lobby->clipboard = "abcd-2345";
    for (const Step& step : c.steps) {
      Type(step.keys);
      for (const char* t = step.taps; *t; ++t) {
        // 'K' clicks KeyK and '7' clicks Key7, while '<' and '^' go to the two named keys.
        const std::string key = *t == '<'   ? "Delete"
                                : *t == '^' ? "Paste"
                                            : std::string("Key") + *t;
        Click("OnlinePanel/JoinCode/" + key);
      }
      if (step.clipboard) {
        lobby->clipboard = step.clipboard;
        if (step.quick) {
          // Ctrl gets a frame of its own, then V goes down and up and Ctrl is let go with no frame
          // between. When the next frame runs no key is held any more, yet the press must count as
          // a paste and not as a typed V.
          input().KeyDown(Key::LeftControl);
          RunFrames(1);
          input().KeyDown(Key::V);
          input().KeyUp(Key::V);
          input().KeyUp(Key::LeftControl);
          RunFrames(2);
        } else {
          Key(Key::V, true);
        }
      }
    }
    EXPECT_EQ(Slots(), c.shown);
    EXPECT_EQ(Text("JoinCode/Status"), c.status);
    // JOIN must be enabled exactly when all eight boxes are filled: "K7QM2XRP" expects it on,
    // "ZZ______" off.
    const bool whole = std::string(c.shown).find('_') == std::string::npos;
    EXPECT_EQ(engine()
                  .Find("MainMenu")
                  ->transform()
                  .Find("OnlinePanel/JoinCode/JoinRoom")
                  ->gameObject()
                  .GetComponent<engine::Button>()
                  ->interactable,
              whole);
  }
  EXPECT_TRUE(lobby->joined.empty()) << "nothing was sent while the code was entered";
}

TEST_F(OnlineMenuTest, JoiningSendsTheCodeAndARefusalLetsThePlayerPutItRight) {
  OpenMenu();
  ToCodePage();
  // A whole code with a wrong last symbol, so that Return sends it and one symbol is left to
  // correct.
  Type("k7qm2xrq");
  Key(Key::Return);
  ASSERT_EQ(lobby->joined, std::vector<std::string>{"K7QM2XRQ"});
  EXPECT_EQ(Text("JoinCode/Status"), "Joining room K7QM-2XRQ\u2026");
  // Join left the lobby in Connecting, and in that state the Backspace must change nothing.
  Type("<");
  EXPECT_EQ(Slots(), "K7QM2XRQ") << "the code stays as sent while the relay answers";

  lobby->Set(OnlineLobby::State::Failed, "",
             "No room has that code. Check it with the other player.");
  RunFrames(1);
  EXPECT_EQ(Text("JoinCode/Status"), "No room has that code. Check it with the other player.");
  // After the refusal the entry can be edited again: '<' takes off the Q and p fills the eighth
  // box.
  Type("<p");
  EXPECT_EQ(Slots(), "K7QM2XRP");
  EXPECT_EQ(Text("JoinCode/Status"), "") << "putting it right clears the refusal";
  Click("OnlinePanel/JoinCode/JoinRoom");
  // joined now holds both attempts, so only the last one is compared.
  EXPECT_EQ(lobby->joined.back(), "K7QM2XRP");
  lobby->Set(OnlineLobby::State::RelayLost);
  RunFrames(1);
  EXPECT_EQ(Text("JoinCode/Status"), "The relay is not answering, trying again\u2026");
  lobby->Set(OnlineLobby::State::Starting);
  RunFrames(1);
  EXPECT_EQ(Text("JoinCode/Status"), "You are in! Starting\u2026");

  // Esc gives the attempt up (the lobby leaves the room), then goes back a page, then closes
  // the panel, and only then would it quit.
  const int cancels = lobby->cancels;
  Key(Key::Escape);
  // Compared with the count taken just before, so cancels made earlier in the test do not matter.
  EXPECT_GT(lobby->cancels, cancels);
  EXPECT_TRUE(PageShows("JoinCode"));
  Key(Key::Escape);
  EXPECT_TRUE(PageShows("Choice"));
  Key(Key::Escape);
  EXPECT_FALSE(menu->open());
  EXPECT_FALSE(engine().quitRequested());
}

TEST_F(OnlineMenuTest, TheHostPicksASideAndSeesItsCodeAndWhatTheRelaySays) {
  OpenMenu();
  Key(Key::Alpha3);  // the menu's key for online play
  ASSERT_TRUE(PageShows("Choice"));
  EXPECT_EQ(Text("Relay"), "relay 127.0.0.1:7777");
  Key(Key::H);
  ASSERT_TRUE(PageShows("Side"));
  Click("OnlinePanel/Side/Toe");
  // The lobby is asked for the side in lower case, and Host puts it in Connecting, which gives the
  // status checked below.
  ASSERT_EQ(lobby->hosted, std::vector<std::string>{"toe"});
  EXPECT_EQ(Text("Room/Side"), "You play the toe.");
  EXPECT_EQ(Text("Room/Status"), "Opening a room on the relay\u2026");
  lobby->Set(OnlineLobby::State::Waiting, "K7QM2XRP");
  RunFrames(1);
  EXPECT_EQ(Text("Room/CodeCard/Code"), "K7QM-2XRP");
  EXPECT_EQ(Text("Room/Status"), "Waiting for the other player\u2026");
  // A code of the widest symbols still fits its card, in smaller type.
  auto* code = gametest::UiObject(engine(), "MainMenu", "OnlinePanel/Room/CodeCard/Code")
                   ->GetComponent<engine::Text>();
  // Measured with an ordinary code on the card. The wide code must shrink the type, and the
  // ordinary one must bring this size back, so a shrunken size may not stick.
  const int usual = code->fontSize;
  lobby->Set(OnlineLobby::State::Waiting, "WMWMWMWM");
  RunFrames(1);
  EXPECT_EQ(code->text, "WMWM-WMWM");
  EXPECT_LT(code->fontSize, usual);
  EXPECT_LE(code->preferredWidth(), 1000.0f) << "the card is 1000 wide";
  lobby->Set(OnlineLobby::State::Waiting, "K7QM2XRP");
  RunFrames(1);
  EXPECT_EQ(code->fontSize, usual);
  Click("OnlinePanel/Room/Copy");
  EXPECT_EQ(lobby->copied, "K7QM-2XRP") << "as shown, for a message to the other player";
  // The code is passed again because Set would otherwise empty it.
  lobby->Set(OnlineLobby::State::RelayLost, "K7QM2XRP");
  RunFrames(1);
  EXPECT_EQ(Text("Room/Status"), "The relay is not answering, trying again\u2026");
  lobby->Set(OnlineLobby::State::Failed, "", "Cannot reach the relay: Connection refused");
  RunFrames(1);
  EXPECT_EQ(Text("Room/Status"), "Cannot reach the relay: Connection refused");
  Click("OnlinePanel/Room/Back");
  EXPECT_TRUE(PageShows("Choice"));
  // Nothing in this test sets Idle, so the state shows that BACK called Cancel on the lobby.
  EXPECT_EQ(lobby->state(), OnlineLobby::State::Idle);
}

TEST_F(OnlineMenuTest, WithoutALobbyThePanelSaysThereIsNoOnlinePlay) {
  OpenMenu(false);
  Click("Online");
  // With no lobby there is nothing to choose, so ONLINE leads straight to the Room page, and BACK
  // from there closes the panel instead of showing Choice.
  EXPECT_TRUE(PageShows("Room"));
  EXPECT_EQ(Text("Room/Status"), "Online play is not in this version of the game.");
  Click("OnlinePanel/Room/Back");
  EXPECT_FALSE(menu->open());
}

}  // namespace
