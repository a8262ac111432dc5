// Packs a folder of assets into a bundle file:
//
//   knucklebout-pack-bundle <folder> <bundle file>
//
// See BundlePacker for what goes in. The file is written atomically; on any problem nothing is
// written and the exit status is 1.
#include <cstdio>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/storage/AtomicFile.h"
#include "tools/bundle/BundlePacker.h"

int main(int argc, char** argv) {
  CLI::App app{"Packs a folder of assets into an asset bundle."};
  std::string folder;
  std::string output;
  bool quiet = false;
  app.add_option("folder", folder, "folder of assets (.json, .txt, .bytes, .png)")->required();
  app.add_option("bundle", output, "bundle file to write")->required();
  app.add_flag("-q,--quiet", quiet, "print nothing on success");
  CLI11_PARSE(app, argc, argv);

  const bundletool::BundlePacker::Result packed = bundletool::BundlePacker::PackFolder(folder);
  if (!packed.ok()) {
    std::fprintf(stderr, "knucklebout-pack-bundle: %s\n", packed.error.c_str());
    return 1;
  }
  // A bundle is made to be served: readable by others (the web server), like any file the
  // user makes.
  if (std::string error =
          engine::AtomicFile::Write(output, packed.archive, engine::AtomicFile::Access::Published);
      !error.empty()) {
    std::fprintf(stderr, "knucklebout-pack-bundle: cannot write %s: %s\n", output.c_str(),
                 error.c_str());
    return 1;
  }
  if (!quiet) {
    for (const std::string& entry : packed.entries) std::printf("  %s\n", entry.c_str());
    std::printf("%s: %zu entries, %zu bytes\n", output.c_str(), packed.entries.size(),
                packed.archive.size());
  }
  return 0;
}
