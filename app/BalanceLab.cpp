#include "app/BalanceLab.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/ProcessFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonFieldWriter.h"
#include "engine/core/RunInOrder.h"
#include "engine/math/FloatChars.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Folders.h"
#include "match/GameConstants.h"
#include "scenes/GameSetup.h"

extern char** environ;

namespace {

constexpr double kZ95 = 1.959963984540054;  // two-sided 95 % normal quantile

// The files a sweep writes into --out, and the prefix of the folder it writes them in first.
constexpr const char* kRunFiles[] = {"matches.csv", "summary.json", "winrate.png"};
constexpr std::string_view kRunFolderPrefix = ".sweep-run-";

// Returns the exit code, so a caller can report the problem and leave in one statement.
int Usage(const std::string& what) {
  std::fprintf(stderr, "knucklebout: %s; try --help\n", what.c_str());
  return 2;
}

// A decimal number, '.' for the point whatever the locale, optionally signed; the whole text.
bool ParseNumber(std::string_view text, double& out) {
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return false;
  double value = 0;
  const auto [end, error] = engine::FloatFromChars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return false;
  out = value;
  return true;
}

// The result indexes wins[] in RunSweep: 0 finger, 1 foot, 2 for any other text, which is counted
// as a draw.
int Winner(const Simulator::MatchResult& r) {
  return r.winner == "finger" ? 0 : r.winner == "foot" ? 1 : 2;
}

// A fresh engine with the game's types, in which settings can be tried before any match.
struct CheckEngine {
  explicit CheckEngine(const Simulator::Options& base) {
    if (!base.assetsFolder.empty()) engine::Folders::SetData(engine, base.assetsFolder);
    if (!base.dataFolder.empty()) engine::Folders::SetPersistentData(engine, base.dataFolder);
    RegisterGameTypes(engine);
  }
  engine::Engine engine;
};

// Refuses a count of matches a point the lab does not play.
engine::Result<> CheckMatchCount(const char* mode, int matches) {
  if (matches <= BalanceLab::kMaxMatches) return {};
  return engine::Failure(std::string(mode) + " plays at most " +
                         std::to_string(BalanceLab::kMaxMatches) + " matches a point, not " +
                         std::to_string(matches));
}

// A data file the matches cannot do without is damaged or missing: the simulator's line, exit 1
// (bad data, not a bad command line).
int DataFault(const std::string& what) {
  std::fprintf(stderr, "knucklebout: %s\n", what.c_str());
  return 1;
}

// Why the settings are refused, and whether an essential data file that does not load is the
// cause rather than a bad option.
struct SettingsProblem {
  std::string text;
  bool badData = false;
};

// A refusal as the program's exit: the simulator's line and 1 for bad data, else the usage's.
int Refuse(const SettingsProblem& problem) {
  return problem.badData ? DataFault(problem.text) : Usage(problem.text);
}

// Every --set value, then every value of every sweep; fails with the first problem. Gives
// whether the first sweep's field holds whole numbers.
engine::Result<bool, SettingsProblem> CheckSettings(const BalanceLab::Options& options) {
  CheckEngine check(options.base);
  if (engine::Result<> data = CheckEssentialData(check.engine); !data)
    return engine::Failure(SettingsProblem{data.error(), true});
  if (engine::Result<> applied = Simulator::ApplySettings(options.base); !applied)
    return engine::Failure(SettingsProblem{applied.error()});
  for (const BalanceLab::Sweep& sweep : options.sweeps) {
    std::vector<double> values = BalanceLab::Values(sweep);
    if (sweep.step == 0) values = {sweep.from, sweep.to};
    for (double v : values)
      if (engine::Result<> applied = Simulator::ApplySetting(sweep.name, BalanceLab::ValueText(v));
          !applied)
        return engine::Failure(SettingsProblem{applied.error()});
  }
  bool integerField = false;
  if (auto constants = GameConstants::Instance()) {
    engine::JsonFieldWriter writer;
    constants->Fields(writer);
    auto it = writer.result().find(options.sweeps.front().name);
    integerField = it != writer.result().end() && it->is_number_integer();
  }
  return integerField;
}

// The swept values go after the --set values, the same order in which CheckSettings tries them.
Simulator::Options PointOptions(const BalanceLab::Options& options,
                                const std::vector<std::pair<std::string, double>>& values) {
  Simulator::Options point = options.base;
  point.json = false;
  point.replaySeed.reset();
  for (const auto& [name, value] : values)
    point.settings.emplace_back(name, BalanceLab::ValueText(value));
  return point;
}

// Creates DIR and, inside it, the run's own folder, where the files are written until they are
// all done; so an unwritable folder is told before any match is played, and a run that fails or
// is killed leaves the previous run's files as they were. Gives the run's folder.
engine::Result<std::filesystem::path> PrepareOut(const std::filesystem::path& out) {
  std::error_code made;
  std::filesystem::create_directories(out, made);
  if (made)
    return engine::Failure("cannot make the folder " + out.string() + ": " + made.message());
  std::filesystem::path run = ProcessFolder::Make(out, kRunFolderPrefix);
  if (run.empty())
    return engine::Failure("cannot write into the folder " + out.string() + ": " +
                           std::strerror(errno));
  return run;
}

// The run's files, moved from its folder into DIR together once they are all written; one the
// run did not write (a chart not drawn) is removed from DIR, so no earlier run's file is left
// beside these.
engine::Result<> MoveIntoPlace(const std::filesystem::path& run, const std::filesystem::path& out) {
  std::string problem;
  for (const char* name : kRunFiles) {
    std::error_code error;
    if (std::filesystem::exists(run / name, error))
      std::filesystem::rename(run / name, out / name, error);
    else
      std::filesystem::remove(out / name, error);
    if (error && problem.empty())
      problem =
          "cannot move " + std::string(name) + " into " + out.string() + ": " + error.message();
  }
  std::error_code ignored;
  std::filesystem::remove_all(run, ignored);
  if (!problem.empty()) return engine::Failure(problem);
  return {};
}

nlohmann::ordered_json RateJson(const BalanceLab::Rate& r) {
  nlohmann::ordered_json j;
  j["rate"] = r.rate;
  j["low"] = r.low;
  j["high"] = r.high;
  return j;
}

// What became of the chart.
enum class Chart { Drawn, NoPython, NoMatplotlib, Failed };

// The chart script's exit status when matplotlib cannot be imported.
constexpr int kNoMatplotlibExit = 3;

// Runs `python` on the chart script. Its standard error is kept in `errors`, to be shown only
// when it failed for another reason than a missing matplotlib.
Chart RunChartScript(const std::string& python, const std::filesystem::path& tool,
                     const std::filesystem::path& summary, const std::filesystem::path& png,
                     std::string& errors) {
  std::vector<std::string> args = {python, tool.string(), summary.string(), png.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return Chart::Failed;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, python.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    return Chart::NoPython;
  }
  errors.clear();
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0)
      errors.append(buffer, static_cast<size_t>(n));
    else if (errno != EINTR)
      break;
  }
  close(pipeEnds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return Chart::Failed;
  if (!WIFEXITED(status)) return Chart::Failed;
  switch (WEXITSTATUS(status)) {
    case 0:
      return Chart::Drawn;
    case 127:
      return Chart::NoPython;  // where the spawn reports a failed exec this way
    case kNoMatplotlibExit:
      return Chart::NoMatplotlib;
    default:
      return Chart::Failed;
  }
}

