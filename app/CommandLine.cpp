#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string_view>

#include "app/BuildCommit.h"

#ifndef KB_VERSION
#error "KB_VERSION must name the project version"
#endif

namespace {

constexpr int kUsageExit = 2;

// Digits only: CLI11 would otherwise wrap "-1" into a huge unsigned seed.
CLI::Validator WholeNumber() {
  return CLI::Validator(
      [](const std::string& text) -> std::string {
        const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
          return c >= '0' && c <= '9';
        });
        if (!digits) return text + " is not a whole number of 0 or more";
        // Past 2^64 - 1 the number would be clamped or wrapped, not taken as given.
        const size_t first = std::min(text.find_first_not_of('0'), text.size());
        const std::string_view significant = std::string_view(text).substr(first);
        constexpr std::string_view kMax = "18446744073709551615";
        if (significant.size() > kMax.size() ||
            (significant.size() == kMax.size() && significant > kMax))
          return text + " is larger than " + std::string(kMax);
        return "";
      },
      "N");
}

// "HOST:PORT" (an IPv6 address in brackets), the port a whole number up to 65535.
CLI::Validator HostAndPort() {
  // A validator's form: the problem, or "" when the text passes.
  return CLI::Validator(
      [](const std::string& text) {
        const engine::Result<> address = CommandLine::CheckAddress(text);
        return address ? std::string() : address.error();
      },
      "ADDRESS:PORT");
}

// Digits a side of a screenshot may have. How large a picture can be is the renderer's to say,
// checked when the picture is made; this keeps the number an int.
constexpr size_t kMaxSideDigits = 5;

// "WxH" with both sides whole numbers of 1 or more; false for anything else.
bool ParseSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  auto side = [](const std::string& digits, int& out) {
    if (digits.empty() || digits.size() > kMaxSideDigits ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    out = std::stoi(digits);
    return out >= 1;
  };
  return side(text.substr(0, x), width) && side(text.substr(x + 1), height);
}

CLI::Validator PictureSize() {
  return CLI::Validator(
      [](const std::string& text) -> std::string {
        int w = 0;
        int h = 0;
        return ParseSize(text, w, h) ? "" : text + " is not a size WxH of whole pixels";
      },
      "WxH");
}

CommandLine UsageFault(const std::string& what) {
  CommandLine result;
  result.exitCode = kUsageExit;
  result.message = "knucklebout: " + what + "; try --help\n";
  return result;
}

}  // namespace

