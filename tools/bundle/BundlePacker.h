#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bundletool {

// Packs a folder of assets into one bundle archive with the engine's bundle writer. Each file
// becomes an entry named by its path inside the folder, "/"-separated and without its ending,
// the way resources are named ("ui/title.png" is "ui/title"). Files are taken in name order, so
// the same folder always packs to the same bytes; names starting with "." are skipped.
//
//   .json          a data asset when it is an object with a string "type", else text
//   .txt .bytes    text (any bytes)
//   .png           a picture
//
// Any other ending, two files with one entry name, or a file that cannot be read fails the
// whole pack, naming the file: nothing is left out silently.
class BundlePacker {
 public:
  struct Result {
    std::vector<uint8_t> archive;
    std::vector<std::string> entries;  // "<name> (<type>)", in archive order
    std::string error;                 // empty on success
    bool ok() const { return error.empty(); }
  };

  static Result PackFolder(const std::filesystem::path& folder);
};

}  // namespace bundletool
