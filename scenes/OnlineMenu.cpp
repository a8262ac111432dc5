/*
 * Runs the menu's online panel, whose four pages (choice, side, room, join) show one at a time.
 * Buttons call its methods by name through Operations, keys reach the same methods through Keys,
 * and Update then reads the lobby's state each frame to write the texts. The connection itself
 * belongs to OnlineLobby; this class keeps only the typed code in entry_ and joining_, which is
 * set while an attempt to join runs and locks the entry. BuildOnlinePanel adds the component
 * before the pages, because they fill in its references and aim their buttons at it.
 */
#include "scenes/OnlineMenu.h"

#include <string_view>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "online/RoomCode.h"
#include "scenes/GameLook.h"
#include "scenes/NoticeBanner.h"
#include "scenes/OnlineLobby.h"

using engine::PersistentCall;
using engine::Vec2;
using GameLook::ButtonKind;

namespace {

constexpr const char* kNoSymbols = "Codes have no 0, 1, I, L or O.";
// The host's code on its card, in canvas units.
constexpr int kCodeFontSize = 130;
// Leaves 30 units free at each side of the 1000-unit card.
constexpr float kCodeWidth = 940;
// Six keys of 152 and five gaps of 16 make 992 units, which fits the 1080-unit page.
constexpr int kKeypadColumns = 6;
// Keys of the keypad, in canvas units: about 55 × 49 points on a phone 390 points across.
constexpr Vec2 kKey{152, 136};
constexpr float kKeyGap = 16;

// A page covers the whole 1080 × 1920 reference and is centred on its parent, so positions on it
// count from the middle of the screen.
engine::GameObject& Page(engine::Transform& parent, std::string name) {
  engine::RectTransform& page =
      engine::UiBuilder::CreateRect(parent, std::move(name), {}, {1080, 1920});
  return page.gameObject();
}

// `operation` has to be a name that OnlineMenu::Operations adds, since the button holds the name
// and not the method. `argument` is for operations that take one, such as Type.
void Call(engine::Button& button, OnlineMenu& menu, const char* operation,
          engine::OpArg argument = {}) {
  button.onClickCalls.push_back(PersistentCall::To(menu, operation, std::move(argument)));
}

}  // namespace

// Null in a program without the service, so callers check it before use.
OnlineLobby* OnlineMenu::lobby() const {
  return engine().GetSystem<OnlineLobby>();
}

void OnlineMenu::Start() {
  // A room asked for before the menu came up (from the command line): its page shows at once.
  OnlineLobby* online = lobby();
  if (!online || online->state() == OnlineLobby::State::Idle) return;
  // Open ends on the choice page, so it has to come before the page wanted here is shown.
  Open();
  if (online->hosting()) {
    Show(room.Get());
  } else {
    // The code goes into entry_ because the boxes and the "Joining room" text read it from there,
    // and so that it can be corrected after a failure. With joining_ set, the next Update fills in
    // the boxes and the status.
    entry_.Paste(online->code());
    joining_ = true;
    Show(join.Get());
  }
}

void OnlineMenu::Open() {
  if (!panel) return;
  panel->SetActive(true);
  if (relayLine) {
    const OnlineLobby* online = lobby();
    relayLine->text = online ? "relay " + online->relay() : "";
  }
  Show(choice.Get());
  // The room page is borrowed for this message. It stays as written, because ShowState returns
  // early without a lobby, and Back then closes the panel straight away.
  if (!lobby()) {
    // Nothing to talk to: say so where the choice would be.
    if (roomStatus) roomStatus->text = "Online play is not in this version of the game.";
    Show(room.Get());
    if (roomCode) roomCode->text = "";
  }
}

// Shows `page` and hides the other three; null hides all four.
void OnlineMenu::Show(engine::GameObject* page) {
  for (engine::GameObject* p : {choice.Get(), side.Get(), room.Get(), join.Get()})
    if (p) p->SetActive(p == page);
  // Nothing stays selected across pages, so Enter cannot click a button of the page just left, and
  // on the join page it is free to mean JOIN.
  if (auto* events = engine::EventSystem::current(engine())) events->SetSelected(nullptr);
}

