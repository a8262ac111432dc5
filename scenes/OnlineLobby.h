#pragma once

#include <optional>
#include <string>

#include "engine/core/EngineSystem.h"

// Online play as the menu's ONLINE panel sees it: the program's service that opens or joins a
// room on the relay and says how that stands. The panel asks for a room and reads the state
// every frame; once both players are in, the program leaves the menu for the match. A build
// without this service has no online play, and the panel says so.
class OnlineLobby : public engine::EngineSystem {
 public:
  enum class State {
    Idle,        // no room asked for
    Connecting,  // to the relay, or into the room
    Waiting,     // the host is in its room, the code shown, until the guest comes
    RelayLost,   // in a room, but the relay stopped answering: connecting again
    Starting,    // both players are in: the match is about to begin
    Failed,      // refused or unreachable: see problem()
  };

  // Opens a room and plays `side` ("finger", "toe" or "either").
  virtual void Host(const std::string& side) = 0;
  // Joins the room of `code` (eight symbols, as RoomCode::Normalize gives it).
  virtual void Join(const std::string& code) = 0;
  // Leaves the room, if any (the other player is told), and is idle again.
  virtual void Cancel() = 0;

  virtual State state() const = 0;
  // True while this side opened the room.
  virtual bool hosting() const = 0;
  // The side the host asked to play ("finger", "toe" or "either"), "" for a guest.
  virtual std::string hostSide() const = 0;
  // The room's code, once known ("" before).
  virtual std::string code() const = 0;
  // Why it failed, as a player reads it.
  virtual std::string problem() const = 0;
  // The relay this game goes through, as the player may read it ("127.0.0.1:7777").
  virtual std::string relay() const = 0;
  // The text on the system's clipboard, if any (for pasting a code).
  virtual std::optional<std::string> PastedText() = 0;
  // Puts `text` on the system's clipboard; false when it could not.
  virtual bool CopyText(const std::string& text) = 0;
};
