#include "tools/soak/MatchSoak.h"

#include <stdlib.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/Simulator.h"
#include "engine/core/Engine.h"
#include "engine/core/Fnv1a.h"
#include "engine/core/JsonFieldWriter.h"
#include "engine/core/Log.h"
#include "engine/core/RunInOrder.h"
#include "engine/math/FloatText.h"
#include "engine/storage/Folders.h"
#include "match/GameConstants.h"
#include "scenes/GameSetup.h"
#include "tools/soak/ProcessMemory.h"

namespace {

uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double Mb(int64_t kb) {
  return static_cast<double>(kb) / 1024.0;
}

// Counts the log's error lines and keeps the first one of each match, told apart by the
// thread's current match.
class ErrorCounter final : public engine::LogSink {
 public:
  // firstError_ gets its full size before the sink is added, so Write can index it from the first
  // line on. It is not resized later, so references from FirstError stay valid.
  explicit ErrorCounter(int matches) : firstError_(static_cast<size_t>(matches)) {
    engine::Log::AddSink(this);
  }
  ~ErrorCounter() override { engine::Log::RemoveSink(this); }
  ErrorCounter(const ErrorCounter&) = delete;
  ErrorCounter& operator=(const ErrorCounter&) = delete;

  // The log calls sinks under one lock, so no lock of our own is needed for the fields.
  void Write(engine::LogLevel level, std::string_view message) override {
    if (level < engine::LogLevel::Error) return;
    ++errors_;
    // An empty string means no error yet, which is why an empty message is stored as "(empty)". A
    // line from a thread outside a match is counted above but belongs to no match.
    if (currentMatch >= 0 && firstError_[static_cast<size_t>(currentMatch)].empty())
      firstError_[static_cast<size_t>(currentMatch)] = message.empty() ? "(empty)" : message;
  }

  int64_t errors() const { return errors_; }
  // Read only between matches of that thread, or after the workers ended.
  const std::string& FirstError(int match) const { return firstError_[static_cast<size_t>(match)]; }

  static thread_local int currentMatch;

 private:
  std::atomic<int64_t> errors_{0};
  std::vector<std::string> firstError_;
};

thread_local int ErrorCounter::currentMatch = -1;

// A fresh folder for whatever the matches might write, removed at the end: the soak never
// touches the user's own data.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "knucklebout-soak-XXXXXX");
    if (!mkdtemp(pattern.data()))
      throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder");
    path_ = pattern;
  }
  ~ScratchFolder() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string SettingsText(const MatchSoak::Settings& settings) {
  std::string text;
  for (const auto& [name, value] : settings) text += " --set " + name + "=" + value;
  return text;
}

// One match on a worker: what the report needs of it.
struct Played {
  uint64_t seed = 0;
  std::string settings;
  bool finished = false;
  std::string thrown;
  std::string error;
  int64_t rssKb = 0;
  uint64_t digest = 0;  // of its settings and result
};

// Plays match `index` of the soak with its drawn tuning, on the calling worker; what it throws
// or logs is kept, not passed on.
Played PlayOne(const MatchSoak::Options& options, const Simulator::Options& base, int index,
               const ErrorCounter& counter) {
  Played played;
  Simulator::Options match = base;
  match.settings = MatchSoak::DrawSettings(options.seed, index, options.maxGameTime);
  played.seed = Simulator::MatchSeed(options.seed, index);
  played.settings = SettingsText(match.settings);
  ErrorCounter::currentMatch = index;
  Simulator::MatchResult result;
  try {
    result = Simulator::PlayMatch(index, played.seed, match);
  } catch (const std::exception& e) {
    played.thrown = e.what();
  } catch (...) {
    played.thrown = "an unknown exception";
  }
  ErrorCounter::currentMatch = -1;
  played.error = counter.FirstError(index);
  played.finished = result.finished;
  engine::Fnv1a digest;
  digest.AddText(played.settings);
  digest.AddText(Simulator::ToJson(result));
  played.digest = digest.value();
  played.rssKb = ProcessMemory::ResidentKb().value_or(0);
  return played;
}