// Goes back one step at a time. After a failed join, the first Back drops the attempt but stays
// with the code, the second returns to the choice page and the third closes the panel.
void OnlineMenu::Back() {
  if (!open()) return;
  OnlineLobby* online = lobby();
  // Read before Cancel, which makes the lobby idle and would hide that there was an attempt.
  const bool asked = online && online->state() != OnlineLobby::State::Idle;
  if (online) online->Cancel();
  if (join && join->activeSelf() && (joining_ || asked)) {
    // The attempt is given up; the code stays for another try.
    joining_ = false;
    SetJoinStatus("", false);
    ShowEntry();
  } else if (online && !(choice && choice->activeSelf())) {
    Show(choice.Get());
  } else {
    panel->SetActive(false);
  }
}

void OnlineMenu::ShowHost() {
  if (lobby()) Show(side.Get());
}

// Only the old message is cleared: entry_ is left alone, so a code typed on an earlier visit is
// still in the boxes.
void OnlineMenu::ShowJoin() {
  if (!lobby()) return;
  SetJoinStatus("", false);
  Show(join.Get());
  ShowEntry();
}

void OnlineMenu::Host(const std::string& which) {
  OnlineLobby* online = lobby();
  if (!online) return;
  online->Host(which);
  Show(room.Get());
  // Written now rather than at the next Update, so the page does not come up with an earlier
  // room's texts. It follows Show because ShowState looks at which page is active.
  ShowState();
}

void OnlineMenu::CopyCode() {
  OnlineLobby* online = lobby();
  if (!online || online->code().empty()) return;
  // Copied in the same form as the card shows it, not as the lobby's bare symbols.
  const std::string code = RoomCode::Display(online->code());
  NoticeBanner::Show(engine(), online->CopyText(code) ? "Copied: paste it to the other player."
                                                      : "The code could not be copied.");
}

void OnlineMenu::Type(const std::string& symbol) {
  // No edits during an attempt: the status text names the room from entry_, which has to stay the
  // code that was sent.
  if (joining_ || symbol.size() != 1) return;
  // A failed attempt stays in the lobby until cancelled. Editing the code ends it, so that Back
  // then leaves the page instead of first clearing the failure.
  if (lobby() && lobby()->state() == OnlineLobby::State::Failed) lobby()->Cancel();
  // A symbol refused while all eight boxes are full is passed over without a word; the message
  // about missing symbols is only for a refusal with a box still free.
  if (entry_.Add(symbol[0]))
    SetJoinStatus("", false);
  else if (!entry_.complete())
    SetJoinStatus(kNoSymbols, true);
  ShowEntry();
}

void OnlineMenu::Delete() {
  if (joining_) return;
  entry_.Backspace();
  SetJoinStatus("", false);
  ShowEntry();
}

void OnlineMenu::Paste() {
  OnlineLobby* online = lobby();
  if (joining_ || !online) return;
  const auto text = online->PastedText();
  // No text on the clipboard and an empty text get the same answer.
  if (!text || text->empty()) {
    SetJoinStatus("Nothing to paste: copy the code first.", true);
  } else if (entry_.Paste(*text)) {
    // Only a usable paste ends a failed attempt; other text changes the message and leaves the
    // lobby as it is.
    if (online->state() == OnlineLobby::State::Failed) online->Cancel();
    SetJoinStatus("", false);
  } else {
    SetJoinStatus("The pasted text is not a room code (eight symbols, like K7QM-2XRP).", true);
  }
  ShowEntry();
}

void OnlineMenu::JoinRoom() {
  OnlineLobby* online = lobby();
  if (!online || joining_) return;
  // Enter gets here without going through the JOIN button, so the button being off is not enough
  // to stop a short code.
  if (!entry_.complete()) {
    SetJoinStatus("The code has eight symbols.", true);
    return;
  }
  // Clears away what an earlier attempt left, such as a failure, before asking again.
  if (online->state() != OnlineLobby::State::Idle) online->Cancel();
  online->Join(entry_.symbols());
  // Has to be set before ShowState, which skips the join page otherwise. If the lobby has already
  // failed by then, ShowJoinState clears it again in the same call.
  joining_ = true;
  ShowState();
}