// Every python3 on PATH, in its order, each file once. Relative entries (an empty one is the
// working folder) are passed over: the chart is drawn by a Python the user installed, not by
// whatever file of that name lies where the sweep was started.
std::vector<std::string> PythonsOnPath() {
  std::vector<std::string> found;
  std::vector<std::filesystem::path> seen;
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::filesystem::path folder(std::string(rest.substr(0, colon)));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (!folder.is_absolute()) continue;
    const std::filesystem::path candidate = folder / "python3";
    if (access(candidate.c_str(), X_OK) != 0) continue;
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(candidate, error);
    if (error || std::find(seen.begin(), seen.end(), real) != seen.end()) continue;
    seen.push_back(real);
    found.push_back(candidate.string());
  }
  return found;
}

// Draws the chart with the first python3 on PATH that has matplotlib (a Python of a version
// manager early on PATH often has not, while the system's has).
Chart DrawChart(const std::filesystem::path& tool, const std::filesystem::path& summary,
                const std::filesystem::path& png, std::string& errors) {
  Chart chart = Chart::NoPython;
  for (const std::string& python : PythonsOnPath()) {
    const Chart tried = RunChartScript(python, tool, summary, png, errors);
    if (tried == Chart::Drawn || tried == Chart::Failed) return tried;
    if (tried == Chart::NoMatplotlib) chart = tried;
  }
  return chart;
}