// Builds the report on the calling thread, in match order: a line for each faulty match and a
// memory figure for each block.
class SoakCounter {
 public:
  SoakCounter(MatchSoak::Report& report, std::FILE* out, int total, int blockSize)
      : report_(report), out_(out), total_(total), blockSize_(blockSize) {
    block_.first = 1;
    report_.peakReset = ProcessMemory::ResetPeak();
  }

  void Count(size_t index, const Played& played) {
    ++report_.played;
    const char* fault = !played.thrown.empty()  ? "threw"
                        : !played.error.empty() ? "logged an error"
                        : !played.finished      ? "did not finish"
                                                : nullptr;
    if (!played.finished) ++report_.unfinished;
    if (!played.thrown.empty() || !played.error.empty()) ++report_.failed;
    if (fault) {
      const std::string& why = played.thrown.empty() ? played.error : played.thrown;
      std::fprintf(out_, "match %zu %s%s%s; again: knucklebout --headless --replay-seed %llu%s\n",
                   index, fault, why.empty() ? "" : ": ", why.c_str(),
                   static_cast<unsigned long long>(played.seed), played.settings.c_str());
      std::fflush(out_);
    }
    block_.sampledKb = std::max(block_.sampledKb, played.rssKb);
    block_.last = report_.played;
    if (report_.played % blockSize_ == 0 || report_.played == total_) CloseBlock();
  }

 private:
  void CloseBlock() {
    block_.peakKb = report_.peakReset ? ProcessMemory::PeakKb().value_or(0) : block_.sampledKb;
    // The peak is read after the sample, so it can never be below it.
    block_.peakKb = std::max(block_.peakKb, block_.sampledKb);
    report_.blocks.push_back(block_);
    std::fprintf(out_, "matches %5d-%-5d  peak RSS %7.1f MB, highest after a match %7.1f MB\n",
                 block_.first, block_.last, Mb(block_.peakKb), Mb(block_.sampledKb));
    std::fflush(out_);
    if (report_.peakReset) report_.peakReset = ProcessMemory::ResetPeak();
    block_ = MatchSoak::Block{};
    block_.first = block_.last = report_.played + 1;
  }

  MatchSoak::Report& report_;
  std::FILE* out_;
  const int total_;
  const int blockSize_;
  MatchSoak::Block block_;
};

// --seed's check: digits only, at most 2^64 - 1 (CLI11 would wrap "-1" and clamp a larger
// number). A CLI11 validator, so in its form: the problem, or "" when the text passes.
std::string SeedProblem(const std::string& text) {
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                                   [](char c) { return c >= '0' && c <= '9'; });
  const std::string significant = text.substr(std::min(text.find_first_not_of('0'), text.size()));
  const std::string max = "18446744073709551615";
  if (!digits) return text + " is not a whole number of 0 or more";
  if (significant.size() > max.size() || (significant.size() == max.size() && significant > max))
    return text + " is larger than " + max;
  return "";
}