void OnlineMenu::SetJoinStatus(std::string text, bool problem) {
  if (!joinStatus) return;
  joinStatus->text = std::move(text);
  joinStatus->color = problem ? GameLook::kAccent : GameLook::kMuted;
}

// Brings the boxes and buttons in line with entry_ and joining_, and so has to follow a change to
// either. With "K7Q" entered, the first three boxes are filled, the other five are blank and JOIN
// is off.
void OnlineMenu::ShowEntry() {
  const std::string& symbols = entry_.symbols();
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i]) slots[i]->text = i < symbols.size() ? std::string(1, symbols[i]) : "";
  // The list holds DELETE and PASTE as well as the symbols, so the whole pad locks during an
  // attempt.
  for (auto& key : keypad)
    if (key) key->interactable = !joining_;
  if (joinButton) joinButton->interactable = !joining_ && entry_.complete();
}

void OnlineMenu::ShowState() {
  OnlineLobby* online = lobby();
  if (!online) return;
  if (room && room->activeSelf()) ShowRoomState(*online);
  // Only during an attempt: at other times the status line belongs to the typing messages, which
  // would be overwritten every frame.
  if (join && join->activeSelf() && joining_) ShowJoinState(*online);
}

void OnlineMenu::ShowRoomState(OnlineLobby& online) {
  using State = OnlineLobby::State;
  const State state = online.state();
  const std::string code = online.code();
  // An ellipsis stands in until the lobby knows the code.
  const std::string shown = code.empty() ? "\u2026" : RoomCode::Display(code);
  // Fitting the size measures the text again at each step down, so it is done only when the code
  // changes and not every frame.
  if (roomCode->text != shown) {
    roomCode->text = shown;
    // As big as the card lets it: wide symbols (W, M) take more room than narrow ones.
    roomCode->fontSize = kCodeFontSize;
    while (roomCode->fontSize > 48 && roomCode->preferredWidth() > kCodeWidth) --roomCode->fontSize;
  }
  // "finger" gives "You play the finger."; an empty side leaves the line blank.
  const std::string side = online.hostSide();
  roomSide->text = side.empty()       ? ""
                   : side == "either" ? "The game picks your side."
                                      : "You play the " + side + ".";
  switch (state) {
    // With a lobby, this page is shown only once a room has been asked for, so Idle reads as still
    // opening.
    case State::Idle:
    case State::Connecting:
      roomStatus->text = "Opening a room on the relay\u2026";
      break;
    case State::Waiting:
      roomStatus->text = "Waiting for the other player\u2026";
      break;
    case State::RelayLost:
      roomStatus->text = "The relay is not answering, trying again\u2026";
      break;
    case State::Starting:
      roomStatus->text = "The other player is here! Starting\u2026";
      break;
    case State::Failed:
      roomStatus->text = online.problem();
      break;
  }
  // The accent colour marks the two states in which something is wrong.
  roomStatus->color =
      state == State::Failed || state == State::RelayLost ? GameLook::kAccent : GameLook::kPaper;
}

void OnlineMenu::ShowJoinState(OnlineLobby& online) {
  using State = OnlineLobby::State;
  const State state = online.state();
  switch (state) {
    case State::Idle:
    case State::Connecting:
    // Waiting is the host's state; should a guest see it, it reads as still joining.
    case State::Waiting:
      SetJoinStatus("Joining room " + RoomCode::Display(entry_.symbols()) + "\u2026", false);
      break;
    case State::RelayLost:
      SetJoinStatus("The relay is not answering, trying again\u2026", true);
      break;
    case State::Starting:
      SetJoinStatus("You are in! Starting\u2026", false);
      break;
    // Clearing joining_ unlocks the entry and also stops ShowState from coming back here, so the
    // reason stays on screen until the player does something.
    case State::Failed:
      // The code stays, so a mistyped symbol can be put right and tried again.
      joining_ = false;
      SetJoinStatus(online.problem(), true);
      break;
  }
  // After the switch, because a failure there has just changed what may be pressed.
  ShowEntry();
}