// `path` as a shell word: as it is when it holds only safe characters, else in single quotes.
std::string ShellWord(const std::filesystem::path& path) {
  const std::string text = path.string();
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+,:=@%", c);
  });
  if (plain) return text;
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The sweep's own checks, made before anything loads: 0, or the usage exit with its line. Each
// sweep's values go into `axes`.
int RefuseSweep(const BalanceLab::Options& options, std::vector<std::vector<double>>& axes) {
  if (options.sweeps.empty() || options.sweeps.size() > 2)
    return Usage("--sweep is given once or twice");
  if (options.sweeps.size() == 2 && options.sweeps[0].name == options.sweeps[1].name)
    return Usage("the two sweeps name the same field " + options.sweeps[0].name);
  if (options.matches <= 0) return Usage("--sweep needs --matches of 1 or more");
  if (engine::Result<> count = CheckMatchCount("--sweep", options.matches); !count)
    return Usage(count.error());
  size_t points = 1;
  for (const BalanceLab::Sweep& s : options.sweeps) {
    axes.push_back(BalanceLab::Values(s));
    points *= axes.back().size();
    if (points > static_cast<size_t>(BalanceLab::kMaxPoints)) break;
  }
  if (points > static_cast<size_t>(BalanceLab::kMaxPoints))
    return Usage("the sweep has more than " + std::to_string(BalanceLab::kMaxPoints) + " points");
  if (points * static_cast<size_t>(options.matches) > BalanceLab::kMaxMatchesInAll)
    return Usage("the sweep would play " + std::to_string(points) + " points x " +
                 std::to_string(options.matches) + " matches, more than the " +
                 std::to_string(BalanceLab::kMaxMatchesInAll) + " a run plays");
  return 0;
}

// One point of a sweep: each swept field with its value.
using Point = std::vector<std::pair<std::string, double>>;

// The points in row-major order: the second field varies fastest.
std::vector<Point> GridPoints(const std::vector<BalanceLab::Sweep>& sweeps,
                              const std::vector<std::vector<double>>& axes) {
  std::vector<Point> points;
  for (double a : axes[0]) {
    if (axes.size() == 1) {
      points.push_back({{sweeps[0].name, a}});
      continue;
    }
    for (double b : axes[1]) points.push_back({{sweeps[0].name, a}, {sweeps[1].name, b}});
  }
  return points;
}

// --jobs, or the machine's hardware threads when it is 0.
int JobCount(int jobs) {
  const unsigned hardware = std::thread::hardware_concurrency();
  return jobs > 0 ? jobs : static_cast<int>(hardware > 0 ? hardware : 1);
}

