#pragma once

#include <filesystem>
#include <string_view>

// Folders of one running process, named "<prefix><process id>-XXXXXX", so that a later process
// can tell which of them were left by a process that was killed outright.
namespace ProcessFolder {

// Makes a fresh one in `base`, after removing those of processes that no longer run (and, named
// without a process id by an older build, those more than a day old). Empty when none can be
// made.
std::filesystem::path Make(const std::filesystem::path& base, std::string_view prefix);

}  // namespace ProcessFolder
