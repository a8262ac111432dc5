/*
 * Works out where the game's files live, separately for each engine except for the program's own
 * data. Each folder is sought in a fixed order: the path set in code, then the game's own
 * environment variable, then the platform's conventions. Setters only store overrides, and nearly
 * every getter works its answer out anew, so a change takes effect at the next call. Nothing here
 * creates a folder.
 */
#include "engine/storage/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/core/Engine.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// What the code set, per engine: two engines (two tests, two simulated matches) keep their own.
struct Overrides {
  fs::path data, persistent, appData, documents;
  std::string productName;
};

// Where nothing was set the variables and defaults hold.
const Overrides& Read(const Engine& engine) {
  // Callers keep a reference, so an engine without overrides needs an object that outlives this
  // call.
  static const Overrides none;  // immutable: the empty overrides
  const Overrides* set = engine.FindPerEngine<Overrides>();
  return set ? *set : none;
}

Overrides& Write(Engine& engine) {
  return engine.PerEngine<Overrides>();
}

// An unset variable and an empty one look the same to callers.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

fs::path Home() {
  if (std::string home = Environment("HOME"); !home.empty()) return home;
  // The user database is asked only when HOME is unset or empty, and it may have no entry for this
  // user.
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
    return entry->pw_dir;
  // No home at all (a bare service account): somewhere writable rather than the working folder.
  return fs::temp_directory_path() / ("knucklebout-" + std::to_string(getuid()));
}

// An absolute XDG variable, or empty.
fs::path XdgVariable(const char* name) {
  // A relative value counts as unset, so the result never depends on the working folder.
  fs::path value = Environment(name);
  return value.is_absolute() ? value : fs::path();
}

fs::path ConfigHome() {
  fs::path xdg = XdgVariable("XDG_CONFIG_HOME");
  return xdg.empty() ? Home() / ".config" : xdg;
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/Documents" or
// XDG_DOCUMENTS_DIR="/absolute/path"; anything else is ignored.
fs::path UserDirsDocuments() {
  std::ifstream in(ConfigHome() / "user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  while (std::getline(in, line)) {
    // rfind from position 0 is a prefix test, so indented and commented lines are skipped. The key
    // ends in a quote itself; the size test makes sure the closing quote is a second one.
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    // For XDG_DOCUMENTS_DIR="$HOME/Docs" the key takes 19 of 30 characters and the closing quote
    // 1, leaving the 10 of $HOME/Docs; dropping the first 6 then gives Docs under the home folder.
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.rfind("$HOME/", 0) == 0) return Home() / value.substr(6);
    if (value == "$HOME") return Home();
    if (fs::path(value).is_absolute()) return value;
  }
  return {};
}

fs::path ExecutableFolder() {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : exe.parent_path();
}

// For a program in /opt/game/bin, the installed place is /opt/game/share/knucklebout. Failing
// that, the search climbs from the program's own folder.
fs::path FindProgramData() {
  const fs::path program = ExecutableFolder();
  if (program.empty()) return fs::current_path() / "share" / "knucklebout";
  const fs::path installed = program.parent_path() / "share" / "knucklebout";
  std::error_code error;
  // With an error code passed, a missing or unreadable folder counts as "no" instead of throwing.
  if (fs::is_directory(installed / "assets", error)) return installed;
  fs::path folder = program;
  // Looks in the program's folder and up to three above it, stopping early at the root, which is
  // its own parent.
  for (int up = 0; up < 4; ++up) {
    const fs::path candidate = folder / "share" / "knucklebout";
    if (fs::is_directory(candidate / "assets", error)) return candidate;
    if (folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  // Nothing was found, but callers still get a definite path to name in their messages.
  return installed;
}

// An empty path means "not set", so passing one to a setter brings the variable and the default
// back.
fs::path Pick(const fs::path& set, const char* variable) {
  if (!set.empty()) return set;
  return Environment(variable);
}

}  // namespace

fs::path Folders::Data(const Engine& engine) {
  fs::path p = Pick(Read(engine).data, "KNUCKLEBOUT_ASSETS_DIR");
  return p.empty() ? ProgramData() / "assets" : p;
}

fs::path Folders::ProgramData() {
  // Process-wide: the program does not move while it runs, and every engine shares its files.
  static const fs::path found = FindProgramData();
  return found;
}

fs::path Folders::PersistentData(const Engine& engine) {
  fs::path p = Pick(Read(engine).persistent, "KNUCKLEBOUT_DATA_DIR");
  if (!p.empty()) return p;
  fs::path xdg = XdgVariable("XDG_DATA_HOME");
  // The subfolder is added only to the shared default places; a path from code or the game's
  // variable is used as it stands.
  return (xdg.empty() ? Home() / ".local" / "share" : xdg) / "knucklebout";
}

fs::path Folders::ApplicationData(const Engine& engine) {
  fs::path p = Pick(Read(engine).appData, "KNUCKLEBOUT_APPDATA_DIR");
  return p.empty() ? ConfigHome() : p;
}

fs::path Folders::Documents(const Engine& engine) {
  fs::path p = Pick(Read(engine).documents, "KNUCKLEBOUT_DOCUMENTS_DIR");
  if (!p.empty()) return p;
  // The user's file is read again on each call that gets this far.
  if (fs::path fromFile = UserDirsDocuments(); !fromFile.empty()) return fromFile;
  return Home() / "Documents";
}

std::string Folders::ProductName(const Engine& engine) {
  const Overrides& set = Read(engine);
  return set.productName.empty() ? "Knucklebout" : set.productName;
}

void Folders::SetData(Engine& engine, fs::path folder) {
  Write(engine).data = std::move(folder);
}
void Folders::SetPersistentData(Engine& engine, fs::path folder) {
  Write(engine).persistent = std::move(folder);
}
void Folders::SetApplicationData(Engine& engine, fs::path folder) {
  Write(engine).appData = std::move(folder);
}
void Folders::SetDocuments(Engine& engine, fs::path folder) {
  Write(engine).documents = std::move(folder);
}
void Folders::SetProductName(Engine& engine, std::string name) {
  Write(engine).productName = std::move(name);
}
void Folders::ResetToDefaults(Engine& engine) {
  // Clears the product name along with the folders.
  Write(engine) = Overrides{};
}

}  // namespace engine