// Removes the run's folder, so DIR stays as the previous run left it, and says why: exit 1.
int AbandonRun(const std::filesystem::path& run, const std::string& what) {
  std::error_code ignored;
  std::filesystem::remove_all(run, ignored);
  std::fprintf(stderr, "knucklebout: %s\n", what.c_str());
  return 1;
}

// The sweep's files while it plays: each match's row goes into matches.csv as soon as it and
// those before it are done, and each point's figures into the summary once its last match is in.
class SweepFiles {
 public:
  SweepFiles(const BalanceLab::Options& options, const std::vector<Point>& points)
      : options_(options), points_(points) {
    summary_["sweeps"] = nlohmann::ordered_json::array();
    for (const BalanceLab::Sweep& s : options.sweeps)
      summary_["sweeps"].push_back(
          {{"name", s.name}, {"from", s.from}, {"to", s.to}, {"step", s.step}});
    summary_["matchesPerPoint"] = options.matches;
    summary_["seed"] = options.seed;
    summary_["settings"] = nlohmann::ordered_json::object();
    for (const auto& [name, value] : options.base.settings) summary_["settings"][name] = value;
    summary_["points"] = nlohmann::ordered_json::array();
  }
  ~SweepFiles() { Close(); }
  SweepFiles(const SweepFiles&) = delete;
  SweepFiles& operator=(const SweepFiles&) = delete;

  // Opens matches.csv and writes its head.
  engine::Result<> Open(const std::filesystem::path& csvFile) {
    csv_ = std::fopen(csvFile.c_str(), "w");
    if (!csv_)
      return engine::Failure("cannot write " + csvFile.string() + ": " + std::strerror(errno));
    std::string head = "point";
    for (const BalanceLab::Sweep& s : options_.sweeps) head += ',' + s.name;
    Write(head + ",match,seed,fingerScore,footScore,winner,frames,shots,hits,finished\n");
    return {};
  }

  // One match's result, in match order; false once the file cannot be written.
  bool Take(size_t index, const Simulator::MatchResult& r) {
    const size_t n = static_cast<size_t>(options_.matches);
    const size_t p = index / n;
    ++tally_.wins[Winner(r)];
    tally_.fingerScore += r.fingerScore;
    tally_.footScore += r.footScore;
    tally_.shots += r.shots;
    tally_.hits += r.hits;
    tally_.unfinished += r.finished ? 0 : 1;
    std::string row = std::to_string(p);
    for (const auto& [name, value] : points_[p]) row += ',' + BalanceLab::ValueText(value);
    row += ',' + std::to_string(r.match) + ',' + std::to_string(r.seed) + ',' +
           std::to_string(r.fingerScore) + ',' + std::to_string(r.footScore) + ',' + r.winner +
           ',' + std::to_string(r.frames) + ',' + std::to_string(r.shots) + ',' +
           std::to_string(r.hits) + ',' + (r.finished ? "1" : "0") + '\n';
    if (!Write(row)) return false;
    if (index % n == n - 1) SummarisePoint(p);
    return true;
  }

  // Makes matches.csv durable and writes summary.json beside it.
  engine::Result<> Finish(const std::filesystem::path& summaryFile) {
    if ((std::fflush(csv_) != 0 || ::fsync(::fileno(csv_)) != 0) && problem_.empty())
      problem_ = WriteProblem();
    const int closed = std::fclose(csv_);
    csv_ = nullptr;
    if (closed != 0 && problem_.empty()) problem_ = WriteProblem();
    if (!problem_.empty()) return engine::Failure(problem_);
    if (const auto written = engine::AtomicFile::Write(summaryFile, summary_.dump(2) + "\n");
        !written)
      return engine::Failure("cannot write the results into " + options_.out.string() + ": " +
                             written.error());
    return {};
  }

  void Close() {
    if (csv_) std::fclose(csv_);
    csv_ = nullptr;
  }

  // Matches of the summed points that did not reach the game over.
  int unfinished() const { return unfinished_; }

