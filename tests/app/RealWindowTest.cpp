// The real program in a real X window: a virtual display (Xvfb), real pointer and key events
// (xdotool), a screenshot taken by the program's own F12 key, checked against a headless
// picture of the same scene. Skipped where Xvfb or xdotool is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// A hang guard, not a timing check: with every sanitizer test running at once on a loaded
// machine, one step (a headless run of the same scene, say) has taken over 30 s.
constexpr auto kPatience = std::chrono::seconds(120);

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<std::filesystem::path> OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const auto file = std::filesystem::path(dir) / name;
    if (!dir.empty() && access(file.c_str(), X_OK) == 0) return file;
  }
  return std::nullopt;
}

// Polls `ready` every 20 ms until it holds or the patience runs out.
bool WaitUntil(const std::function<bool()>& ready) {
  const auto end = Clock::now() + kPatience;
  while (!ready()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A child process with extra environment variables, its output in files; killed at the end if
// it is still running.
class Child {
 public:
  Child(const std::filesystem::path& program, const std::vector<std::string>& args,
        const std::vector<std::string>& extraEnv, const std::filesystem::path& output) {
    // Open descriptors without close-on-exec are inherited (Xvfb's -displayfd pipe).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (output.string() + ".out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (output.string() + ".err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> argvText = {program.string()};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = extraEnv;
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    std::vector<char*> env;
    for (auto& e : envText) env.push_back(e.data());
    env.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), env.data()) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    output_ = output;
  }
  ~Child() {
    if (pid_ <= 0 || status_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  std::string out() const { return ReadAll(output_.string() + ".out"); }
  std::string err() const { return ReadAll(output_.string() + ".err"); }

  // The exit code once it has ended (within the patience), else nothing.
  std::optional<int> Wait() {
    WaitUntil([this] {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_)
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_.has_value();
    });
    return status_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::filesystem::path output_;
};

class RealWindowTest : public ::testing::Test {
 protected:
  // The virtual screen: a window fitted to 90% of its height is 506 × 900.
  static constexpr int kScreenWidth = 1080;
  static constexpr int kScreenHeight = 1000;

  void SetUp() override {
    xvfb_ = OnPath("Xvfb");
    xdotool_ = OnPath("xdotool");
    if (!xvfb_ || !xdotool_)
      GTEST_SKIP() << "Xvfb or xdotool is not installed (tools/install-deps installs both)";
    // Xvfb picks a free display and writes its number to the pipe once it takes clients.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    server_.emplace(*xvfb_,
                    std::vector<std::string>{
                        "-displayfd", std::to_string(fds[1]), "-screen", "0",
                        std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24",
                        "-nolisten", "tcp"},
                    std::vector<std::string>{}, temp_.path() / "xvfb");
    close(fds[1]);
    ASSERT_TRUE(server_->started());
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, static_cast<int>(kPatience / std::chrono::milliseconds(1))) > 0 &&
           read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start: " << server_->err();
    display_ = ":" + number;
  }

  // Runs xdotool on the display; its standard output.
  std::string Xdotool(const std::vector<std::string>& args) {
    Child tool(*xdotool_, args, {"DISPLAY=" + display_}, temp_.path() / "xdotool");
    EXPECT_EQ(tool.Wait(), 0) << "xdotool " << args.front() << ": " << tool.err();
    return tool.out();
  }

  std::string Log() const { return ReadAll(data() / "knucklebout.log"); }
  bool Logged(const std::string& line) const { return Log().find(line) != std::string::npos; }
  std::filesystem::path data() const { return temp_.path() / "data"; }

  testsupport::TempFolder temp_;
  std::optional<std::filesystem::path> xvfb_, xdotool_;
  std::optional<Child> server_;
  std::string display_;
};

