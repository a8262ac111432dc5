// Packs a folder of assets into a bundle file:
//
//   knucklebout-pack-bundle <folder> <bundle file>
//
// See BundlePacker for what goes in. The file is written atomically; on any problem nothing is
// written and the exit status is 1.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/net/WebRequestOptions.h"
#include "engine/storage/AtomicFile.h"
#include "tools/bundle/BundlePacker.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails (EFBIG): the error is reported and the temporary
  // removed, instead of the process dying with it left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{"Packs a folder of assets into an asset bundle."};
  std::string folder;
  std::string output;
  bool quiet = false;
  app.add_option("folder", folder, "folder of assets (.json, .txt, .bytes, .png)")->required();
  app.add_option("bundle", output, "bundle file to write")->required();
  app.add_flag("-q,--quiet", quiet, "print nothing on success");
  CLI11_PARSE(app, argc, argv);

  const auto result = bundletool::BundlePacker::PackFolder(folder);
  if (!result) {
    std::fprintf(stderr, "knucklebout-pack-bundle: %s\n", result.error().c_str());
    return 1;
  }
  const bundletool::BundlePacker::Packed& packed = *result;
  // A bundle is made to be served: readable by others (the web server), like any file the
  // user makes.
  if (const engine::Result<> written =
          engine::AtomicFile::Write(output, packed.archive, engine::AtomicFile::Access::Published);
      !written) {
    std::fprintf(stderr, "knucklebout-pack-bundle: cannot write %s: %s\n", output.c_str(),
                 written.error().c_str());
    return 1;
  }
  // Such a bundle loads from the game's own resources, but no download of it ever finishes.
  const size_t downloadLimit = engine::WebRequestOptions{}.maxBodyBytes;
  if (packed.archive.size() > downloadLimit)
    std::fprintf(
        stderr,
        "knucklebout-pack-bundle: warning: %s is %zu bytes, and downloads stop at %zu MiB: "
        "ship it with the game rather than serve it\n",
        output.c_str(), packed.archive.size(), downloadLimit >> 20);
  if (!quiet) {
    for (const std::string& entry : packed.entries) std::printf("  %s\n", entry.c_str());
    std::printf("%s: %zu entries, %zu bytes\n", output.c_str(), packed.entries.size(),
                packed.archive.size());
  }
  return 0;
}