// The command line into `options`; an exit code when the program ends here (help, bad use).
std::optional<int> ParseSoakOptions(int argc, const char* const* argv,
                                    MatchSoak::Options& options) {
  CLI::App app(
      "Plays many headless computer-against-computer matches, every tuning value drawn at random "
      "inside its range, and checks that none fails and that resident memory stays flat.",
      "match_soak");
  app.add_option("--matches", options.matches, "Matches to play (default 10000)")
      ->check(CLI::Range(1, 10000000));
  app.add_option("--seed", options.seed, "Seed of the drawn tuning and of the matches (default 0)")
      ->check(CLI::Validator(SeedProblem, "N"));
  options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  app.add_option("--jobs", options.jobs, "Matches played at once (default: the hardware threads)")
      ->check(CLI::Range(1, 1024));
  app.add_option("--block", options.block, "Matches per memory figure (default 1000)")
      ->check(CLI::Range(1, 10000000));
  double growth = *options.maxGrowthMb;
  auto* growthOption =
      app.add_option("--max-growth", growth,
                     "MB the last block's peak resident memory may exceed the first's (default 8)")
          ->check(CLI::Range(0.0, 1e6));
  bool noMemoryCheck = false;
  app.add_flag("--no-memory-check", noMemoryCheck,
               "Report the memory figures without checking them (a sanitizer's own bookkeeping "
               "grows by design)")
      ->excludes(growthOption);
  int maxGameTime = 0;
  auto* maxGameTimeOption =
      app.add_option("--max-game-time", maxGameTime,
                     "Draw the match length only up to this many seconds (default: its range)")
          ->check(CLI::Range(1, 100000));
  std::string assets;
  app.add_option("--assets", assets, "The game's assets folder (default: the checkout's)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    std::replace(what.begin(), what.end(), '\n', ' ');
    std::fprintf(stderr, "match_soak: %s; try --help\n", what.c_str());
    return 2;
  }
  if (noMemoryCheck) {
    options.maxGrowthMb.reset();
  } else {
    options.maxGrowthMb = growth;
  }
  if (maxGameTimeOption->count() > 0) options.maxGameTime = maxGameTime;
  options.assetsFolder = assets;
  return std::nullopt;
}

// The data the game cannot do without, checked once in an engine of its own.
engine::Result<> CheckEssentialDataOnce(const MatchSoak::Options& options) {
  engine::Engine check;
  engine::Folders::SetData(
      check, options.assetsFolder.empty() ? ShippedAssetsFolder() : options.assetsFolder);
  RegisterGameTypes(check);
  return CheckEssentialData(check);
}

// The closing lines: totals, memory, the digest and the verdict.
void PrintTotals(const MatchSoak::Options& options, const MatchSoak::Report& report) {
  const MatchSoak::Block& first = report.blocks.front();
  const MatchSoak::Block& last = report.blocks.back();
  std::printf(
      "%d matches in %.1f s: %d unfinished, %d failed, %lld error lines; peak RSS of the first "
      "block %.1f MB, of the last %.1f MB (%+.1f MB)%s\n",
      report.played, report.wallSeconds, report.unfinished, report.failed,
      static_cast<long long>(report.errors), Mb(first.peakKb), Mb(last.peakKb),
      Mb(last.peakKb - first.peakKb),
      report.peakReset ? "" : " (sampled after each match: VmHWM could not be reset)");
  std::printf("digest %016llx\n", static_cast<unsigned long long>(report.digest));
  if (!report.memoryFlat)
    std::printf("resident memory grew by more than %.1f MB\n", *options.maxGrowthMb);
  std::printf("%s\n", report.ok() ? "soak passed" : "soak FAILED");
  std::fflush(stdout);
}

}  // namespace

