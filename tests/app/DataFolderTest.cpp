/*
 * Checks which folder is chosen for the game's data. Each case sets up three environment
 * variables, calls DataFolder::Resolve with the flag's value and compares the path. The last test
 * removes every hint, leaving the user's account entry as the source.
 */
#include "app/DataFolder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/app/ScopedEnvironment.h"

namespace {

using apptest::ScopedEnvironment;

// One environment and the folder it should give. No value means that the variable is unset, while
// an empty string means set but empty; the cases expect the same result for both.
struct Case {
  const char* what;
  std::string flag;
  std::optional<std::string> dataDir;
  std::optional<std::string> xdg;
  std::optional<std::string> home;
  std::string expected;
};

TEST(DataFolderTest, FlagBeatsEnvironmentBeatsXdgBeatsHome) {
  // The flag and the game's own variable are used as they stand, even when the flag is relative,
  // whereas the XDG and HOME folders get the game's name appended.
  const std::vector<Case> cases = {
      {"flag first", "/flag", "/env", "/xdg", "/home/u", "/flag"},
      {"then the variable", "", "/env", "/xdg", "/home/u", "/env"},
      {"then XDG", "", std::nullopt, "/xdg", "/home/u", "/xdg/knucklebout"},
      {"then HOME", "", std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/knucklebout"},
      {"empty variable is unset", "", "", "/xdg", "/home/u", "/xdg/knucklebout"},
      {"empty XDG is unset", "", std::nullopt, "", "/home/u", "/home/u/.local/share/knucklebout"},
      {"relative XDG is ignored", "", std::nullopt, "rel/data", "/home/u",
       "/home/u/.local/share/knucklebout"},
      {"relative flag is kept", "here", "/env", std::nullopt, "/home/u", "here"},
  };
  for (const Case& c : cases) {
    // Built inside the loop, so each case's environment ends before the next one is set up.
    ScopedEnvironment env(
        {{"KNUCKLEBOUT_DATA_DIR", c.dataDir}, {"XDG_DATA_HOME", c.xdg}, {"HOME", c.home}});
    EXPECT_EQ(DataFolder::Resolve(c.flag), std::filesystem::path(c.expected)) << c.what;
  }
}

TEST(DataFolderTest, WithoutHomeFallsBackToTheAccount) {
  // getpwuid returns null for a user id without an entry, as can happen in containers; there is
  // then no home to fall back to.
  if (!getpwuid(getuid())) GTEST_SKIP() << "this account has no passwd entry";
  ScopedEnvironment env(
      {{"KNUCKLEBOUT_DATA_DIR", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}, {"HOME", ""}});
  const std::filesystem::path folder = DataFolder::Resolve("");
  // The home folder differs from machine to machine, so only the shape of the path is checked.
  EXPECT_TRUE(folder.is_absolute()) << folder;
  EXPECT_EQ(folder.filename(), "knucklebout");
}

}  // namespace