// The mean colour of a square of pixels (x, y its top left corner, rows counted from the top).
engine::Color32 Mean(const engine::Texture& picture, int x, int y, int size = 4) {
  int r = 0, g = 0, b = 0;
  for (int j = y; j < y + size; ++j)
    for (int i = x; i < x + size; ++i) {
      const engine::Color32 c = picture.GetPixel(i, picture.height() - 1 - j);
      r += c.r;
      g += c.g;
      b += c.b;
    }
  const int n = size * size;
  return {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n)};
}

bool Close(engine::Color32 a, engine::Color32 b, int tolerance = 12) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

struct Patch {
  const char* what;
  int x, y;
};

// The window's picture against the headless one at the same places.
void ExpectSame(const engine::Texture& window, const engine::Texture& headless,
                std::initializer_list<Patch> patches) {
  for (const Patch& p : patches) {
    const engine::Color32 got = Mean(window, p.x, p.y), want = Mean(headless, p.x, p.y);
    EXPECT_TRUE(Close(got, want)) << p.what << ": window (" << int(got.r) << ", " << int(got.g)
                                  << ", " << int(got.b) << "), headless (" << int(want.r) << ", "
                                  << int(want.g) << ", " << int(want.b) << ")";
  }
}

class RealWindowGameTest : public RealWindowTest {
 protected:
  // The real program on the virtual display with `args` after its data folder. The X and GL
  // libraries behind a real window keep a few blocks to the end (libdbus, the Mesa driver), which
  // the leak checker of the sanitizer build would count against the game; the headless runs keep
  // it on.
  Child StartGame(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--data-dir", data().string()};
    all.insert(all.end(), args.begin(), args.end());
    const char* asan = std::getenv("ASAN_OPTIONS");
    return Child(KB_PROGRAM, all,
                 {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy",
                  "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"},
                 temp_.path() / "game");
  }
  // The game window's id once it is mapped, or empty.
  std::string FindWindow() {
    std::string window;
    WaitUntil([&] {
      Child search(*xdotool_, {"search", "--name", "^Knucklebout$"}, {"DISPLAY=" + display_},
                   temp_.path() / "search");
      search.Wait();
      window = search.out();
      return !window.empty();
    });
    return window.substr(0, window.find('\n'));
  }
  // The window's next picture, taken by the program's F12 key.
  std::shared_ptr<engine::Texture> Shoot() {
    const auto file = data() / ("screenshot-" + std::to_string(++shots_) + ".png");
    Xdotool({"key", "F12"});
    if (!WaitUntil([&] { return Logged("wrote the screenshot " + file.string()); })) return {};
    return engine::Texture::LoadPng(file);
  }
  // Takes pictures until one passes `test`; that one, or null.
  std::shared_ptr<engine::Texture> ShootUntil(
      const std::function<bool(const engine::Texture&)>& test) {
    std::shared_ptr<engine::Texture> picture;
    WaitUntil([&] {
      picture = Shoot();
      return !picture || test(*picture);
    });
    return picture && test(*picture) ? picture : nullptr;
  }
  // A headless picture of the same size after `frames` frames of `scene`.
  std::shared_ptr<engine::Texture> Headless(int scene, int frames) {
    const auto file = temp_.path() / ("headless-" + std::to_string(scene) + ".png");
    Child run(KB_PROGRAM,
              {"--headless", "--scene", std::to_string(scene), "--frames", std::to_string(frames),
               "--screenshot", file.string(), "--size", "506x900", "--data-dir",
               (temp_.path() / "headless-data").string()},
              {}, temp_.path() / "headless");
    EXPECT_EQ(run.Wait(), 0) << run.err();
    return engine::Texture::LoadPng(file);
  }
  void Click(const std::string& window, int x, int y) {
    Xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
  }

  int shots_ = 0;
};

