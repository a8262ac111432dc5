/*
 * Implements the lobby in memory for menu tests, so that no network or timing is involved. What
 * the menu asks for is recorded in public fields, and a request moves the state at once, to
 * Connecting or back to Idle. From there nothing advances by itself: the test plays the relay's
 * answer through Set.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scenes/OnlineLobby.h"

namespace gametest {

// An online lobby that talks to no relay: it notes what the menu asks and is in whatever state
// the test sets.
class NotingLobby final : public OnlineLobby {
 public:
  void Host(const std::string& side) override {
    hosted.push_back(side);
    state_ = State::Connecting;
    hosting_ = true;
  }
  void Join(const std::string& code) override {
    joined.push_back(code);
    state_ = State::Connecting;
    hosting_ = false;
  }
  void Cancel() override {
    ++cancels;
    state_ = State::Idle;
  }
  State state() const override { return state_; }
  bool hosting() const override { return hosting_; }
  // Host pushes the side before it sets hosting_, so back() has an element to read here.
  std::string hostSide() const override { return hosting_ ? hosted.back() : ""; }
  std::string code() const override { return code_; }
  std::string problem() const override { return problem_; }
  std::string relay() const override { return "127.0.0.1:7777"; }
  std::optional<std::string> PastedText() override { return clipboard; }
  bool CopyText(const std::string& text) override {
    copied = text;
    return true;
  }

  // Arguments left out empty the code and the problem; hosting_ stays as it was.
  void Set(State state, std::string code = "", std::string problem = "") {
    state_ = state;
    code_ = std::move(code);
    problem_ = std::move(problem);
  }

  std::vector<std::string> hosted, joined;
  int cancels = 0;
  std::optional<std::string> clipboard;
  std::string copied;

 private:
  State state_ = State::Idle;
  bool hosting_ = false;
  std::string code_, problem_;
};

}  // namespace gametest
