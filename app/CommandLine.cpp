/*
 * Turns the program's arguments into one CommandLine value, or into one whose exitCode and message
 * are set when the program has to stop at once. Three helpers register the options with CLI11,
 * binding them to fields of the result or of ParsedOptions, which also keeps the option handles.
 * Parsing fills those fields, CheckModes then uses the handles to refuse combinations that do not
 * belong together, and TakeValues last converts the remaining texts and fills in dependent
 * defaults. The helpers run in a fixed order, because later options name earlier ones in needs()
 * and excludes(). A fault at any of these stages ends in UsageFault.
 */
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
        // The empty text is refused explicitly, since all_of is true for an empty range.
        const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
          return c >= '0' && c <= '9';
        });
        if (!digits) return text + " is not a whole number of 0 or more";
        // Past 2^64 - 1 the number would be clamped or wrapped, not taken as given.
        const size_t first = std::min(text.find_first_not_of('0'), text.size());
        // Leading zeros are dropped so that the length comparison below is fair. For "000"
        // find_first_not_of gives npos, min brings that back to the text's size, and the empty
        // rest passes as 0.
        const std::string_view significant = std::string_view(text).substr(first);
        constexpr std::string_view kMax = "18446744073709551615";
        // Without leading zeros a longer number is the larger one, and at equal length text order
        // is number order. So "18446744073709551616" is refused for its last digit, and nothing
        // has to be converted, which could itself overflow.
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
        // The rule lives in CommandLine::CheckAddress, which is public, so an address that comes
        // from somewhere else can be held to the same form.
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
  // The split is at the first x, so "10x20x30" leaves "20x30" as the height, which fails the digit
  // check.
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  auto side = [](const std::string& digits, int& out) {
    if (digits.empty() || digits.size() > kMaxSideDigits ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    // At most five digits reach stoi, so the value is 99999 or less and stoi cannot throw. A side
    // of 0 is still written to `out` before it is refused, so callers may use the sides only after
    // a true result.
    out = std::stoi(digits);
    return out >= 1;
  };
  return side(text.substr(0, x), width) && side(text.substr(x + 1), height);
}

CLI::Validator PictureSize() {
  return CLI::Validator(
      [](const std::string& text) -> std::string {
        // The sides are thrown away here: the validator only judges the text, and TakeValues
        // parses it again into the result.
        int w = 0;
        int h = 0;
        return ParseSize(text, w, h) ? "" : text + " is not a size WxH of whole pixels";
      },
      "WxH");
}

// Starts from a fresh CommandLine, so no half-filled settings travel with the fault. The message
// is a single line with its newline, for example "knucklebout: --out needs --sweep; try --help".
CommandLine UsageFault(const std::string& what) {
  CommandLine result;
  result.exitCode = kUsageExit;
  result.message = "knucklebout: " + what + "; try --help\n";
  return result;
}

// What CLI11 fills beside the result itself, and the options the checks after parsing ask about.
struct ParsedOptions {
  bool version = false;
  // Plain numbers, because the result holds optionals: TakeValues copies them over only when the
  // option was given, which keeps "no seed" apart from seed 0.
  uint64_t seed = 0;
  uint64_t replay = 0;
  std::string size;
  std::vector<std::string> sets;
  // The handles belong to the CLI::App and are valid only as long as it lives. They are null until
  // the Add functions have run, and CheckModes and TakeValues use them without testing. Their
  // count() tells whether the option was given, which a field's value cannot: 0 may be typed or a
  // default.
  CLI::Option* headless = nullptr;
  CLI::Option* frames = nullptr;
  CLI::Option* screenshot = nullptr;
  CLI::Option* sizeOption = nullptr;
  CLI::Option* seedOption = nullptr;
  CLI::Option* matches = nullptr;
  CLI::Option* setOption = nullptr;
  CLI::Option* hashEvery = nullptr;
  CLI::Option* replayOption = nullptr;
  CLI::Option* human = nullptr;
  CLI::Option* difficulty = nullptr;
  CLI::Option* sweep = nullptr;
  CLI::Option* balance = nullptr;
  CLI::Option* out = nullptr;
  CLI::Option* record = nullptr;
  CLI::Option* replayFile = nullptr;
  CLI::Option* relay = nullptr;
  CLI::Option* host = nullptr;
};

