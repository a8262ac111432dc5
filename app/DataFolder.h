#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Result.h"

// Where the user's data lives (the log file, preferences).
class DataFolder {
 public:
  // The first that is set: `flag` (from --data-dir), $KNUCKLEBOUT_DATA_DIR,
  // $XDG_DATA_HOME/knucklebout, $HOME/.local/share/knucklebout, the same under the account's home.
  // Empty values count as unset, and so does a relative XDG_DATA_HOME, as the XDG rules say.
  // Throws std::runtime_error when no home folder can be found.
  static std::filesystem::path Resolve(const std::string& flag);
  // Makes the folder if it is missing. Succeeds when it is a folder this process can write in,
  // else fails with one line saying why not (a file in its place, no permission, cannot be made).
  [[nodiscard]] static engine::Result<> Prepare(const std::filesystem::path& folder);
};
