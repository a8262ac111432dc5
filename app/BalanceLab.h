#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Simulator.h"
#include "engine/core/Result.h"

// Tuning sweeps over one or two GameConstants fields: many headless matches per value, played
// on worker threads (one engine per match), written as matches.csv, summary.json and a chart;
// and a bisection for the value at which both sides win equally often.
class BalanceLab {
 public:
  // NAME=FROM:TO:STEP, or NAME=FROM:TO for a balance search (step 0).
  struct Sweep {
    std::string name;
    double from = 0;
    double to = 0;
    double step = 0;
  };

  // A share with its 95 % Wilson score interval.
  struct Rate {
    double rate = 0;
    double low = 0;
    double high = 0;
  };

  struct Options {
    std::vector<Sweep> sweeps;  // one or two
    int matches = 100;          // per point (per batch in a balance search)
    int jobs = 0;               // 0: the machine's hardware threads
    uint64_t seed = 0;
    std::filesystem::path out;
    bool progress = false;            // a progress line on standard error
    std::filesystem::path chartTool;  // the script that draws winrate.png, run by python3
    Simulator::Options base;          // --set values, folders, players
  };

  static constexpr int kMaxPoints = 10000;
  // At most this many matches a point, and in a whole sweep: days of play on a large machine.
  static constexpr int kMaxMatches = 1'000'000;
  static constexpr size_t kMaxMatchesInAll = 100'000'000;

  // Parses "NAME=FROM:TO:STEP" (`withStep`) or "NAME=FROM:TO".
  [[nodiscard]] static engine::Result<Sweep> ParseSweep(const std::string& text, bool withStep);
  // The values of one sweep, FROM, FROM+STEP, ... up to TO (within rounding).
  static std::vector<double> Values(const Sweep& sweep);
  // A value as the text a setting takes: at most 10 significant digits, so 0.1 * 3 is "0.3".
  static std::string ValueText(double value);
  // Wilson score interval of `successes` out of `trials` at 95 % (z = 1.96).
  static Rate Wilson(int successes, int trials);

  // Plays `count` matches for each of `points` (settings of one point each) on `jobs` threads;
  // match k of every point uses the seed MatchSeed(seed, first + k). Results in point order.
  static std::vector<Simulator::MatchResult> PlayAll(const std::vector<Simulator::Options>& points,
                                                     int count, int first, uint64_t seed, int jobs,
                                                     bool progress);

  // Plays as PlayAll does, handing each result to `take` on the calling thread in match order
  // as soon as it and those before it are done; a bounded number of results wait, whatever the
  // count. `take` returns false to stop: matches not yet begun are not played.
  using Take = std::function<bool(size_t index, const Simulator::MatchResult& result)>;
  static void PlayEach(const std::vector<Simulator::Options>& points, int count, int first,
                       uint64_t seed, int jobs, bool progress, const Take& take);

  // The sweep: files into options.out. Exit code: 0 (also when python3 or matplotlib is missing:
  // the chart is left out, with one line saying how to draw it), 1 (a match unfinished, or the
  // chart script failed), 2 (bad option, with one line on standard error).
  static int RunSweep(const Options& options);
  // The balance search over options.sweeps[0]; prints the value and its interval.
  static int RunBalance(const Options& options);
};