 private:
  struct Tally {
    int wins[3] = {0, 0, 0};
    double fingerScore = 0, footScore = 0, shots = 0, hits = 0;
    int unfinished = 0;
  };

  std::string WriteProblem() const {
    return "cannot write the results into " + options_.out.string() + ": " + std::strerror(errno);
  }

  bool Write(const std::string& text) {
    if (problem_.empty() && std::fwrite(text.data(), 1, text.size(), csv_) != text.size())
      problem_ = WriteProblem();
    return problem_.empty();
  }

  // The point's last match is in: its figures, and a fresh tally for the next.
  void SummarisePoint(size_t p) {
    unfinished_ += tally_.unfinished;
    nlohmann::ordered_json point;
    point["values"] = nlohmann::ordered_json::object();
    for (const auto& [name, value] : points_[p]) point["values"][name] = value;
    point["matches"] = options_.matches;
    const int m = options_.matches;
    point["finger"] = RateJson(BalanceLab::Wilson(tally_.wins[0], m));
    point["foot"] = RateJson(BalanceLab::Wilson(tally_.wins[1], m));
    point["draw"] = RateJson(BalanceLab::Wilson(tally_.wins[2], m));
    point["meanFingerScore"] = tally_.fingerScore / m;
    point["meanFootScore"] = tally_.footScore / m;
    point["meanShots"] = tally_.shots / m;
    point["meanHits"] = tally_.hits / m;
    point["unfinished"] = tally_.unfinished;
    summary_["points"].push_back(point);
    tally_ = {};
  }

  const BalanceLab::Options& options_;
  const std::vector<Point>& points_;
  std::FILE* csv_ = nullptr;
  std::string problem_;
  nlohmann::ordered_json summary_;
  Tally tally_;
  int unfinished_ = 0;
};

// Draws the chart into the run's folder, moves the run's files into DIR and says what became of
// the chart: 0, or 1 when the files could not be moved or the chart script failed. The figures
// are the result and the chart a view of them: without Python or matplotlib the sweep has still
// done its work, and says how to draw the view later.
int PlaceRun(const BalanceLab::Options& options, const std::filesystem::path& run) {
  std::string chartErrors;
  const Chart chart =
      std::filesystem::is_regular_file(options.chartTool)
          ? DrawChart(options.chartTool, run / "summary.json", run / "winrate.png", chartErrors)
          : Chart::Failed;
  if (engine::Result<> moved = MoveIntoPlace(run, options.out); !moved)
    return AbandonRun(run, moved.error());
  const std::filesystem::path summaryFile = options.out / "summary.json";
  const std::filesystem::path png = options.out / "winrate.png";
  if (chart == Chart::NoPython || chart == Chart::NoMatplotlib) {
    std::fprintf(
        stderr,
        "knucklebout: %s not drawn (%s); with python3-matplotlib installed, draw it "
        "with: python3 %s %s %s\n",
        png.filename().string().c_str(),
        chart == Chart::NoPython ? "no python3 on PATH" : "no python3 on PATH has matplotlib",
        ShellWord(options.chartTool).c_str(), ShellWord(summaryFile).c_str(),
        ShellWord(png).c_str());
  } else if (chart == Chart::Failed) {
    // The script's own words say why (a full disk, a broken matplotlib); the figures are kept.
    std::fputs(chartErrors.c_str(), stderr);
    std::fprintf(stderr,
                 "knucklebout: cannot draw %s: the chart script %s %s; matches.csv and "
                 "summary.json are in %s\n",
                 png.string().c_str(), options.chartTool.string().c_str(),
                 std::filesystem::is_regular_file(options.chartTool)
                     ? "failed (its message is above)"
                     : "is missing",
                 options.out.string().c_str());
    return 1;
  }
  return 0;
}