CommandLine CommandLine::Parse(int argc, const char* const* argv) {
  CommandLine result;
  CLI::App app("A one-screen arcade duel: the foot shoots, the finger runs.", "knucklebout");
  bool version = false;
  uint64_t seed = 0;

  app.add_flag("--version", version, "Print the version and exit");
  auto* headless = app.add_flag("--headless", result.headless,
                                "Run without a window on the manual clock (1/60 s a frame)");
  auto* frames = app.add_option("--frames", result.frames, "Frames to run headless")
                     ->check(WholeNumber())
                     ->needs(headless);
  auto* screenshot =
      app.add_option("--screenshot", result.screenshot,
                     "Headless: write a PNG of what the last frame shows (default 1 frame)")
          ->needs(headless);
  std::string size;
  auto* sizeOption = app.add_option("--size", size, "Screenshot size in pixels (default 1080x1920)")
                         ->check(PictureSize())
                         ->needs(screenshot);
  auto* seedOption =
      app.add_option("--seed", seed, "Seed of the random generator (default: the time; 0 headless)")
          ->check(WholeNumber());
  auto* matches =
      app.add_option("--matches", result.matches,
                     "Headless: play N whole computer-against-computer matches and report them")
          ->check(WholeNumber())
          ->needs(headless);
  std::vector<std::string> sets;
  auto* setOption =
      app.add_option("--set", sets, "Simulator: write a tuning value, NAME=VALUE")->needs(headless);
  app.add_flag("--json", result.json, "Simulator: one JSON line per match and one for the totals")
      ->needs(headless);
  auto* hashEvery =
      app.add_option("--hash-every", result.hashEvery,
                     "Simulator: fold the match's state into each JSON line's stateHash every N "
                     "frames (and at the end), to compare two builds")
          ->check(CLI::Range(1, 1 << 20));
  uint64_t replay = 0;
  auto* replayOption =
      app.add_option("--replay-seed", replay, "Simulator: play again the match that used SEED")
          ->check(WholeNumber())
          ->needs(headless);
  auto* human =
      app.add_option(
             "--human", result.human,
             "Simulator: a human-like player (0.25 s reactions, keys or drags) takes this side "
             "against the computer: finger or toe")
          ->transform(CLI::IsMember({"finger", "toe"}, CLI::ignore_case))
          ->needs(headless);
  auto* difficulty =
      app.add_option("--difficulty", result.difficulty,
                     "Simulator: the computer's difficulty: easy, normal (default) or hard")
          ->transform(CLI::IsMember({"easy", "normal", "hard"}, CLI::ignore_case))
          ->needs(headless);
  auto* sweep = app.add_option("--sweep", result.sweeps,
                               "Balance lab: play --matches N at each value FROM, FROM+STEP .. TO "
                               "of a tuning value, NAME=FROM:TO:STEP (twice for a grid)")
                    ->needs(headless);
  auto* balance =
      app.add_option("--balance", result.balance,
                     "Balance lab: search NAME=FROM:TO for the value where both sides win "
                     "equally often")
          ->needs(headless)
          ->excludes(sweep);
  app.add_option("--jobs", result.jobs,
                 "Balance lab: matches played at once (default: the hardware threads)")
      ->check(CLI::Range(1, 1024));
  auto* out = app.add_option("--out", result.out,
                             "Balance lab: folder for matches.csv, summary.json and winrate.png");
  auto* record = app.add_option("--record", result.record,
                                "Window: record the match from the start into FILE (F9 also "
                                "starts and stops a recording); headless: record --frames N of a "
                                "human-like player (--human, the finger by default) against the "
                                "computer");
  auto* replayFile =
      app.add_option("--replay", result.replay,
                     "Play the recorded FILE back: in the window at its speed, or headless "
                     "checking every state hash (exit 1 at the first difference)")
          ->excludes(record)
          ->excludes(matches)
          ->excludes(replayOption);
  auto* relay = app.add_flag("--relay", result.relay,
                             "Run the relay of online play (pairs two players by room code)")
                    ->excludes(headless)
                    ->excludes(record)
                    ->excludes(replayFile);
  app.add_option("--listen", result.listen,
                 "Relay: ADDRESS:PORT to listen on (default 127.0.0.1:7777)")
      ->check(HostAndPort())
      ->needs(relay);
  auto* host = app.add_option("--host", result.host,
                              "Window: open an online room and play this side (finger, toe or "
                              "either)")
                   ->check(CLI::IsMember({"finger", "toe", "either"}))
                   ->excludes(headless)
                   ->excludes(relay)
                   ->excludes(record)
                   ->excludes(replayFile);
  app.add_option("--join", result.join, "Window: join the online room with this code")
      ->excludes(host)
      ->excludes(headless)
      ->excludes(relay)
      ->excludes(record)
      ->excludes(replayFile);
  app.add_option("--connect", result.connect,
                 "Online play: the relay's ADDRESS:PORT, over the relay setting (127.0.0.1:7777 "
                 "unless prefs.json says otherwise)")
      ->check(HostAndPort())
      ->excludes(relay);
  app.add_option("--scene", result.scene,
                 "Open this scene of the build list (0 menu, 1 game, 2 toolkit showcase)")
      ->check(CLI::Range(0, 2));
  app.add_option("--data-dir", result.dataDir,
                 "User data folder for logs and preferences (also KNUCKLEBOUT_DATA_DIR)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    result.exitCode = 0;
    result.message = app.help();
    return result;
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    std::replace(what.begin(), what.end(), '\n', ' ');
    return UsageFault(what);
  }

  if (version) {
    result.exitCode = 0;
    result.message = std::string("knucklebout " KB_VERSION " (commit ") + BuildCommit() + ")\n";
    return result;
  }
  const bool headlessRecord = result.headless && record->count() > 0;
  if (headlessRecord && (frames->count() == 0 || screenshot->count() > 0 || matches->count() > 0 ||
                         balance->count() > 0))
    return UsageFault(
        "--headless --record needs --frames (and no --screenshot, --matches or "
        "--balance)");
  if (result.headless && frames->count() == 0 && screenshot->count() == 0 &&
      matches->count() == 0 && replayOption->count() == 0 && balance->count() == 0 &&
      replayFile->count() == 0)
    return UsageFault(
        "--headless requires --frames, --screenshot, --matches, --replay-seed, --balance or "
        "--replay");
  if (sweep->count() > 0 && (matches->count() == 0 || out->count() == 0))
    return UsageFault("--sweep needs --matches and --out");
  if (out->count() > 0 && sweep->count() == 0) return UsageFault("--out needs --sweep");
  const bool lab = sweep->count() > 0 || balance->count() > 0;
  if (lab && matches->count() > 0 && result.matches == 0)
    return UsageFault(std::string(sweep->count() > 0 ? "--sweep" : "--balance") +
                      " needs --matches of 1 or more");
  // What a mode does not use is refused rather than silently ignored.
  if (lab && (human->count() > 0 || replayOption->count() > 0 || difficulty->count() > 0))
    return UsageFault(
        "the balance lab plays the computer against itself at normal difficulty: --human, "
        "--difficulty and --replay-seed are the simulator's");
  if (replayFile->count() > 0 && seedOption->count() > 0)
    return UsageFault("--replay plays with the seed the recording holds; --seed does not apply");
  if (record->count() > 0 && result.record.empty()) return UsageFault("--record needs a file name");
  if (replayFile->count() > 0 && result.replay.empty())
    return UsageFault("--replay needs a file name");
  if ((human->count() > 0 || difficulty->count() > 0) && matches->count() == 0 &&
      replayOption->count() == 0 && !(headlessRecord && difficulty->count() == 0))
    return UsageFault("--human and --difficulty need --matches or --replay-seed");
  if (hashEvery->count() > 0 &&
      (!result.json || (matches->count() == 0 && replayOption->count() == 0)))
    return UsageFault("--hash-every needs --json with --matches or --replay-seed");
  if (setOption->count() > 0 && matches->count() == 0 && replayOption->count() == 0 &&
      balance->count() == 0 && replayFile->count() == 0)
    return UsageFault(
        "--set changes the simulator's matches: it needs --matches, --replay-seed, --balance or "
        "--replay");
  if (screenshot->count() > 0 && (matches->count() > 0 || replayOption->count() > 0))
    return UsageFault("--screenshot cannot be combined with --matches or --replay-seed");
  for (const std::string& set : sets) {
    const size_t equals = set.find('=');
    if (equals == std::string::npos || equals == 0)
      return UsageFault("--set " + set + " is not NAME=VALUE");
    result.settings.emplace_back(set.substr(0, equals), set.substr(equals + 1));
  }
  if (replayOption->count() > 0) {
    result.replaySeed = replay;
    if (matches->count() == 0) result.matches = 1;
  }
  if (screenshot->count() > 0) {
    if (result.screenshot.empty()) return UsageFault("--screenshot needs a file name");
    if (frames->count() == 0) result.frames = 1;
    if (result.frames == 0) return UsageFault("--screenshot needs at least one frame");
  }
  if (sizeOption->count() > 0) ParseSize(size, result.screenshotWidth, result.screenshotHeight);
  if (seedOption->count() > 0) result.seed = seed;
  return result;
}

engine::Result<> CommandLine::CheckAddress(const std::string& text) {
  const size_t colon = text.rfind(':');
  const std::string port = colon == std::string::npos ? "" : text.substr(colon + 1);
  const bool digits =
      !port.empty() && port.size() <= 5 &&
      std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (colon == 0 || !digits || std::stoi(port) > 65535)
    return engine::Failure(text + " is not an ADDRESS:PORT");
  return {};
}
