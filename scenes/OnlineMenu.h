#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "scenes/RoomCodeEntry.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class OnlineLobby;

// The main menu's ONLINE panel, over the menu: HOST or JOIN; the host picks its side, then shows
// the room's code big while it waits for the other player; the guest enters the code (typed,
// tapped on the keypad of the code's own symbols, or pasted) and joins. What the relay says
// (a wrong code, a full room, another version) shows on the page it concerns, and the player
// can try again. The program's OnlineLobby does the talking and takes both players to the match.
//
// Keys while it shows: Esc goes back a page; on the first page H hosts and J joins; on the side
// page F, T and E pick; on the code page the code's symbols, Backspace, Ctrl+V and Enter.
class OnlineMenu : public engine::Component {
 public:
  engine::Ref<engine::GameObject> panel;   // the whole panel, backdrop and all
  engine::Ref<engine::GameObject> choice;  // HOST or JOIN
  engine::Ref<engine::GameObject> side;    // the host's side
  engine::Ref<engine::GameObject> room;    // the host's code, waiting
  engine::Ref<engine::GameObject> join;    // the guest's code entry
  engine::Ref<engine::Text> roomCode;
  engine::Ref<engine::Text> roomStatus;
  engine::Ref<engine::Text> roomSide;
  engine::Ref<engine::Text> joinStatus;
  engine::Ref<engine::Text> relayLine;
  std::vector<engine::Ref<engine::Text>> slots;  // the code's symbols as entered, one each
  std::vector<engine::Ref<engine::Button>> keypad;
  engine::Ref<engine::Button> joinButton;

  bool open() const { return panel && panel->activeSelf(); }
  const RoomCodeEntry& entry() const { return entry_; }

  void Open();
  // A page back; from the first page, the panel closes. Leaves a room asked for.
  void Back();
  void ShowHost();
  void ShowJoin();
  void HostFinger() { Host("finger"); }
  void HostToe() { Host("toe"); }
  void HostEither() { Host("either"); }
  // Puts the room's code on the clipboard, for a message to the other player.
  void CopyCode();
  void Type(const std::string& symbol);
  void Delete();
  void Paste();
  void JoinRoom();

  void Fields(engine::FieldVisitor& v) override;
  void Operations(engine::OperationTable& ops) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Show(engine::GameObject* page);
  void Host(const std::string& side);
  void Keys();
  void ShowState();
  // The host's room: its code as big as the card lets it, the side and how the room stands.
  void ShowRoomState(OnlineLobby& online);
  // The guest's join as it goes; a refusal leaves the code to be put right.
  void ShowJoinState(OnlineLobby& online);
  void ShowEntry();
  void SetJoinStatus(std::string text, bool problem);
  OnlineLobby* lobby() const;

  RoomCodeEntry entry_;
  bool joining_ = false;  // the code went to the relay, no answer yet
};

// The ONLINE panel on the main menu's canvas `root`, with its OnlineMenu on `host` (the canvas's
// object, so the menu's keys can find it).
OnlineMenu& BuildOnlinePanel(engine::Transform& root, engine::GameObject& host);