// One value tried in a balance search.
struct Probe {
  double value = 0;
  int fingerWins = 0;
  int footWins = 0;
  int matches = 0;
  int sign = 0;  // +1 the finger wins more, -1 the foot, 0 undecided
  BalanceLab::Rate share;
};

// Batches of --matches until the finger's share of the decided matches is clear of one half
// at 95 %, or this many batches: then the value counts as balanced.
constexpr int kMaxBatches = 8;

// Plays the swept field at `value` in batches, and says on standard error how it went.
Probe ProbeValue(const BalanceLab::Options& options, double value, int jobs) {
  const BalanceLab::Sweep& sweep = options.sweeps.front();
  Probe result;
  result.value = value;
  const std::vector<Simulator::Options> point = {PointOptions(options, {{sweep.name, value}})};
  for (int batch = 0; batch < kMaxBatches && result.sign == 0; ++batch) {
    BalanceLab::PlayEach(point, options.matches, batch * options.matches, options.seed, jobs, false,
                         [&result](size_t, const Simulator::MatchResult& r) {
                           result.fingerWins += Winner(r) == 0 ? 1 : 0;
                           result.footWins += Winner(r) == 1 ? 1 : 0;
                           return true;
                         });
    result.matches += options.matches;
    result.share = BalanceLab::Wilson(result.fingerWins, result.fingerWins + result.footWins);
    result.sign = result.share.low > 0.5 ? 1 : result.share.high < 0.5 ? -1 : 0;
  }
  std::fprintf(stderr, "%s=%s: finger %d, foot %d of %d matches\n", sweep.name.c_str(),
               BalanceLab::ValueText(value).c_str(), result.fingerWins, result.footWins,
               result.matches);
  return result;
}

// The search's answer: `at` balances the field, found between `low` and `high`.
void ReportBalance(const BalanceLab::Sweep& sweep, const Probe& at, double low, double high) {
  std::printf(
      "%s balances at %s (between %s and %s): the finger wins %.1f %% of the decided "
      "matches [%.1f, %.1f] over %d matches\n",
      sweep.name.c_str(), BalanceLab::ValueText(at.value).c_str(),
      BalanceLab::ValueText(low).c_str(), BalanceLab::ValueText(high).c_str(), 100 * at.share.rate,
      100 * at.share.low, 100 * at.share.high, at.matches);
}

}  // namespace

