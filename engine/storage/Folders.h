#pragma once

#include <filesystem>
#include <string>

namespace engine {

class Engine;

// Where the game's files are. Each folder is, in this order: the one set in code, the one named
// by its environment variable, the platform default (XDG on Linux). Resolved on every call, so a
// test that sets a variable or a folder sees the change at once. What is set in code belongs to
// the engine given: two engines keep their own.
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
  static std::filesystem::path Data(const Engine& engine);
  // The folder of what the program ships besides itself (its assets, the chart script), found
  // from the executable's own place, never from a path fixed at build time: an installed
  // prefix's <prefix>/share/knucklebout (the program in <prefix>/bin), else the nearest
  // share/knucklebout in the program's folder or up to three above it (a build tree, whose
  // programs sit in build/<preset>/ and its subfolders). Where none is found, the installed
  // layout's path, so a message names where the files were looked for.
  static std::filesystem::path ProgramData();
  static std::filesystem::path PersistentData(const Engine& engine);
  static std::filesystem::path ApplicationData(const Engine& engine);
  static std::filesystem::path Documents(const Engine& engine);
  // "Knucklebout" unless set.
  static std::string ProductName(const Engine& engine);

  // An empty path (or name) goes back to the variable or default.
  static void SetData(Engine& engine, std::filesystem::path folder);
  static void SetPersistentData(Engine& engine, std::filesystem::path folder);
  static void SetApplicationData(Engine& engine, std::filesystem::path folder);
  static void SetDocuments(Engine& engine, std::filesystem::path folder);
  static void SetProductName(Engine& engine, std::string name);
  // Forgets everything set in code.
  static void ResetToDefaults(Engine& engine);
};

}  // namespace engine
