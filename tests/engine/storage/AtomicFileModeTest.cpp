/*
 * Checks the permission bits a file has after AtomicFile::Write, depending on the access asked
 * for, the umask and the mode of a file already there. Each case uses its own path in a temporary
 * folder and reads the mode back with stat.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/storage/AtomicFile.h"
#include "tests/support/Succeeded.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::AtomicFile;

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  // The mask drops the file type bits that st_mode also carries.
  return info.st_mode & 07777;
}

TEST(AtomicFileMode, PublishedFilesFollowTheUmaskOrKeepTheirModeAndPrivateOnesStayOwnerOnly) {
  struct Case {
    const char* what;
    AtomicFile::Access access;
    mode_t umask;
    std::optional<mode_t> existing;  // the mode of a file written over
    mode_t expected;
  };
  // A new published file gets 0666 without the umask's bits: 0666 & ~027 is 0640.
  const Case cases[] = {
      {"published, new, umask 022", AtomicFile::Access::Published, 022, std::nullopt, 0644},
      {"published, new, umask 027", AtomicFile::Access::Published, 027, std::nullopt, 0640},
      {"published over 0644 (was made 0600 before)", AtomicFile::Access::Published, 022, 0644,
       0644},
      {"published over 0664", AtomicFile::Access::Published, 022, 0664, 0664},
      {"private, new", AtomicFile::Access::Private, 022, std::nullopt, 0600},
      {"private over 0644", AtomicFile::Access::Private, 022, 0644, 0600},
  };
  testsupport::TempFolder temp;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = temp.path() / ("file" + std::to_string(n++));
    if (c.existing) {
      ASSERT_TRUE(testsupport::Succeeded(AtomicFile::Write(file, std::string_view("old"))));
      ASSERT_EQ(::chmod(file.c_str(), *c.existing), 0);
    }
    // The umask belongs to the whole process, so it is restored before an assertion can leave the
    // test.
    const mode_t previous = ::umask(c.umask);
    const engine::Result<> written = AtomicFile::Write(file, std::string_view("new"), c.access);
    ::umask(previous);
    ASSERT_TRUE(testsupport::Succeeded(written));
    EXPECT_EQ(ModeOf(file), c.expected);
  }
}

}  // namespace