engine::Result<BalanceLab::Sweep> BalanceLab::ParseSweep(const std::string& text, bool withStep) {
  const char* shape = withStep ? "NAME=FROM:TO:STEP" : "NAME=FROM:TO";
  Sweep sweep;
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0)
    return engine::Failure("'" + text + "' is not " + shape);
  sweep.name = text.substr(0, equals);
  std::vector<std::string> parts;
  std::string rest = text.substr(equals + 1);
  for (size_t start = 0;;) {
    const size_t colon = rest.find(':', start);
    parts.push_back(rest.substr(start, colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (parts.size() != (withStep ? 3u : 2u))
    return engine::Failure("'" + text + "' is not " + shape);
  double numbers[3] = {0, 0, 0};
  for (size_t i = 0; i < parts.size(); ++i)
    if (!ParseNumber(parts[i], numbers[i]))
      return engine::Failure("'" + parts[i] + "' in '" + text + "' is not a number");
  sweep.from = numbers[0];
  sweep.to = numbers[1];
  sweep.step = numbers[2];
  if (sweep.from > sweep.to) return engine::Failure("'" + text + "' has FROM greater than TO");
  if (withStep && sweep.step <= 0)
    return engine::Failure("'" + text + "' needs a STEP greater than 0");
  if (!withStep && sweep.from == sweep.to)
    return engine::Failure("'" + text + "' needs FROM less than TO");
  return sweep;
}

std::vector<double> BalanceLab::Values(const Sweep& sweep) {
  std::vector<double> values;
  if (sweep.step <= 0) return values;
  // A relative slack of 1e-9 keeps TO when (TO - FROM) / STEP lands just below a whole number.
  const double steps = std::floor((sweep.to - sweep.from) / sweep.step * (1 + 1e-9) + 1e-9);
  // There is one more value than there are steps, hence >=. Comparing as a double also keeps a
  // huge quotient away from the int conversion below.
  if (steps >= kMaxPoints) {
    values.resize(kMaxPoints + 1);  // too many: the caller refuses it by its size
    return values;
  }
  // Multiplying instead of adding up keeps rounding errors from piling up. For 0:0.3:0.1 the
  // quotient is 2.9999999999999996, the slack lifts it to 3, and four values result, TO included.
  for (int i = 0; i <= static_cast<int>(steps); ++i) values.push_back(sweep.from + i * sweep.step);
  return values;
}

// Ten significant digits drop the rounding tail: 3 * 0.1, stored as 0.30000000000000004, becomes
// "0.3".
std::string BalanceLab::ValueText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// The Wilson score interval, which stays useful for few trials and for rates near 0 or 1. 5
// successes in 10 give the rate 0.5 with bounds of about 0.237 and 0.763. Without trials the
// interval is the whole range 0 to 1, so nothing can be concluded from it.
BalanceLab::Rate BalanceLab::Wilson(int successes, int trials) {
  if (trials <= 0) return {0, 0, 1};
  const double n = trials;
  const double p = successes / n;
  const double z2 = kZ95 * kZ95;
  const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
  const double half = kZ95 / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
  // With no successes, centre and half are equal on paper; the limits remove what rounding leaves
  // outside 0 to 1.
  return {p, std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::vector<Simulator::MatchResult> BalanceLab::PlayAll(
    const std::vector<Simulator::Options>& points, int count, int first, uint64_t seed, int jobs,
    bool progress) {
  std::vector<Simulator::MatchResult> results;
  results.reserve(points.size() * static_cast<size_t>(std::max(count, 0)));
  PlayEach(points, count, first, seed, jobs, progress,
           [&results](size_t, const Simulator::MatchResult& r) {
             results.push_back(r);
             return true;
           });
  return results;
}

void BalanceLab::PlayEach(const std::vector<Simulator::Options>& points, int count, int first,
                          uint64_t seed, int jobs, bool progress, const Take& take) {
  const size_t total = points.size() * static_cast<size_t>(std::max(count, 0));
  if (total == 0) return;
  const int threads = std::clamp(jobs, 1, static_cast<int>(std::min<size_t>(total, 1024)));
  const size_t perPoint = static_cast<size_t>(count);
  const auto started = std::chrono::steady_clock::now();
  size_t taken = 0;
  std::function<void(size_t)> report;
  if (progress) {
    report = [&](size_t sofar) {
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      const double rate = seconds > 0 ? sofar / seconds : 0;
      std::fprintf(stderr, "\r%zu/%zu points, %.0f matches/s, %.0f s left   ", sofar / perPoint,
                   points.size(), rate, rate > 0 ? (total - sofar) / rate : 0.0);
    };
  }
  try {
    // At most 64 matches a thread are played ahead of the first one not yet taken.
    engine::RunInOrder<Simulator::MatchResult>(
        total, threads, 64 * static_cast<size_t>(threads),
        [&](size_t i) {
          const int k = static_cast<int>(i % perPoint);
          return Simulator::PlayMatch(first + k, Simulator::MatchSeed(seed, first + k),
                                      points[i / perPoint]);
        },
        [&](size_t i, Simulator::MatchResult& result) {
          taken = i + 1;
          return take(i, result);
        },
        report);
  } catch (const engine::NoWorkerThreads&) {
    // The browser's build (and its Node form) runs one engine on one thread, with none to spare.
    throw std::runtime_error(
        "the balance lab needs threads, which this build does not have: run it in the desktop "
        "build");
  }
  if (progress && taken == total)
    std::fprintf(stderr, "\r%zu/%zu points done%30s\n", points.size(), points.size(), "");
}

int BalanceLab::RunSweep(const Options& options) {
  std::vector<std::vector<double>> axes;
  if (int refused = RefuseSweep(options, axes)) return refused;
  if (const auto checked = CheckSettings(options); !checked) return Refuse(checked.error());
  const engine::Result<std::filesystem::path> prepared = PrepareOut(options.out);
  if (!prepared) return Usage(prepared.error());
  const std::filesystem::path& run = *prepared;

  const std::vector<Point> points = GridPoints(options.sweeps, axes);
  std::vector<Simulator::Options> pointOptions;
  for (const Point& p : points) pointOptions.push_back(PointOptions(options, p));
  SweepFiles files(options, points);
  if (const engine::Result<> opened = files.Open(run / "matches.csv"); !opened)
    return AbandonRun(run, opened.error());
  try {
    PlayEach(
        pointOptions, options.matches, 0, options.seed, JobCount(options.jobs), options.progress,
        [&files](size_t index, const Simulator::MatchResult& r) { return files.Take(index, r); });
  } catch (...) {
    files.Close();
    std::error_code ignored;
    std::filesystem::remove_all(run, ignored);
    throw;
  }
  if (const engine::Result<> finished = files.Finish(run / "summary.json"); !finished)
    return AbandonRun(run, finished.error());
  if (int failed = PlaceRun(options, run)) return failed;

  std::printf("%zu points x %d matches: %s\n", points.size(), options.matches,
              options.out.string().c_str());
  if (files.unfinished() > 0)
    std::fprintf(stderr, "knucklebout: %d matches did not reach the game over\n",
                 files.unfinished());
  return files.unfinished() == 0 ? 0 : 1;
}

int BalanceLab::RunBalance(const Options& options) {
  if (options.sweeps.size() != 1) return Usage("--balance is given once");
  if (options.matches <= 0) return Usage("--balance needs --matches of 1 or more");
  if (engine::Result<> count = CheckMatchCount("--balance", options.matches); !count)
    return Usage(count.error());
  const auto checked = CheckSettings(options);
  if (!checked) return Refuse(checked.error());
  const bool integerField = *checked;
  const Sweep& sweep = options.sweeps.front();
  const int jobs = JobCount(options.jobs);
  const auto probe = [&](double value) { return ProbeValue(options, value, jobs); };
  const auto report = [&sweep](const Probe& at, double low, double high) {
    ReportBalance(sweep, at, low, high);
  };
  auto snap = [&](double v) { return integerField ? std::round(v) : v; };

  Probe low = probe(sweep.from);
  if (low.sign == 0) return report(low, sweep.from, sweep.from), 0;
  Probe high = probe(sweep.to);
  if (high.sign == 0) return report(high, sweep.to, sweep.to), 0;
  if (low.sign == high.sign) {
    std::printf("%s has no balance point between %s and %s: the %s wins more at both ends\n",
                sweep.name.c_str(), ValueText(sweep.from).c_str(), ValueText(sweep.to).c_str(),
                low.sign > 0 ? "finger" : "foot");
    return 1;
  }
  // Halves the bracket until a probe is undecided or the bracket is 1/256 of the range.
  const double tolerance = integerField ? 1.0 : (sweep.to - sweep.from) / 256;
  while (high.value - low.value > tolerance) {
    const double middle = snap((low.value + high.value) / 2);
    if (middle == low.value || middle == high.value) break;
    Probe mid = probe(middle);
    if (mid.sign == 0) return report(mid, low.value, high.value), 0;
    (mid.sign == low.sign ? low : high) = mid;
  }
  const Probe& nearer =
      std::abs(low.share.rate - 0.5) < std::abs(high.share.rate - 0.5) ? low : high;
  report(nearer, std::min(low.value, high.value), std::max(low.value, high.value));
  return 0;
}