MatchSoak::Settings MatchSoak::DrawSettings(uint64_t seed, int index,
                                            std::optional<int> maxGameTime) {
  // A stream of its own, so the tuning and the match's own random numbers are independent.
  uint64_t state = Simulator::MatchSeed(seed ^ 0x5DEECE66Dull, index);
  GameConstants defaults;
  engine::JsonFieldWriter writer;
  defaults.Fields(writer);
  Settings settings;
  // Field order, so a seed always draws the same values.
  for (const auto& [name, value] : writer.result().items()) {
    if (value.is_boolean()) {
      settings.emplace_back(name, (SplitMix(state) & 1) ? "true" : "false");
      continue;
    }
    const GameConstants::Range* range = GameConstants::RangeOf(name);
    // A number without a range, or a field that is neither number nor switch, is left out and uses
    // no random draw, while every drawn field uses exactly one. Adding or moving a drawn field
    // therefore changes the values of those after it.
    if (!range || !value.is_number()) continue;
    double high = range->high;
    if (name == "gameTime" && maxGameTime)
      high = std::clamp<double>(*maxGameTime, range->low, high);
    if (value.is_number_integer()) {
      // Rounds the ends inward so that only whole numbers inside count: 0.5 to 3.2 gives low 1 and
      // span 3, hence 1, 2 or 3. The range must hold at least one whole number, or span is 0 and
      // cannot divide.
      const auto low = static_cast<int64_t>(std::ceil(range->low));
      const auto span = static_cast<uint64_t>(static_cast<int64_t>(std::floor(high)) - low + 1);
      settings.emplace_back(name,
                            std::to_string(low + static_cast<int64_t>(SplitMix(state) % span)));
    } else {
      // 53 random bits to [0, 1], then to the range; its float's shortest text.
      const double unit = static_cast<double>(SplitMix(state) >> 11) * 0x1.0p-53;
      // In a range of 2 to 4, a unit of 0.25 gives 2.5. The conversion to float can round past an
      // end, so the clamp comes after it and compares floats.
      float drawn = static_cast<float>(range->low + unit * (high - range->low));
      drawn = std::clamp(drawn, static_cast<float>(range->low), static_cast<float>(high));
      settings.emplace_back(name, engine::FloatToText(drawn));
    }
  }
  return settings;
}

MatchSoak::Report MatchSoak::Run(const Options& options, std::FILE* out) {
  Report report;
  const int total = std::max(0, options.matches);
  ScratchFolder data;
  Simulator::Options base;
  base.assetsFolder = options.assetsFolder.empty() ? ShippedAssetsFolder() : options.assetsFolder;
  base.dataFolder = data.path();

  ErrorCounter counter(total);
  std::vector<uint64_t> digests(static_cast<size_t>(total), 0);
  SoakCounter soak(report, out, total, std::max(1, options.block));
  const auto play = [&](size_t index) {
    return PlayOne(options, base, static_cast<int>(index), counter);
  };
  const auto count = [&](size_t index, Played& played) {
    digests[index] = played.digest;
    soak.Count(index, played);
    return true;
  };
  const auto started = std::chrono::steady_clock::now();
  const int threads = std::clamp(options.jobs, 1, std::max(1, total));
  // Few matches ahead of the one counted next, so a block's peak is mostly its own matches'.
  engine::RunInOrder<Played>(static_cast<size_t>(total), threads, 2 * static_cast<size_t>(threads),
                             play, count);
  report.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  report.errors = counter.errors();
  engine::Fnv1a digest;
  for (uint64_t d : digests) digest.AddText(std::to_string(d));
  report.digest = digest.value();
  if (options.maxGrowthMb && report.blocks.size() >= 2) {
    const int64_t growth = report.blocks.back().peakKb - report.blocks.front().peakKb;
    report.memoryFlat = Mb(growth) <= *options.maxGrowthMb;
  }
  return report;
}

int MatchSoak::Main(int argc, const char* const* argv) {
  Options options;
  if (std::optional<int> exit = ParseSoakOptions(argc, argv, options)) return *exit;
  // Thousands of matches' information and warnings are of no use; errors still show (and count).
  engine::Log::SetMinimumStandardErrorLevel(engine::LogLevel::Error);
  if (const engine::Result<> data = CheckEssentialDataOnce(options); !data) {
    std::fprintf(stderr, "match_soak: %s\n", data.error().c_str());
    return 1;
  }
  std::printf("match soak: %d matches, seed %llu, %d at once, tuning drawn inside its ranges%s\n",
              options.matches, static_cast<unsigned long long>(options.seed), options.jobs,
              options.maxGameTime
                  ? (", match length up to " + std::to_string(*options.maxGameTime) + " s").c_str()
                  : "");
  std::fflush(stdout);
  const Report report = Run(options, stdout);
  PrintTotals(options, report);
  return report.ok() ? 0 : 1;
}