void OnlineMenu::Keys() {
  auto* input = engine().GetSystem<engine::Input>();
  if (!input) return;
  using engine::Key;
  // Handled before the page keys. If Back closes the panel, MenuKeys no longer finds it open, and
  // the same press would reach its quit key had it not been taken.
  if (input->GetKeyDown(Key::Escape)) {
    input->TakeKeyDown(Key::Escape);  // this Esc is the panel's: the menu does not quit on it
    Back();
    return;
  }
  // One chain, so a key that changes the page is not read again by the new page in the same frame.
  // The room page has no key but Esc.
  if (choice && choice->activeSelf()) {
    if (input->GetKeyDown(Key::H)) ShowHost();
    if (input->GetKeyDown(Key::J)) ShowJoin();
  } else if (side && side->activeSelf()) {
    if (input->GetKeyDown(Key::F)) HostFinger();
    if (input->GetKeyDown(Key::T)) HostToe();
    if (input->GetKeyDown(Key::E)) HostEither();
  } else if (join && join->activeSelf()) {
    // Held, or let go in the frame V went down: in a quick Ctrl+V the V and Ctrl's release
    // can come in the same frame.
    const auto controlKey = [input](Key key) { return input->GetKey(key) || input->GetKeyUp(key); };
    const bool control = controlKey(Key::LeftControl) || controlKey(Key::RightControl);
    if (control && input->GetKeyDown(Key::V)) {
      Paste();
      return;
    }
    // With Ctrl down a letter is a shortcut and not part of the code: Ctrl+C must not enter a C.
    if (control) return;
    // Counts on the letter keys having consecutive values: two past Key::A gives 'C'. The digits
    // below work the same way.
    for (int k = static_cast<int>(Key::A); k <= static_cast<int>(Key::Z); ++k)
      if (input->GetKeyDown(static_cast<Key>(k)))
        Type(std::string(1, static_cast<char>('A' + k - static_cast<int>(Key::A))));
    // 0 and 1 are passed on too, so the player is told that codes do not have them instead of
    // seeing nothing happen.
    for (int k = static_cast<int>(Key::Alpha0); k <= static_cast<int>(Key::Alpha9); ++k)
      if (input->GetKeyDown(static_cast<Key>(k)))
        Type(std::string(1, static_cast<char>('0' + k - static_cast<int>(Key::Alpha0))));
    if (input->GetKeyDown(Key::Backspace)) Delete();
    // Enter joins, unless a control is selected: then the event system clicks that one.
    const auto* events = engine::EventSystem::current(engine());
    if (input->GetKeyDown(Key::Return) && !(events && events->selected())) JoinRoom();
  }
}

void OnlineMenu::Update() {
  if (!open()) return;
  Keys();
  // Asked again because Back, called from Keys, may just have closed the panel.
  if (open()) ShowState();
}

void OnlineMenu::Fields(engine::FieldVisitor& v) {
  v("panel", panel);
  v("choice", choice);
  v("side", side);
  v("room", room);
  v("join", join);
  v("roomCode", roomCode);
  v("roomStatus", roomStatus);
  v("roomSide", roomSide);
  v("joinStatus", joinStatus);
  v("relayLine", relayLine);
  v("slots", slots);
  v("keypad", keypad);
  v("joinButton", joinButton);
}

