// Saves a game's user files through the real stores (the preferences, ServerData, the bundle
// cache), for the tests that kill it in the middle of a save or make its writes fail.
//
//   user_files_saver <data folder> loop
//       For each byte read from standard input, starts a saver: a process of its own (a fork of
//       this one, which holds no engine) that starts as the game does, loading every file,
//       writes "R<its pid>\n" to standard output, then saves each store in turn, round after
//       round, until it is killed. Round n writes the content userfiles:: gives for n, after
//       the round the preferences say was last. When the saver has ended, "E<wait status>\n".
//       Forking here rather than starting the program again spares each kill a program's
//       start, which the sanitizer build makes costly (about 60 ms of CPU).
//   user_files_saver <data folder> round
//       One round, then ends as the game does.
//   user_files_saver <data folder> fail <prefs|serverdata|bundle> <bytes>
//       Every file it writes is limited to <bytes> (RLIMIT_FSIZE), then it starts and saves the
//       one store's next round. Prints each warning logged as a line "warning: <text>", and
//       "went on" when the game still holds the new round in memory and runs frames after.
//
// Exit status: 0 done, 1 usage, 2 and above a step that should have worked did not.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/LogCapture.h"
#include "engine/storage/AssetBundle.h"
#include "engine/storage/BundleCache.h"
#include "engine/storage/BundleFetcher.h"
#include "engine/storage/BundleWriter.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/StorageSystem.h"
#include "engine/storage/TextAsset.h"
#include "tests/toolkit/saver/UserFilesContent.h"
#include "toolkit/services/ServerData.h"

namespace {

namespace fs = std::filesystem;
using engine::Prefs;

// Answers every address at once with the bundle of the current round.
class ImmediateFetcher final : public engine::BundleFetcher {
 public:
  std::vector<uint8_t> body;

  std::unique_ptr<engine::FetchHandle> Fetch(const std::string&) override {
    return std::make_unique<Handle>(body);
  }

 private:
  class Handle final : public engine::FetchHandle {
   public:
    explicit Handle(std::vector<uint8_t> body) : body_(std::move(body)) {}
    bool isDone() const override { return true; }
    std::string error() const override { return {}; }
    const std::vector<uint8_t>& body() const override { return body_; }

   private:
    std::vector<uint8_t> body_;
  };
};

std::vector<uint8_t> BundleFor(int32_t round) {
  engine::BundleWriter writer;
  writer.AddText(userfiles::kBundleText, userfiles::BundleText(round));
  return writer.Finish();
}

// The game as far as its user files go: an engine over `folder`, every file loaded.
struct Game {
  explicit Game(const fs::path& folder) : fetcher(std::make_shared<ImmediateFetcher>()) {
    engine::Folders::SetData(engine,
                             folder / "assets");  // none: the toolkit's settings take defaults
    engine::Folders::SetPersistentData(engine, folder);
    engine::Folders::SetApplicationData(engine, folder / "appdata");
    engine::Folders::SetDocuments(engine, folder / "documents");
    storage = &engine::StorageSystem::Of(engine);
    storage->SetBundleFetcher(fetcher);
    round = Prefs::GetInt(engine, userfiles::kRoundKey);
    DIvade::ServerData::Instance();
  }

  void SavePrefs(int32_t n) {
    Prefs::SetInt(engine, userfiles::kRoundKey, n);
    Prefs::SetString(engine, userfiles::kCheckKey, userfiles::PrefsCheck(n));
    saved = Prefs::Save(engine);
  }
  // The bundle of round n, downloaded and cached; false when no bundle came.
  bool LoadBundle(int32_t n) {
    fetcher->body = BundleFor(n);
    auto download = storage->bundleCache().LoadFromCacheOrDownload(userfiles::kBundleUrl, n);
    while (!download->isDone()) engine.RunFrame();
    if (!download->bundle()) return false;
    auto text = download->bundle()->LoadAsset<engine::TextAsset>(userfiles::kBundleText);
    return text && text->text() == userfiles::BundleText(n);
  }

  engine::Engine engine;
  engine::StorageSystem* storage = nullptr;
  std::shared_ptr<ImmediateFetcher> fetcher;
  int32_t round = 0;
  bool saved = false;
};

bool WriteLine(const std::string& line) {
  return write(STDOUT_FILENO, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

int SaveUntilKilled(const fs::path& folder) {
  Game game(folder);
  if (!WriteLine("R" + std::to_string(getpid()) + "\n")) return 2;
  for (int32_t n = game.round + 1;; ++n) {
    game.SavePrefs(n);
    if (!game.saved) return 3;
    DIvade::ServerData::Instance().SaveData();
    if (!game.LoadBundle(n)) return 4;
  }
}

int Loop(const fs::path& folder) {
  char command = 0;
  while (read(STDIN_FILENO, &command, 1) == 1) {
    const pid_t saver = fork();
    if (saver < 0) return 2;
    if (saver == 0) _exit(SaveUntilKilled(folder));
    int status = 0;
    while (waitpid(saver, &status, 0) < 0)
      if (errno != EINTR) return 2;
    if (!WriteLine("E" + std::to_string(status) + "\n")) return 2;
  }
  return 0;
}

int Round(const fs::path& folder) {
  Game game(folder);
  const int32_t n = game.round + 1;
  game.SavePrefs(n);
  DIvade::ServerData::Instance().SaveData();
  if (!game.saved) return 3;
  return game.LoadBundle(n) ? 0 : 4;
}

int Fail(const fs::path& folder, const std::string& store, const char* bytes) {
  char* end = nullptr;
  const unsigned long long limit = std::strtoull(bytes, &end, 10);
  if (end == bytes || *end != '\0') return 1;
  // As the game does: a write past the limit then fails with EFBIG instead of killing it.
  signal(SIGXFSZ, SIG_IGN);
  rlimit fileSize{};
  getrlimit(RLIMIT_FSIZE, &fileSize);
  fileSize.rlim_cur = static_cast<rlim_t>(limit);
  if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 2;

  bool wentOn = false;
  engine::LogCapture log;
  {
    Game game(folder);
    const int32_t n = game.round + 1;
    if (store == "prefs") {
      game.SavePrefs(n);
      wentOn = !game.saved && Prefs::GetInt(game.engine, userfiles::kRoundKey) == n &&
               Prefs::GetString(game.engine, userfiles::kCheckKey) == userfiles::PrefsCheck(n);
    } else if (store == "serverdata") {
      DIvade::ServerData::Instance().SaveData();
      wentOn = true;
    } else if (store == "bundle") {
      wentOn = game.LoadBundle(n);
    } else {
      return 1;
    }
    game.engine.RunFrames(3);
  }  // the engine's end saves the preferences once more
  for (const auto& line : log.Lines(engine::LogLevel::Warning)) {
    std::string text = line.message;
    for (char& c : text)
      if (c == '\n') c = ' ';
    std::printf("warning: %s\n", text.c_str());
  }
  if (wentOn) std::printf("went on\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 1;
  const fs::path folder = argv[1];
  const std::string mode = argv[2];
  if (mode == "loop" && argc == 3) return Loop(folder);
  if (mode == "round" && argc == 3) return Round(folder);
  if (mode == "fail" && argc == 5) return Fail(folder, argv[3], argv[4]);
  std::fprintf(stderr, "usage: user_files_saver <folder> loop | round | fail <store> <bytes>\n");
  return 1;
}
