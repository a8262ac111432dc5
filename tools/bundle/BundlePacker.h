#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Result.h"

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
  struct Packed {
    std::vector<uint8_t> archive;
    std::vector<std::string> entries;  // "<name> (<type>)", in archive order
  };

  [[nodiscard]] static engine::Result<Packed> PackFolder(const std::filesystem::path& folder);
};

}  // namespace bundletool