// The version, the headless run and the simulator's options, in the order --help lists them.
void AddRunOptions(CLI::App& app, CommandLine& result, ParsedOptions& o) {
  app.add_flag("--version", o.version, "Print the version and exit");
  // Registered ahead of the options below because they pass this handle to needs().
  o.headless = app.add_flag("--headless", result.headless,
                            "Run without a window on the manual clock (1/60 s a frame)");
  o.frames = app.add_option("--frames", result.frames, "Frames to run headless")
                 ->check(WholeNumber())
                 ->needs(o.headless);
  o.screenshot =
      app.add_option("--screenshot", result.screenshot,
                     "Headless: write a PNG of what the last frame shows (default 1 frame)")
          ->needs(o.headless);
  o.sizeOption = app.add_option("--size", o.size, "Screenshot size in pixels (default 1080x1920)")
                     ->check(PictureSize())
                     ->needs(o.screenshot);
  // Without needs(headless), as the seed applies to a match in the window too.
  o.seedOption = app.add_option("--seed", o.seed,
                                "Seed of the random generator (default: the time; 0 headless)")
                     ->check(WholeNumber());
  o.matches =
      app.add_option("--matches", result.matches,
                     "Headless: play N whole computer-against-computer matches and report them")
          ->check(WholeNumber())
          ->needs(o.headless);
  o.setOption = app.add_option("--set", o.sets, "Simulator: write a tuning value, NAME=VALUE")
                    ->needs(o.headless);
  app.add_flag("--json", result.json, "Simulator: one JSON line per match and one for the totals")
      ->needs(o.headless);
  // The range starts at 1, so 0 in the result can only mean that no hash was asked for. CheckModes
  // ties this option to --json, which in turn needs --headless.
  o.hashEvery =
      app.add_option("--hash-every", result.hashEvery,
                     "Simulator: fold the match's state into each JSON line's stateHash every N "
                     "frames (and at the end), to compare two builds")
          ->check(CLI::Range(1, 1 << 20));
  o.replayOption =
      app.add_option("--replay-seed", o.replay, "Simulator: play again the match that used SEED")
          ->check(WholeNumber())
          ->needs(o.headless);
  // transform() rather than check(): the text is rewritten to the list's spelling, so "Finger" is
  // stored as "finger" and later code can compare exactly.
  o.human =
      app.add_option(
             "--human", result.human,
             "Simulator: a human-like player (0.25 s reactions, keys or drags) takes this side "
             "against the computer: finger or toe")
          ->transform(CLI::IsMember({"finger", "toe"}, CLI::ignore_case))
          ->needs(o.headless);
  o.difficulty =
      app.add_option("--difficulty", result.difficulty,
                     "Simulator: the computer's difficulty: easy, normal (default) or hard")
          ->transform(CLI::IsMember({"easy", "normal", "hard"}, CLI::ignore_case))
          ->needs(o.headless);
}

// The balance lab's options.
void AddLabOptions(CLI::App& app, CommandLine& result, ParsedOptions& o) {
  // The text is stored as typed; its NAME=FROM:TO:STEP form is not examined during parsing.
  o.sweep = app.add_option("--sweep", result.sweeps,
                           "Balance lab: play --matches N at each value FROM, FROM+STEP .. TO "
                           "of a tuning value, NAME=FROM:TO:STEP (twice for a grid)")
                ->needs(o.headless);
  // CLI11 makes an exclusion work both ways, so naming --sweep here is enough to refuse the pair
  // in either order.
  o.balance = app.add_option("--balance", result.balance,
                             "Balance lab: search NAME=FROM:TO for the value where both sides win "
                             "equally often")
                  ->needs(o.headless)
                  ->excludes(o.sweep);
  // 0 cannot be typed, so it stays free to mean that the option was left out.
  app.add_option("--jobs", result.jobs,
                 "Balance lab: matches played at once (default: the hardware threads)")
      ->check(CLI::Range(1, 1024));
  o.out = app.add_option("--out", result.out,
                         "Balance lab: folder for matches.csv, summary.json and winrate.png");
}

