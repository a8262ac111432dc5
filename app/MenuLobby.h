#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/OnlineSession.h"
#include "scenes/OnlineLobby.h"

namespace engine {
class Engine;
}

// The menu's online lobby over an OnlineSession: the ONLINE panel's HOST and JOIN open or join a
// room on the relay, each frame polls it, and once both players are in (and the panel has said
// so for a moment) the menu's engine is asked to quit so the match can take its place: the
// caller takes the session (TakeSession), lets the menu's engine go, and only then lets the
// match begin, whose engine must be the only one on this thread.
class MenuLobby final : public OnlineLobby {
 public:
  struct Options {
    OnlineSession::Options session;  // how to reach the relay, and the match's set-up
    std::string relay;               // the relay's address as shown
    std::string relayProblem;        // why that address cannot be used, or ""
    std::function<int64_t()> now;    // ms
    std::function<std::optional<std::string>()> paste;  // the clipboard's text
    std::function<bool(const std::string&)> copy;       // onto the clipboard
    uint64_t seed = 0;                                  // the match's, when this side hosts
    int64_t arrivalShown = 750;  // ms the panel says the other player is here
    // Told true when a room is asked for and false when it is given up: the menu must then
    // keep running while its window is away (the player is telling the code to a friend).
    std::function<void(bool)> inRoom;
  };

  MenuLobby(engine::Engine& engine, Options options);
  ~MenuLobby() override;

  void Host(const std::string& side) override;
  void Join(const std::string& code) override;
  void Cancel() override;
  State state() const override;
  bool hosting() const override { return hosting_; }
  std::string hostSide() const override { return hosting_ ? side_ : ""; }
  std::string code() const override;
  std::string problem() const override;
  std::string relay() const override { return options_.relay; }
  std::optional<std::string> PastedText() override;
  bool CopyText(const std::string& text) override;

  void BeginFrame(engine::Engine& engine) override;

  // True once the match may take the menu's place.
  bool matchReady() const { return matchReady_; }
  // The session, once matchReady (null before): it holds its match until the caller has let
  // the menu's engine go and calls HoldBegin(false).
  std::unique_ptr<OnlineSession> TakeSession();

 private:
  engine::Engine& engine_;
  Options options_;
  std::unique_ptr<OnlineSession> session_;
  bool hosting_ = false;
  std::string joinCode_;
  std::string side_;
  std::string failed_;  // a problem found before any session (the relay setting)
  std::optional<int64_t> readySince_;
  bool matchReady_ = false;
};
