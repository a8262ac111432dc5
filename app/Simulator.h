#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/HumanLikePlayer.h"
#include "engine/core/Result.h"
#include "match/Difficulty.h"

// Headless matches in the game scene, on the manual clock at 60 frames a second, for tuning and
// for regression checks: computer against computer, or a human-like player on one side against
// the computer on the other.
class Simulator {
 public:
  // Who plays: the computer on both sides unless `human` names the human-like player's side.
  struct Players {
    std::optional<HumanLikePlayer::Side> human;
    Difficulty::Level difficulty = Difficulty::Level::Normal;
  };

  struct Options {
    int matches = 1;
    uint64_t seed = 0;
    // GameConstants fields to write before the matches, as NAME=VALUE text.
    std::vector<std::pair<std::string, std::string>> settings;
    bool json = false;
    // Plays only the match that used this seed.
    std::optional<uint64_t> replaySeed;
    Players players;
    // Set in each match's engine when not empty (see GameSetupOptions).
    std::filesystem::path assetsFolder;
    std::filesystem::path dataFolder;
    // Matches are played without presentation (no UI layout, meshes, GUI passes or hover): the
    // same seed gives the same match either way, which tests check by setting this.
    bool presentation = false;
    // Every this many frames (0: never) the match state (MatchStateHash) is folded into
    // MatchResult::stateHash, so two runs can be compared in more than their scores.
    int hashEvery = 0;
  };

  struct MatchResult {
    int match = 0;
    uint64_t seed = 0;
    int fingerScore = 0;
    int footScore = 0;
    std::string winner;  // "finger", "foot" or "draw"
    int64_t frames = 0;
    int shots = 0;
    int hits = 0;
    bool finished = false;  // reached the game-over screen within the frame budget
    std::string human;      // the human-like player's side ("finger" or "toe"), or empty
    bool humanWon = false;
    uint64_t stateHash = 0;  // see Options::hashEvery
  };

  // The seed match `index` of a run seeded `seed` uses.
  static uint64_t MatchSeed(uint64_t seed, int index);

  // Writes one field of the running engine's GameConstants from text.
  [[nodiscard]] static engine::Result<> ApplySetting(const std::string& name,
                                                     const std::string& value);
  // Writes every one of `options.settings`; fails with the first setting's problem.
  [[nodiscard]] static engine::Result<> ApplySettings(const Options& options);

  // One whole match in a fresh engine of its own (players, folders and settings from `options`):
  // ready overlay, countdown, play, game over. Matches on different threads run side by side.
  static MatchResult PlayMatch(int index, uint64_t seed, const Options& options);
  static MatchResult PlayMatch(int index, uint64_t seed, const Players& players);
  static MatchResult PlayMatch(int index, uint64_t seed);  // computer against computer

  static std::string ToJson(const MatchResult& result);
  // The match's line as the simulator prints it.
  static std::string ToText(const MatchResult& result);

  // The whole run the command line asks for: the matches, their lines and the totals on
  // `out`. Returns the exit code (2 for a bad setting, with one line on standard error).
  static int Run(const Options& options);
};
