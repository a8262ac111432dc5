#pragma once

#include <filesystem>
#include <string>

namespace engine {

class Engine;

// Where the game's files are. Each folder is, in this order: the one set in code, the one named
// by its environment variable, the platform default (XDG on Linux). Resolved on every call, so a
// test that sets a variable or a folder sees the change at once. What is set in code belongs to
// the engine running on this thread (setting needs one); with none running, nothing is set.
//
//   Data()             KNUCKLEBOUT_ASSETS_DIR     the game's shipped content ("assets"; Resources/
//                                                 is under it): ProgramData()/assets
//   PersistentData()   KNUCKLEBOUT_DATA_DIR       $XDG_DATA_HOME/knucklebout (preferences, saved
//                                                 records, the bundle cache, the log)
//   ApplicationData()  KNUCKLEBOUT_APPDATA_DIR    $XDG_CONFIG_HOME (the user's settings root)
//   Documents()        KNUCKLEBOUT_DOCUMENTS_DIR  XDG_DOCUMENTS_DIR from user-dirs.dirs, else
//                                                 ~/Documents
//
// Empty variables count as unset, and so do relative XDG values, as the XDG rules say.
class Folders {
 public:
  static std::filesystem::path Data();
  // The folder of what the program ships besides itself (its assets, the chart script), found
  // from the executable's own place, never from a path fixed at build time: an installed
  // prefix's <prefix>/share/knucklebout (the program in <prefix>/bin), else the nearest
  // share/knucklebout in the program's folder or up to three above it (a build tree, whose
  // programs sit in build/<preset>/ and its subfolders). Where none is found, the installed
  // layout's path, so a message names where the files were looked for.
  static std::filesystem::path ProgramData();
  static std::filesystem::path PersistentData();
  // The same for `engine` (none: the defaults).
  static std::filesystem::path PersistentData(const Engine* engine);
  static std::filesystem::path ApplicationData();
  static std::filesystem::path Documents();
  // "Knucklebout" unless set.
  static std::string ProductName();

  // An empty path (or name) goes back to the variable or default.
  static void SetData(std::filesystem::path folder);
  static void SetPersistentData(std::filesystem::path folder);
  static void SetApplicationData(std::filesystem::path folder);
  static void SetDocuments(std::filesystem::path folder);
  static void SetProductName(std::string name);
  // Forgets everything set in code.
  static void ResetToDefaults();
};

}  // namespace engine