// Recording and playing back, online play, the scene and the data folder.
void AddWindowAndOnlineOptions(CLI::App& app, CommandLine& result, ParsedOptions& o) {
  // Not tied to --headless, since both modes record. What the headless form needs besides is
  // checked in CheckModes.
  o.record = app.add_option("--record", result.record,
                            "Window: record the match from the start into FILE (F9 also "
                            "starts and stops a recording); headless: record --frames N of a "
                            "human-like player (--human, the finger by default) against the "
                            "computer");
  // The handles of --matches and --replay-seed used here were set by AddRunOptions, which
  // therefore has to run first.
  o.replayFile =
      app.add_option("--replay", result.replay,
                     "Play the recorded FILE back: in the window at its speed, or headless "
                     "checking every state hash (exit 1 at the first difference)")
          ->excludes(o.record)
          ->excludes(o.matches)
          ->excludes(o.replayOption);
  o.relay = app.add_flag("--relay", result.relay,
                         "Run the relay of online play (pairs two players by room code)")
                ->excludes(o.headless)
                ->excludes(o.record)
                ->excludes(o.replayFile);
  app.add_option("--listen", result.listen,
                 "Relay: ADDRESS:PORT to listen on (default 127.0.0.1:7777)")
      ->check(HostAndPort())
      ->needs(o.relay);
  app.add_option("--trust-proxy", result.trustedProxies,
                 "Relay: a proxy's IP address whose X-Forwarded-For names the client (for the "
                 "per-address limits; once per proxy)")
      ->needs(o.relay);
  // check() leaves the text as typed and IsMember has no ignore_case here, so unlike --human this
  // takes lower case only.
  o.host = app.add_option("--host", result.host,
                          "Window: open an online room and play this side (finger, toe or "
                          "either)")
               ->check(CLI::IsMember({"finger", "toe", "either"}))
               ->excludes(o.headless)
               ->excludes(o.relay)
               ->excludes(o.record)
               ->excludes(o.replayFile);
  app.add_option("--join", result.join, "Window: join the online room with this code")
      ->excludes(o.host)
      ->excludes(o.headless)
      ->excludes(o.relay)
      ->excludes(o.record)
      ->excludes(o.replayFile);
  app.add_option("--connect", result.connect,
                 "Online play: the relay's ADDRESS:PORT, over the relay setting (127.0.0.1:7777 "
                 "unless prefs.json says otherwise)")
      ->check(HostAndPort())
      ->excludes(o.relay);
  app.add_option("--scene", result.scene,
                 "Open this scene of the build list (0 menu, 1 game, 2 toolkit showcase)")
      ->check(CLI::Range(0, 2));
  app.add_option("--data-dir", result.dataDir,
                 "User data folder for logs and preferences (also KNUCKLEBOUT_DATA_DIR)");
}

// The modes' checks after parsing: options that do not go together, or that a mode does not
// use, are refused rather than silently ignored.
engine::Result<> CheckModes(const CommandLine& result, const ParsedOptions& o) {
  // Recording without a window has its own rules: it needs a length in frames, and it is what
  // allows --human without --matches further down.
  const bool headlessRecord = result.headless && o.record->count() > 0;
  if (headlessRecord && (o.frames->count() == 0 || o.screenshot->count() > 0 ||
                         o.matches->count() > 0 || o.balance->count() > 0))
    return engine::Failure(
        "--headless --record needs --frames (and no --screenshot, --matches or "
        "--balance)");
  // Without a window there must be something to run. --sweep is missing from this list because it
  // requires --matches, as checked next.
  if (result.headless && o.frames->count() == 0 && o.screenshot->count() == 0 &&
      o.matches->count() == 0 && o.replayOption->count() == 0 && o.balance->count() == 0 &&
      o.replayFile->count() == 0)
    return engine::Failure(
        "--headless requires --frames, --screenshot, --matches, --replay-seed, --balance or "
        "--replay");
  if (o.sweep->count() > 0 && (o.matches->count() == 0 || o.out->count() == 0))
    return engine::Failure("--sweep needs --matches and --out");
  if (o.out->count() > 0 && o.sweep->count() == 0) return engine::Failure("--out needs --sweep");
  const bool lab = o.sweep->count() > 0 || o.balance->count() > 0;
  // Catches a typed "--matches 0". --balance may leave --matches out altogether, so the count is
  // tested before the value.
  if (lab && o.matches->count() > 0 && result.matches == 0)
    return engine::Failure(std::string(o.sweep->count() > 0 ? "--sweep" : "--balance") +
                           " needs --matches of 1 or more");
  // What a mode does not use is refused rather than silently ignored.
  if (lab && (o.human->count() > 0 || o.replayOption->count() > 0 || o.difficulty->count() > 0))
    return engine::Failure(
        "the balance lab plays the computer against itself at normal difficulty: --human, "
        "--difficulty and --replay-seed are the simulator's");
  if (o.replayFile->count() > 0 && o.seedOption->count() > 0)
    return engine::Failure(
        "--replay plays with the seed the recording holds; --seed does not apply");
  // An empty argument, as in --record "", still counts as given, so the text has to be tested as
  // well.
  if (o.record->count() > 0 && result.record.empty())
    return engine::Failure("--record needs a file name");
  if (o.replayFile->count() > 0 && result.replay.empty())
    return engine::Failure("--replay needs a file name");
  // The last condition lets a headless recording choose its player: --headless --record f --frames
  // 600 --human toe passes, but adding --difficulty hard is refused, even with --human present.
  if ((o.human->count() > 0 || o.difficulty->count() > 0) && o.matches->count() == 0 &&
      o.replayOption->count() == 0 && !(headlessRecord && o.difficulty->count() == 0))
    return engine::Failure("--human and --difficulty need --matches or --replay-seed");
  if (o.hashEvery->count() > 0 &&
      (!result.json || (o.matches->count() == 0 && o.replayOption->count() == 0)))
    return engine::Failure("--hash-every needs --json with --matches or --replay-seed");
  // --sweep needs no mention, because it cannot get this far without --matches.
  if (o.setOption->count() > 0 && o.matches->count() == 0 && o.replayOption->count() == 0 &&
      o.balance->count() == 0 && o.replayFile->count() == 0)
    return engine::Failure(
        "--set changes the simulator's matches: it needs --matches, --replay-seed, --balance or "
        "--replay");
  if (o.screenshot->count() > 0 && (o.matches->count() > 0 || o.replayOption->count() > 0))
    return engine::Failure("--screenshot cannot be combined with --matches or --replay-seed");
  return {};
}

