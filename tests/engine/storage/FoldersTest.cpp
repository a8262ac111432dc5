/*
 * Checks how the engine resolves its folders: a path set on the engine wins, then an environment
 * variable, then a default from the XDG settings, the home folder or the shipped assets. The tests
 * change the real process environment through ScopedEnvironment, which undoes its changes at the
 * end of its scope, so the nesting of those objects decides what a lookup sees. The fixture first
 * resets the engine's folders, because a set path would hide the variables.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/Folders.h"
#include "tests/engine/storage/StorageFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Folders;

using Vars = std::vector<std::pair<const char*, std::optional<std::string>>>;

// Sets (or unsets, for nullopt) the given variables and puts the old values back afterwards.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(std::vector<std::pair<const char*, std::optional<std::string>>> vars) {
    for (const auto& [name, value] : vars) {
      const char* old = getenv(name);
      // The old value is copied into a string before Set runs, since the pointer from getenv may
      // not stay valid once the variable changes.
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      Set(name, value);
    }
  }
  ~ScopedEnvironment() {
    // Newest first, so that a name listed twice ends at its first saved value: if HOME went from a
    // to b to c, the saved values are a and b, and restoring b and then a leaves a.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Set(it->first, it->second);
  }
  // A copy would restore the same variables a second time from its own destructor.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  // Names are kept as bare pointers, so the strings passed in must outlive this object; literals
  // do.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

class FoldersTest : public storagetest::StorageFixture {
 protected:
  FoldersTest() { Folders::ResetToDefaults(engine()); }
};

TEST_F(FoldersTest, EachFolderIsTheSetOneThenItsVariableThenTheXdgDefault) {
  struct Case {
    const char* what;
    fs::path (*folder)(const engine::Engine&);
    void (*set)(engine::Engine&, fs::path);
    const char* variable;
    std::vector<std::pair<const char*, std::optional<std::string>>> xdg;
    fs::path expectedDefault;
  };
  const std::vector<Case> cases = {
      {"persistent, XDG",
       Folders::PersistentData,
       Folders::SetPersistentData,
       "KNUCKLEBOUT_DATA_DIR",
       {{"XDG_DATA_HOME", "/xdg/data"}},
       "/xdg/data/knucklebout"},
      {"persistent, home",
       Folders::PersistentData,
       Folders::SetPersistentData,
       "KNUCKLEBOUT_DATA_DIR",
       {{"XDG_DATA_HOME", std::nullopt}},
       "/home/u/.local/share/knucklebout"},
      {"persistent, relative XDG",
       Folders::PersistentData,
       Folders::SetPersistentData,
       "KNUCKLEBOUT_DATA_DIR",
       {{"XDG_DATA_HOME", "rel"}},
       "/home/u/.local/share/knucklebout"},
      {"application data, XDG",
       Folders::ApplicationData,
       Folders::SetApplicationData,
       "KNUCKLEBOUT_APPDATA_DIR",
       {{"XDG_CONFIG_HOME", "/xdg/config"}},
       "/xdg/config"},
      {"application data, home",
       Folders::ApplicationData,
       Folders::SetApplicationData,
       "KNUCKLEBOUT_APPDATA_DIR",
       {{"XDG_CONFIG_HOME", ""}},
       "/home/u/.config"},
      {"documents, home",
       Folders::Documents,
       Folders::SetDocuments,
       "KNUCKLEBOUT_DOCUMENTS_DIR",
       {{"XDG_CONFIG_HOME", "/nonexistent-config"}},
       "/home/u/Documents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto vars = c.xdg;
    vars.push_back({"HOME", "/home/u"});
    vars.push_back({c.variable, std::nullopt});
    ScopedEnvironment env(vars);
    EXPECT_EQ(c.folder(engine()), c.expectedDefault);
    {
      ScopedEnvironment emptyVariable(Vars{{c.variable, ""}});
      EXPECT_EQ(c.folder(engine()), c.expectedDefault) << "an empty variable counts as unset";
    }
    // The empty value from the inner scope is already undone here. At the end of the iteration
    // this object is destroyed before env, so the variable goes back to unset and then to its
    // value from before the test.
    ScopedEnvironment variable(Vars{{c.variable, "/from/variable"}});
    EXPECT_EQ(c.folder(engine()), "/from/variable");
    c.set(engine(), temp() / "set");
    EXPECT_EQ(c.folder(engine()), temp() / "set");
    // An empty path removes the set folder. This also lets the next case start clean, as several
    // cases share one folder.
    c.set(engine(), {});
    EXPECT_EQ(c.folder(engine()), "/from/variable");
  }
}

TEST_F(FoldersTest, DocumentsFollowTheUserDirsFile) {
  WriteFile(temp() / "config" / "user-dirs.dirs",
            "# written by xdg-user-dirs-update\n"
            "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
            "XDG_DOCUMENTS_DIR=\"$HOME/Papiere\"\n");
  ScopedEnvironment env({{"HOME", "/home/u"},
                         {"XDG_CONFIG_HOME", (temp() / "config").string()},
                         {"KNUCKLEBOUT_DOCUMENTS_DIR", std::nullopt}});
  EXPECT_EQ(Folders::Documents(engine()), "/home/u/Papiere");
  // The same lookup after a rewrite must give the new path, so the file's contents may not be
  // cached between calls.
  WriteFile(temp() / "config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
  EXPECT_EQ(Folders::Documents(engine()), "/srv/docs");
  // A relative entry is ignored, and the result falls back to Documents under HOME.
  WriteFile(temp() / "config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"relative/docs\"\n");
  EXPECT_EQ(Folders::Documents(engine()), "/home/u/Documents");
}

TEST_F(FoldersTest, TheDataFolderIsSetThenItsVariableThenTheShippedAssets) {
  ScopedEnvironment env(Vars{{"KNUCKLEBOUT_ASSETS_DIR", std::nullopt}});
  EXPECT_EQ(Folders::Data(engine()).filename(), "assets");
  {
    ScopedEnvironment variable(Vars{{"KNUCKLEBOUT_ASSETS_DIR", "/opt/game/assets"}});
    EXPECT_EQ(Folders::Data(engine()), "/opt/game/assets");
    Folders::SetData(engine(), temp());
    EXPECT_EQ(Folders::Data(engine()), temp());
  }
}

TEST_F(FoldersTest, TheProductNameCanBeSet) {
  EXPECT_EQ(Folders::ProductName(engine()), "Knucklebout");
  Folders::SetProductName(engine(), "Other");
  EXPECT_EQ(Folders::ProductName(engine()), "Other");
  Folders::ResetToDefaults(engine());
  EXPECT_EQ(Folders::ProductName(engine()), "Knucklebout");
}

}  // namespace
