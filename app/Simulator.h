#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Headless computer-against-computer matches in the game scene, on the manual clock at 60
// frames a second, for tuning and for regression checks.
class Simulator {
 public:
  struct Options {
    int matches = 1;
    uint64_t seed = 0;
    // GameConstants fields to write before the matches, as NAME=VALUE text.
    std::vector<std::pair<std::string, std::string>> settings;
    bool json = false;
    // Plays only the match that used this seed.
    std::optional<uint64_t> replaySeed;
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
  };

  // The seed match `index` of a run seeded `seed` uses.
  static uint64_t MatchSeed(uint64_t seed, int index);

  // Writes one GameConstants field from text; the error text, or empty on success.
  static std::string ApplySetting(const std::string& name, const std::string& value);

  // One whole match in a fresh engine: ready overlay, countdown, play, game over.
  static MatchResult PlayMatch(int index, uint64_t seed);

  static std::string ToJson(const MatchResult& result);

  // The whole run the command line asks for: the matches, their lines and the totals on
  // `out`. Returns the exit code (2 for a bad setting, with one line on standard error).
  static int Run(const Options& options);
};