// The values read from the options' texts, and the defaults one option sets for another.
engine::Result<> TakeValues(CommandLine& result, const ParsedOptions& o) {
  for (const std::string& set : o.sets) {
    // The split is at the first '=', so "A=1=2" sets A to "1=2" and "A=" gives an empty value,
    // while "=5" is refused for having no name. Names are not looked up here, and repeated ones
    // are all kept in the order given.
    const size_t equals = set.find('=');
    if (equals == std::string::npos || equals == 0)
      return engine::Failure("--set " + set + " is not NAME=VALUE");
    result.settings.emplace_back(set.substr(0, equals), set.substr(equals + 1));
  }
  if (o.replayOption->count() > 0) {
    result.replaySeed = o.replay;
    // A replayed seed plays one match unless --matches says otherwise; a typed count is kept.
    if (o.matches->count() == 0) result.matches = 1;
  }
  if (o.screenshot->count() > 0) {
    if (result.screenshot.empty()) return engine::Failure("--screenshot needs a file name");
    // The default of one frame comes before the test below, so only a typed "--frames 0" is
    // refused.
    if (o.frames->count() == 0) result.frames = 1;
    if (result.frames == 0) return engine::Failure("--screenshot needs at least one frame");
  }
  // The result can be ignored: PictureSize has already accepted this text through the same
  // ParseSize.
  if (o.sizeOption->count() > 0) ParseSize(o.size, result.screenshotWidth, result.screenshotHeight);
  if (o.seedOption->count() > 0) result.seed = o.seed;
  return {};
}

}  // namespace

CommandLine CommandLine::Parse(int argc, const char* const* argv) {
  CommandLine result;
  CLI::App app("A one-screen arcade duel: the foot shoots, the finger runs.", "knucklebout");
  ParsedOptions o;
  AddRunOptions(app, result, o);
  AddLabOptions(app, result, o);
  AddWindowAndOnlineOptions(app, result, o);
  try {
    // CLI11 writes straight into `result` and `o` through the references bound at registration, so
    // both must outlive this call.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so this handler has to come first; otherwise --help
    // would end as a usage fault.
    result.exitCode = 0;
    result.message = app.help();
    return result;
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    // A CLI11 message may span several lines, but a usage fault is promised as one.
    std::replace(what.begin(), what.end(), '\n', ' ');
    return UsageFault(what);
  }
  // Answered before CheckModes, so --version works beside options that would be refused as a mode.
  // The arguments must still parse.
  if (o.version) {
    result.exitCode = 0;
    result.message = std::string("knucklebout " KB_VERSION " (commit ") + BuildCommit() + ")\n";
    return result;
  }
  // The checks run before TakeValues so that they see what was typed, not the defaults it fills in
  // for frames and matches.
  if (const engine::Result<> modes = CheckModes(result, o); !modes)
    return UsageFault(modes.error());
  if (const engine::Result<> taken = TakeValues(result, o); !taken)
    return UsageFault(taken.error());
  return result;
}

engine::Result<> CommandLine::CheckAddress(const std::string& text) {
  // The last colon separates the port, so "[::1]:7777" gives port 7777 in spite of the colons in
  // the address.
  const size_t colon = text.rfind(':');
  const std::string port = colon == std::string::npos ? "" : text.substr(colon + 1);
  // The limit of five digits keeps the number within an int. A text without a colon has an empty
  // port and fails here too.
  const bool digits =
      !port.empty() && port.size() <= 5 &&
      std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
  // The order matters: stoi is reached only when `digits` holds, as it would throw on an empty or
  // non-numeric port. "host:65536" is refused by the range and ":7777" for its empty address;
  // beyond that the address part is not examined.
  if (colon == 0 || !digits || std::stoi(port) > 65535)
    return engine::Failure(text + " is not an ADDRESS:PORT");
  return {};
}
