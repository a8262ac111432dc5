/*
 * Checks where the platform configuration takes its attribution key from and what it writes to the
 * log on the way. A test fills a map that stands for the environment, writes a settings file into
 * a temporary folder, or both, and then calls Load. The log is captured, so the tests can count
 * the expected messages and make sure that no key appears in them. The last test covers the choice
 * of the default folder and needs no files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/platform/PlatformConfig.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PlatformConfig;
namespace fs = std::filesystem;

// Two different values, so that a test can tell which source supplied the key and search the log
// for either.
constexpr const char* kKey = "QzXwVbNmKjHgFdSaPoIuYt";
constexpr const char* kOtherKey = "LkJhGfDsAqWeRtYuIoPzXc";

class PlatformConfigTest : public ::testing::Test {
 protected:
  // Replaces the file and then sets its permissions outright, so the result does not depend on the
  // umask. The temporary stream is closed at the end of its statement, so the content is on file
  // before the mode changes. The default mode, read and write for the owner alone, is one that
  // Load accepts.
  void WriteSettings(const std::string& content,
                     fs::perms permissions = fs::perms::owner_read | fs::perms::owner_write) {
    const fs::path path = folder_ / PlatformConfig::kSettingsFileName;
    std::ofstream(path, std::ios::binary) << content;
    fs::permissions(path, permissions);
  }

  // The lookup reads the test's map, so the variables of the real process play no part. An absent
  // name gives nullopt, which differs from a variable that is set but blank.
  PlatformConfig Load() {
    return PlatformConfig::Load(
        [this](const char* name) -> std::optional<std::string> {
          auto it = environment_.find(name);
          if (it == environment_.end()) return std::nullopt;
          return it->second;
        },
        folder_);
  }

  LogCapture log_;
  testsupport::TempFolder temp_;
  // Refers to the path inside temp_, so temp_ has to be declared first.
  const fs::path& folder_ = temp_.path();
  std::map<std::string, std::string> environment_;
};

TEST_F(PlatformConfigTest, PerBuildValuesAreFixedAndNoKeyIsBuiltIn) {
  const PlatformConfig config = Load();
  EXPECT_EQ(config.applicationId, "com.tarnwickplay.knucklebout");
  EXPECT_EQ(config.storePageUrl,
            "https://play.google.com/store/apps/details?id=com.tarnwickplay.knucklebout");
  EXPECT_TRUE(config.attributionKey.empty());
  EXPECT_EQ(log_.Count(LogLevel::Info, "attribution key: not configured"), 1);
  EXPECT_EQ(log_.Count(LogLevel::Info, PlatformConfig::kAttributionKeyVariable), 1)
      << "says how to configure it";
}

TEST_F(PlatformConfigTest, EnvironmentComesBeforeTheSettingsFile) {
  WriteSettings(std::string("{\"attributionKey\": \"") + kOtherKey + "\"}");
  // The space in front and the newline behind must be stripped, or the key would not compare
  // equal.
  environment_[PlatformConfig::kAttributionKeyVariable] = std::string(" ") + kKey + "\n";
  EXPECT_EQ(Load().attributionKey.Reveal(), kKey) << "trimmed, from the environment";
  EXPECT_EQ(log_.Count(LogLevel::Info, "from the environment"), 1);

  // A blank variable counts as unset.
  environment_[PlatformConfig::kAttributionKeyVariable] = "  ";
  EXPECT_EQ(Load().attributionKey.Reveal(), kOtherKey);
  EXPECT_EQ(log_.Count(LogLevel::Info, "attribution key: from " + folder_.string()), 1);

  // Both keys have been loaded by now, one from each source, so this covers the log lines of both.
  EXPECT_FALSE(log_.Contains(kKey));
  EXPECT_FALSE(log_.Contains(kOtherKey));
}

TEST_F(PlatformConfigTest, SettingsFileFaultsAreReportedWithoutItsContent) {
  struct Case {
    const char* name;
    std::string content;
    const char* warning;
  };
  // The first two rows contain the key and fail as a whole document. The third is valid JSON with
  // a number where a string belongs, so it gets a different warning.
  const Case cases[] = {
      // A parser's message would quote the text near the fault, here the key itself.
      {"broken JSON", std::string("{\"attributionKey\": \"") + kKey + "\" oops",
       "not a JSON object"},
      {"not an object", std::string("[\"") + kKey + "\"]", "not a JSON object"},
      {"not a string", "{\"attributionKey\": 12345}", "is not a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, warnings from the row before would be counted too; the first two rows expect
    // the same text.
    log_.Clear();
    WriteSettings(c.content);
    EXPECT_TRUE(Load().attributionKey.empty());
    EXPECT_EQ(log_.Count(LogLevel::Warning, c.warning), 1);
    EXPECT_FALSE(log_.Contains(kKey));
  }
}

TEST_F(PlatformConfigTest, SettingsFileReadableByOthersIsRefused) {
  const std::string content = std::string("{\"attributionKey\": \"") + kKey + "\"}";
  WriteSettings(content);
  EXPECT_EQ(Load().attributionKey.Reveal(), kKey);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);

  // Same content as before, so the added read permission for group and others is the sole reason
  // for the refusal.
  WriteSettings(content, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read);
  EXPECT_EQ(Load().attributionKey.Reveal(), "") << "not used";
  EXPECT_EQ(log_.Count(LogLevel::Warning, "can be read by other users, so it is not used"), 1);
  EXPECT_FALSE(log_.Contains(kKey));
}

// XDG_CONFIG_HOME is used when it has a value. If it is empty, the folder goes under .config in
// HOME, and with neither variable there is no folder at all.
TEST(PlatformConfigFolderTest, FollowsTheDesktopConfigConvention) {
  auto environment = [](std::map<std::string, std::string> values) {
    // The map is captured by value because the returned lookup is used after the parameter is
    // gone.
    return [values](const char* name) -> std::optional<std::string> {
      auto it = values.find(name);
      if (it == values.end()) return std::nullopt;
      return it->second;
    };
  };
  EXPECT_EQ(PlatformConfig::DefaultConfigFolder(
                environment({{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/p"}})),
            fs::path("/cfg/knucklebout"));
  EXPECT_EQ(PlatformConfig::DefaultConfigFolder(
                environment({{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/p"}})),
            fs::path("/home/p/.config/knucklebout"));
  EXPECT_EQ(PlatformConfig::DefaultConfigFolder(environment({})), fs::path());
}

}  // namespace
