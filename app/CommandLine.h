#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Result.h"

// The program's settings, parsed from its arguments.
struct CommandLine {
  bool headless = false;
  int frames = 0;              // frames to run headless (1 by default with a screenshot)
  std::string screenshot;      // headless: a PNG of what the last frame shows is written here
  int screenshotWidth = 1080;  // pixels
  int screenshotHeight = 1920;
  std::optional<uint64_t> seed;
  std::string dataDir;  // empty: the default user data folder
  int scene = 0;        // build-list scene to open (through the menu, which makes the mode)

  // The simulator: whole computer-against-computer matches (headless).
  int matches = 0;
  std::vector<std::pair<std::string, std::string>> settings;  // --set NAME=VALUE
  bool json = false;
  int hashEvery = 0;  // frames between state-hash folds; 0: no hash
  std::optional<uint64_t> replaySeed;
  std::string human;                  // "finger" or "toe": a human-like player takes that side
  std::string difficulty = "normal";  // the computer's: "easy", "normal" or "hard"

  // The balance lab: tuning sweeps and the balance search (headless).
  std::vector<std::string> sweeps;  // --sweep NAME=FROM:TO:STEP, once or twice
  std::string balance;              // --balance NAME=FROM:TO
  int jobs = 0;                     // worker threads; 0: the machine's hardware threads
  std::string out;                  // --out DIR

  // Replays.
  std::string record;  // window: the match is recorded into this file
  std::string replay;  // a recorded file to play back (headless: checked hash for hash)

  // Online play.
  bool relay = false;                     // run the relay
  std::string listen = "127.0.0.1:7777";  // the relay's ADDRESS:PORT
  // Proxies in front of the relay whose X-Forwarded-For names the client (--trust-proxy).
  std::vector<std::string> trustedProxies;
  // The relay a player's game goes through, over the relay setting; "" when not given.
  std::string connect;
  std::string host;  // window: open a room and play this side ("finger", "toe", "either")
  std::string join;  // window: join the room with this code

  // Set when the program stops at once: 0 after help or version (message for standard output),
  // 2 for a usage fault (message is the one line for standard error, newline included).
  std::optional<int> exitCode;
  std::string message;

  static CommandLine Parse(int argc, const char* const* argv);
  // Refuses a `text` that is not an ADDRESS:PORT, saying so.
  [[nodiscard]] static engine::Result<> CheckAddress(const std::string& text);
};
