#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Many headless computer-against-computer matches, each with every tuning value drawn at random
// inside its range, played on worker threads (one engine per match): no match may throw, log an
// error or fail to finish, and resident memory must stay flat from the first block of matches
// to the last.
class MatchSoak {
 public:
  using Settings = std::vector<std::pair<std::string, std::string>>;

  struct Options {
    int matches = 10000;
    uint64_t seed = 0;
    int jobs = 1;
    int block = 1000;  // matches per memory figure
    // The last block's peak may exceed the first's by this much (MiB); none: not checked.
    std::optional<double> maxGrowthMb = 8;
    // Narrows the drawn match length (seconds) below its range's top; none: the whole range.
    std::optional<int> maxGameTime;
    std::filesystem::path assetsFolder;  // the shipped assets when empty
  };

  struct Block {
    int first = 0;  // the matches counted here finished as number first .. last (from 1)
    int last = 0;
    int64_t peakKb = 0;     // VmHWM over the block (reset at its start), or the sampled high
    int64_t sampledKb = 0;  // the highest VmRSS seen after a match of the block
  };

  struct Report {
    int played = 0;
    int unfinished = 0;
    int failed = 0;      // threw, or logged an error or exception
    int64_t errors = 0;  // log lines at error level or above
    std::vector<Block> blocks;
    bool peakReset = false;  // VmHWM could be reset per block
    uint64_t digest = 0;     // of every match's settings and result, in match order
    double wallSeconds = 0;
    bool memoryFlat = true;
    bool ok() const { return unfinished == 0 && failed == 0 && errors == 0 && memoryFlat; }
  };

  // The tuning values of match `index` of a soak seeded `seed`, as --set NAME=VALUE texts: every
  // number with a range drawn inside it (whole numbers for whole-number fields), every switch
  // drawn on or off. `maxGameTime` lowers the top of the match length's range.
  static Settings DrawSettings(uint64_t seed, int index, std::optional<int> maxGameTime = {});

  // The soak; a line per block and one per faulty match on `out`. Throws nothing a match
  // throws: it is counted as a failure.
  static Report Run(const Options& options, std::FILE* out);

  // The command-line program: 0 when every check held, 1 when one did not, 2 for a usage fault.
  static int Main(int argc, const char* const* argv);
};