// Window pixels of a 506 × 900 window (the field fills 506 × 899 of it): a reference point
// (x, y from the top left of 1080 × 1920) is at (x, y) × 506 / 1080.
TEST_F(RealWindowGameTest, ThePointerClicksThroughTheMenuIntoAMatchAndTheWindowShowsIt) {
  Child game = StartGame({"--seed", "5"});
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(WaitUntil([&] { return Logged("scene 0 loaded"); })) << Log() << game.err();
  EXPECT_TRUE(Logged("window 506x900 on x11")) << "fitted to the display: " << Log();

  const std::string window = FindWindow();
  ASSERT_FALSE(window.empty()) << "the game window never showed";
  const std::string geometry = Xdotool({"getwindowgeometry", "--shell", window});
  EXPECT_NE(geometry.find("WIDTH=506"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("HEIGHT=900"), std::string::npos) << geometry;
  // The pointer rests in the window, so the keys (F12) go to it.
  Xdotool({"mousemove", "--window", window, "5", "5"});

  const auto menu = Shoot();
  ASSERT_NE(menu, nullptr) << Log();
  ASSERT_EQ(menu->width(), 506);
  ASSERT_EQ(menu->height(), 900);
  const auto headlessMenu = Headless(0, 30);
  ASSERT_NE(headlessMenu, nullptr);
  ExpectSame(*menu, *headlessMenu,
             {{"1 PLAYER", 100, 400},
              {"2 PLAYERS", 100, 505},
              {"sound", 150, 760},
              {"background", 40, 300},
              {"bar below the field", 250, 896}});

  // 1 PLAYER, at reference (540, 840).
  Click(window, 253, 394);
  ASSERT_TRUE(WaitUntil([&] { return Logged("scene 1 loaded"); })) << Log();

  // After the ready overlay, the character-select panel: FINGER at reference (540, 760).
  const auto headlessSelect = Headless(1, 240);
  ASSERT_NE(headlessSelect, nullptr);
  // Sampled on the button's face beside its caption: the caption's dark letters match the
  // outline of the ready overlay's text, which shows at the same place just before.
  const engine::Color32 finger = Mean(*headlessSelect, 120, 330);
  const auto select =
      ShootUntil([&](const engine::Texture& p) { return Close(Mean(p, 120, 330), finger); });
  ASSERT_NE(select, nullptr) << "the character-select panel never showed";
  ExpectSame(*select, *headlessSelect,
             {{"FINGER", 120, 330},
              {"TOE", 120, 478},
              {"tuning", 120, 698},
              {"panel shade", 40, 700},
              {"bar below the field", 250, 896}});

  Click(window, 253, 355);
  EXPECT_NE(ShootUntil([&](const engine::Texture& p) { return !Close(Mean(p, 120, 330), finger); }),
            nullptr)
      << "the panel stayed after the click on FINGER";

  // Closing (SDL turns the signal into a quit, as for the window's close button) saves the
  // preferences, which the match's start changed, and ends with status 0.
  kill(game.pid(), SIGTERM);
  EXPECT_EQ(game.Wait(), 0) << game.err();
  EXPECT_TRUE(Logged("quit after")) << Log();
  EXPECT_NE(ReadAll(data() / "prefs.json").find("LastPlayedArena"), std::string::npos);
  EXPECT_EQ(Log().find("[error]"), std::string::npos) << Log();
}

// The toolkit's showcase (scene 2) in the window: the popup's buttons and the frame stack's
// buttons answer the mouse.
TEST_F(RealWindowGameTest, TheShowcasesPopupAndFrameButtonsAnswerTheMouse) {
  Child game = StartGame({"--scene", "2"});
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(WaitUntil([&] { return Logged("scene 2 loaded"); })) << Log() << game.err();
  const std::string window = FindWindow();
  ASSERT_FALSE(window.empty()) << "the game window never showed";
  Xdotool({"mousemove", "--window", window, "5", "5"});

  const engine::Color32 accent{255, 158, 51};
  const engine::Color32 sky{69, 184, 240};
  // The top frame (Frame 3, accent) beside its caption at reference (740, 1130); POPUP at
  // (290, 1540).
  ASSERT_NE(
      ShootUntil([&](const engine::Texture& p) { return Close(Mean(p, 347, 529), accent, 30); }),
      nullptr)
      << "the frame stack never showed";
  Click(window, 136, 721);
  // The popup's SAVE button beside its caption at reference (190, 1190); LATER at (750, 1190).
  ASSERT_NE(
      ShootUntil([&](const engine::Texture& p) { return Close(Mean(p, 89, 557), accent, 30); }),
      nullptr)
      << "the popup never showed";
  Click(window, 351, 557);
  EXPECT_NE(
      ShootUntil([&](const engine::Texture& p) { return !Close(Mean(p, 89, 557), accent, 30); }),
      nullptr)
      << "the popup stayed after LATER";

  // NEXT at reference (960, 1130): FRAME 1 (sky blue) comes on top.
  Click(window, 450, 529);
  EXPECT_NE(ShootUntil([&](const engine::Texture& p) { return Close(Mean(p, 347, 529), sky, 30); }),
            nullptr)
      << "the next button did not bring the first frame up";

  kill(game.pid(), SIGTERM);
  EXPECT_EQ(game.Wait(), 0) << game.err();
  EXPECT_EQ(Log().find("[error]"), std::string::npos) << Log();
}

// Real input in the window, recorded from the start, plays back headless hash for hash.
TEST_F(RealWindowGameTest, RealInputRecordedInTheWindowReplaysHeadlessHashForHash) {
  const auto file = temp_.path() / "real.kbr";
  Child game = StartGame({"--seed", "7", "--record", file.string()});
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(WaitUntil([&] { return Logged("scene 0 loaded"); })) << Log() << game.err();
  const std::string window = FindWindow();
  ASSERT_FALSE(window.empty()) << "the game window never showed";
  // 1 PLAYER, then the finger's side by its key, then a run to the right and up with the keys
  // while the pointer wanders.
  Click(window, 253, 394);
  ASSERT_TRUE(WaitUntil([&] { return Logged("scene 1 loaded"); })) << Log();
  Xdotool({"mousemove", "--window", window, "100", "700", "key", "--delay", "300", "f", "f"});
  Xdotool({"keydown", "d", "sleep", "0.6", "keydown", "w", "mousemove", "--window", window, "300",
           "650", "sleep", "0.6", "keyup", "d", "keyup", "w", "click", "1"});
  ASSERT_TRUE(WaitUntil([&] {
    auto part = file;
    part += ".part";
    return std::filesystem::exists(part) && std::filesystem::file_size(part) > 2000;
  })) << "a few seconds recorded";

  kill(game.pid(), SIGTERM);
  EXPECT_EQ(game.Wait(), 0) << game.err();
  EXPECT_TRUE(Logged("wrote the replay " + file.string())) << Log();
  auto part = file;
  part += ".part";
  EXPECT_FALSE(std::filesystem::exists(part));

  Child replay(KB_PROGRAM,
               {"--headless", "--replay", file.string(), "--data-dir",
                (temp_.path() / "replay-data").string()},
               {}, temp_.path() / "replay");
  EXPECT_EQ(replay.Wait(), 0) << replay.out() << replay.err();
  EXPECT_NE(replay.out().find("match 0 (seed 7)"), std::string::npos) << replay.out();

  // Watched in the window, it names the folder it plays in: its own, not the player's.
  Child watch = StartGame({"--replay", file.string()});
  ASSERT_TRUE(watch.started());
  ASSERT_TRUE(WaitUntil([&] { return Logged(", replay, seed 7, data folder "); }))
      << Log() << watch.err();
  kill(watch.pid(), SIGTERM);
  EXPECT_EQ(watch.Wait(), 0) << watch.err();
  const std::string log = Log();
  const size_t named = log.find(", replay, seed 7, data folder ");
  const std::string folder = log.substr(named, log.find('\n', named) - named);
  EXPECT_NE(folder.find("knucklebout-replay-"), std::string::npos) << folder;
  EXPECT_EQ(folder.find(data().string()), std::string::npos) << folder;
}

}  // namespace