// Buttons find these methods by the text of the name, so renaming one means changing the Call
// lines below and the menu scene's "Open" as well. A mismatch is not caught by the compiler.
void OnlineMenu::Operations(engine::OperationTable& ops) {
  ops.Add("Open", &OnlineMenu::Open);
  ops.Add("Back", &OnlineMenu::Back);
  ops.Add("ShowHost", &OnlineMenu::ShowHost);
  ops.Add("ShowJoin", &OnlineMenu::ShowJoin);
  ops.Add("HostFinger", &OnlineMenu::HostFinger);
  ops.Add("HostToe", &OnlineMenu::HostToe);
  ops.Add("HostEither", &OnlineMenu::HostEither);
  ops.Add("CopyCode", &OnlineMenu::CopyCode);
  ops.Add("Type", &OnlineMenu::Type);
  ops.Add("Delete", &OnlineMenu::Delete);
  ops.Add("Paste", &OnlineMenu::Paste);
  ops.Add("JoinRoom", &OnlineMenu::JoinRoom);
}

namespace {

// HOST or JOIN.
void BuildChoicePage(engine::Transform& panel, OnlineMenu& menu) {
  engine::GameObject& choice = Page(panel, "Choice");
  menu.choice = &choice;
  GameLook::Label(choice.transform(), "About",
                  "One match with a friend on another device: one of you hosts a room, the other "
                  "joins it with its code.",
                  {0, 560}, {940, 130}, 40, GameLook::kMuted);
  Call(GameLook::Button(choice.transform(), "Host", "HOST", {0, 300}, {720, 190}), menu,
       "ShowHost");
  GameLook::Label(choice.transform(), "HostHint", "open a room and tell its code", {0, 170},
                  {960, 60}, 38, GameLook::kMuted);
  Call(GameLook::Button(choice.transform(), "Join", "JOIN", {0, -20}, {720, 190},
                        ButtonKind::Finger),
       menu, "ShowJoin");
  GameLook::Label(choice.transform(), "JoinHint", "enter the code you were told", {0, -150},
                  {960, 60}, 38, GameLook::kMuted);
  Call(GameLook::Button(choice.transform(), "Back", "BACK", {0, -700}, {520, 130},
                        ButtonKind::Secondary),
       menu, "Back");
  GameLook::Label(choice.transform(), "Keys", "H hosts, J joins, Esc goes back", {0, -820},
                  {960, 44}, 30, GameLook::kMuted);
}

// The host's side.
void BuildSidePage(engine::Transform& panel, OnlineMenu& menu) {
  engine::GameObject& side = Page(panel, "Side");
  menu.side = &side;
  GameLook::Label(side.transform(), "Question", "Which side do you play?", {0, 560}, {960, 80}, 54);
  struct SideButton {
    const char* name;
    const char* label;
    const char* hint;
    ButtonKind kind;
    const char* operation;
    float y;
  };
  // The buttons sit 280 units apart, at 340, 60 and -220, each with its own operation.
  for (const SideButton& b :
       {SideButton{"Finger", "FINGER", "runs below and touches the toe", ButtonKind::Finger,
                   "HostFinger", 340},
        SideButton{"Toe", "TOE", "shoots from above", ButtonKind::Toe, "HostToe", 60},
        SideButton{"Either", "EITHER", "the game picks one", ButtonKind::Primary, "HostEither",
                   -220}}) {
    Call(GameLook::Button(side.transform(), b.name, b.label, {0, b.y}, {720, 170}, b.kind), menu,
         b.operation);
    // Half the button (85) and half the hint (28) make 113, so a distance of 120 leaves 7 units
    // between them.
    GameLook::Label(side.transform(), std::string(b.name) + "Hint", b.hint, {0, b.y - 120},
                    {960, 56}, 36, GameLook::kMuted);
  }
  Call(GameLook::Button(side.transform(), "Back", "BACK", {0, -700}, {520, 130},
                        ButtonKind::Secondary),
       menu, "Back");
  GameLook::Label(side.transform(), "Keys", "F, T or E picks, Esc goes back", {0, -820}, {960, 44},
                  30, GameLook::kMuted);
}

// The host's room: the code, big, while waiting.
void BuildRoomPage(engine::Transform& panel, OnlineMenu& menu) {
  engine::GameObject& room = Page(panel, "Room");
  menu.room = &room;
  GameLook::Label(room.transform(), "Caption", "Your room code", {0, 520}, {960, 70}, 48,
                  GameLook::kMuted);
  engine::Image& card = engine::UiBuilder::CreateImage(room.transform(), "CodeCard", {0, 330},
                                                       {1000, 230}, GameLook::kCard);
  card.raycastTarget = false;
  engine::Text& code =
      GameLook::Label(card.transform(), "Code", "", {0, 0}, {1000, 230}, kCodeFontSize);
  code.fontStyle = engine::FontStyle::Bold;
  // Kept on one line whatever its width; ShowRoomState makes the type smaller until the code fits
  // the card.
  code.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  menu.roomCode = &code;
  Call(GameLook::Button(room.transform(), "Copy", "COPY", {0, 125}, {360, 110},
                        ButtonKind::Secondary),
       menu, "CopyCode");
  GameLook::Label(room.transform(), "Tell",
                  "Tell it to the other player: on their device they tap ONLINE, then JOIN, and "
                  "enter it.",
                  {0, 10}, {940, 130}, 38, GameLook::kMuted);
  // Status and side start empty and are written by ShowRoomState.
  engine::Text& status = GameLook::Label(room.transform(), "Status", "", {0, -190}, {960, 150}, 48);
  menu.roomStatus = &status;
  menu.roomSide =
      &GameLook::Label(room.transform(), "Side", "", {0, -330}, {960, 60}, 40, GameLook::kMuted);
  Call(GameLook::Button(room.transform(), "Back", "BACK", {0, -700}, {520, 130},
                        ButtonKind::Secondary),
       menu, "Back");
  GameLook::Label(room.transform(), "Keys", "Esc leaves the room", {0, -820}, {960, 44}, 30,
                  GameLook::kMuted);
}

// The code's eight boxes, in two groups of four.
void AddCodeSlots(engine::Transform& page, OnlineMenu& menu) {
  constexpr float kSlot = 100, kSlotGap = 12, kGroupGap = 48;
  for (int i = 0; i < RoomCode::kLength; ++i) {
    const int group = i / 4, place = i % 4;
    // 4 × 100 + 3 × 12 = 436. The first group starts at -24 - 436 = -460 and the second at 24, so
    // the box centres run from -410 to -74 and from 74 to 410, even about the middle.
    const float groupWidth = 4 * kSlot + 3 * kSlotGap;
    const float left = group == 0 ? -kGroupGap / 2 - groupWidth : kGroupGap / 2;
    const float x = left + kSlot / 2 + static_cast<float>(place) * (kSlot + kSlotGap);
    engine::Image& box = engine::UiBuilder::CreateImage(page, "Slot" + std::to_string(i + 1),
                                                        {x, 560}, {kSlot, 130}, GameLook::kCard);
    box.raycastTarget = false;
    engine::Text& symbol = GameLook::Label(box.transform(), "Symbol", "", {0, 0}, {kSlot, 130}, 84);
    symbol.fontStyle = engine::FontStyle::Bold;
    // Added from left to right, because ShowEntry puts symbol i into slot i.
    menu.slots.push_back(&symbol);
  }
}

// The keypad: the code's symbols in their order, six a row, then DELETE and PASTE.
void AddKeypad(engine::Transform& page, OnlineMenu& menu) {
  // The centre of the top row, not its upper edge; each further row is 152 lower.
  const float keypadTop = 300;
  const float rowStep = kKey.y + kKeyGap;
  // Gives the centre and size of a key `span` columns wide, counting the gaps it covers: one
  // column is 152 wide, two are 320. The pad's left edge is at -496, so a single key in column 0
  // is centred at -420.
  const auto keyAt = [&](int column, int row, int span) {
    const float width = static_cast<float>(span) * kKey.x + static_cast<float>(span - 1) * kKeyGap;
    const float left = -(kKeypadColumns * kKey.x + (kKeypadColumns - 1) * kKeyGap) / 2;
    return std::pair{Vec2{left + static_cast<float>(column) * (kKey.x + kKeyGap) + width / 2,
                          keypadTop - static_cast<float>(row) * rowStep},
                     Vec2{width, kKey.y}};
  };
  int index = 0;
  for (char symbol : RoomCode::kAlphabet) {
    auto [at, size] = keyAt(index % kKeypadColumns, index / kKeypadColumns, 1);
    engine::Button& key = GameLook::Button(page, std::string("Key") + symbol,
                                           std::string(1, symbol), at, size, ButtonKind::Secondary);
    if (engine::Text* caption = GameLook::Caption(key)) caption->fontSize = 60;
    Call(key, menu, "Type", std::string(1, symbol));
    menu.keypad.push_back(&key);
    ++index;
  }
  {
    // `index` is now the number of symbols, so these two keys carry on in the next free cell.
    // After 31 symbols that is row 5, column 1: DELETE takes columns 1 and 2, and PASTE the
    // remaining three. The row may hold three symbols at most, or no column is left for PASTE.
    const int row = index / kKeypadColumns, column = index % kKeypadColumns;
    auto [delAt, delSize] = keyAt(column, row, 2);
    engine::Button& del =
        GameLook::Button(page, "Delete", "DELETE", delAt, delSize, ButtonKind::Secondary);
    Call(del, menu, "Delete");
    menu.keypad.push_back(&del);
    auto [pasteAt, pasteSize] = keyAt(column + 2, row, kKeypadColumns - column - 2);
    engine::Button& paste =
        GameLook::Button(page, "Paste", "PASTE", pasteAt, pasteSize, ButtonKind::Secondary);
    Call(paste, menu, "Paste");
    menu.keypad.push_back(&paste);
  }
}

// The guest's code: eight boxes, the status, the keypad, JOIN (off until the code is whole).
void BuildJoinPage(engine::Transform& panel, OnlineMenu& menu) {
  engine::GameObject& join = Page(panel, "JoinCode");
  menu.join = &join;
  GameLook::Label(join.transform(), "Caption", "Type, tap or paste the room code", {0, 700},
                  {960, 64}, 42, GameLook::kMuted);
  AddCodeSlots(join.transform(), menu);
  menu.joinStatus =
      &GameLook::Label(join.transform(), "Status", "", {0, 425}, {1000, 100}, 38, GameLook::kMuted);
  AddKeypad(join.transform(), menu);
  Call(GameLook::Button(join.transform(), "Back", "BACK", {-290, -720}, {400, 150},
                        ButtonKind::Secondary),
       menu, "Back");
  // BACK reaches from -490 to -90 and JOIN from -30 to 490, so the pair is centred with 60 units
  // between.
  engine::Button& go = GameLook::Button(join.transform(), "JoinRoom", "JOIN", {230, -720},
                                        {520, 150}, ButtonKind::Finger);
  Call(go, menu, "JoinRoom");
  menu.joinButton = &go;
  GameLook::Label(join.transform(), "Keys", "Enter joins, Ctrl+V pastes, Esc goes back", {0, -835},
                  {960, 44}, 30, GameLook::kMuted);
  go.interactable = false;  // until the code is whole
}

}  // namespace

OnlineMenu& BuildOnlinePanel(engine::Transform& root, engine::GameObject& host) {
  // The component sits on `host` and not on the panel, which is inactive while closed. MenuKeys
  // also looks for it on its own object, so both have to be on the same one.
  auto& menu = host.AddComponent<OnlineMenu>();
  engine::Image& backdrop = GameLook::Backdrop(root, "OnlinePanel", GameLook::kOpaqueBackdrop);
  engine::Transform& panel = backdrop.transform();
  menu.panel = &backdrop.gameObject();

  GameLook::Label(panel, "Title", "ONLINE", {0, 820}, {900, 120}, 84).fontStyle =
      engine::FontStyle::Bold;
  menu.relayLine =
      &GameLook::Label(panel, "Relay", "", {0, -905}, {1000, 44}, 30, GameLook::kMuted);

  BuildChoicePage(panel, menu);
  BuildSidePage(panel, menu);
  BuildRoomPage(panel, menu);
  BuildJoinPage(panel, menu);
  // Closed until Open, which Start calls by itself if a room was already asked for.
  backdrop.gameObject().SetActive(false);
  return menu;
}
