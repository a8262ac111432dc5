#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>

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
        return digits ? "" : text + " is not a whole number of 0 or more";
      },
      "N");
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
  headless->needs(frames);
  auto* seedOption =
      app.add_option("--seed", seed, "Seed of the random generator (default: the time; 0 headless)")
          ->check(WholeNumber());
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
    result.exitCode = kUsageExit;
    result.message = "knucklebout: " + what + "; try --help\n";
    return result;
  }

  if (version) {
    result.exitCode = 0;
    result.message = "knucklebout " KB_VERSION "\n";
    return result;
  }
  if (seedOption->count() > 0) result.seed = seed;
  return result;
}
