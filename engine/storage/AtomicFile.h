#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// Whole-file reads and crash-safe writes. A write goes to a temporary file in the same folder
// (".<name>.tmp-<writer's process id>-XXXXXX"), is flushed to the disk (fsync), then renamed over
// the target, and the folder is synced so the rename itself survives a power cut. A reader
// therefore sees either the old file or the new one, never a half-written one, whenever the writer
// is killed.
class AtomicFile {
 public:
  // Who may read what is written.
  enum class Access {
    // The user's own data (preferences, records, caches): owner only (0600).
    Private,
    // Files made to be handed on or served (a packed bundle): a new file gets 0666 under the
    // process's umask (0644 usually), a file written over keeps its mode.
    Published,
  };

  // A symbolic link is followed and its target replaced; anything but a regular file (a device,
  // a pipe, a folder) is refused rather than renamed over. Creates missing parent folders.
  [[nodiscard]] static Result<> Write(const std::filesystem::path& path,
                                      std::span<const uint8_t> bytes,
                                      Access access = Access::Private);
  [[nodiscard]] static Result<> Write(const std::filesystem::path& path, std::string_view text,
                                      Access access = Access::Private);
  // The whole file. Files larger than `maxBytes` are refused rather than read into memory, and so
  // is anything but a regular file; a FIFO is refused without waiting for a writer. A failure
  // means the content is unknown (missing, permission, not a regular file, too large, an I/O
  // error), so a caller must not treat the file as damaged nor write over it.
  [[nodiscard]] static Result<std::vector<uint8_t>> Read(const std::filesystem::path& path,
                                                         uint64_t maxBytes = 1ull << 31);
  // Removes the temporaries a killed writer of `path` left behind: those of processes that no
  // longer run (or, whatever their name, older than a day). Another live process's write in
  // progress is left alone, so two programs can share a folder.
  static void RemoveStaleTemporaries(const std::filesystem::path& path);
  // The same for every file in `folder` whose name ends in `suffix` (".bundle").
  static void RemoveStaleTemporariesIn(const std::filesystem::path& folder,
                                       std::string_view suffix);
  // Called with the temporary's path just before each rename (a test pauses a writer there).
  static void SetBeforeRenameHookForTests(std::function<void(const std::filesystem::path&)> hook);

  // Renames a file that cannot be read to "<file>.corrupt" ("<file>.corrupt.2" and so on when
  // that exists), so nothing is lost and a fresh file can take its place. Gives where it went.
  [[nodiscard]] static Result<std::filesystem::path> MoveAside(const std::filesystem::path& path);
};

}  // namespace engine
