/*
 * Checks how ServerData loads and saves its record file inside the fixture's temporary folder. A
 * load creates a missing file, keeps a good one, moves a damaged or foreign one aside and writes a
 * fresh record, and leaves the path alone when a folder is there or the file is too large to read.
 * Instance() loads on first use, while LoadData() loads again on demand, so a test can plant a
 * file and see what becomes of it. Results are judged by the bytes on disk, by decoding the file
 * again and by the warnings logged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Scripts/Data/RData.h"
#include "engine/storage/ByteWriter.h"
#include "engine/storage/RecordFile.h"
#include "tests/engine/storage/StorageFixture.h"
#include "tests/support/Succeeded.h"
#include "toolkit/services/ServerData.h"

namespace {

namespace fs = std::filesystem;
using DIvade::ServerData;
using engine::LogLevel;
using engine::RecordFile;

class ServerDataTest : public storagetest::StorageFixture {
 protected:
  // Built from the temporary folder, independently of ServerData::filePath(), so that the two can
  // be compared.
  fs::path file() const { return temp() / "data" / "VarnelData"; }

  // True when the file holds a record this build reads.
  static bool HoldsARecord(const fs::path& path) {
    const auto read = RecordFile::Read(path);
    ServerData record;
    // Two layers must hold: the record file has to be readable, and its payload has to decode as a
    // ServerData. A failed read stops here, before its payload is used.
    return read && ServerData::Deserialize(*read, record).has_value();
  }

  // Lays out a payload as its tag followed by its version. "ServerData" with version 1 is
  // accepted; another tag or version 9 gives a record that loading turns down.
  static std::vector<uint8_t> Payload(const std::string& tag, int32_t version) {
    engine::ByteWriter writer;
    writer.WriteString(tag);
    writer.WriteInt32(version);
    return writer.bytes();
  }
};

TEST_F(ServerDataTest, TheFirstReadOnAFreshInstallCreatesTheFile) {
  EXPECT_EQ(ServerData::filePath(), file());
  // Asking for the path creates nothing; the file appears with the first Instance().
  EXPECT_FALSE(fs::exists(file()));
  ServerData& record = ServerData::Instance();
  EXPECT_TRUE(HoldsARecord(file()));
  EXPECT_EQ(&ServerData::Instance(), &record);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);

  // Saved again after the file was removed.
  fs::remove(file());
  record.SaveData();
  EXPECT_TRUE(HoldsARecord(file()));
}

TEST_F(ServerDataTest, AGoodFileIsReadAndLeftAsItIs) {
  ASSERT_TRUE(testsupport::Succeeded(RecordFile::Write(file(), Payload("ServerData", 1))));
  // The whole contents are compared later, so a load that rewrote a good file with different bytes
  // would be noticed.
  const std::string before = ReadFile(file());
  ServerData::Instance();
  EXPECT_EQ(ReadFile(file()), before);
  EXPECT_FALSE(fs::exists(file().string() + ".corrupt"));
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

TEST_F(ServerDataTest, LeftoversOfAnInterruptedSaveAreRemovedOnLoad) {
  ASSERT_TRUE(testsupport::Succeeded(RecordFile::Write(file(), Payload("ServerData", 1))));
  const fs::path leftover = temp() / "data" / ".VarnelData.tmp-Ab12Cd";
  // Same folder and same kind of suffix, but it belongs to another file, so the clean-up has to go
  // by the full name and not by the suffix.
  const fs::path other = temp() / "data" / ".prefs.json.tmp-Ab12Cd";  // not ServerData's
  WriteFile(leftover, "KBRC");
  WriteFile(other, "{");
  ServerData::Instance();
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(HoldsARecord(file()));
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

TEST_F(ServerDataTest, AnUnreadableFileIsMovedAsideAndAFreshRecordWritten) {
  std::vector<uint8_t> valid = RecordFile::Encode(Payload("ServerData", 1));
  struct Case {
    const char* what;
    std::string contents;
    const char* problem;
  };
  const Case cases[] = {
      {"not a record file", "\xAC\xED\x00\x05sr\x00\x11java.util.HashMap", "cannot be read"},
      {"cut short", std::string(valid.begin(), valid.begin() + 10), "cannot be read"},
      {"another record",
       [] {
         auto bytes = RecordFile::Encode(Payload("PlayerSave", 1));
         return std::string(bytes.begin(), bytes.end());
       }(),
       "does not hold a ServerData record"},
      {"a newer format",
       [] {
         auto bytes = RecordFile::Encode(Payload("ServerData", 9));
         return std::string(bytes.begin(), bytes.end());
       }(),
       "format version 9"},
  };
  // Files moved aside in earlier cases stay, so the names count on: .corrupt for the first case,
  // .corrupt.2 for the second and .corrupt.4 for the fourth.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces the fresh record that the case before left in place.
    WriteFile(file(), c.contents);
    log_.Clear();
    // Called directly because Instance() may return the record already in memory without looking
    // at the file again.
    ServerData::LoadData();
    ++n;
    const std::string aside =
        file().string() + (n == 1 ? ".corrupt" : ".corrupt." + std::to_string(n));
    EXPECT_EQ(ReadFile(aside), c.contents) << "the old file is kept, byte for byte";
    EXPECT_TRUE(HoldsARecord(file()));
    ASSERT_EQ(log_.Lines(LogLevel::Warning).size(), 1u);
    const std::string warning = log_.Lines(LogLevel::Warning)[0].message;
    EXPECT_NE(warning.find(c.problem), std::string::npos) << warning;
    EXPECT_NE(warning.find("moved aside to " + aside), std::string::npos) << warning;
  }
}

TEST_F(ServerDataTest, TheFileIsNamedByRDataAndAFolderInTheWayIsNeverMoved) {
  auto& settings = com::varnel::data::RData::Instance();
  const std::string saved = settings.fileName;
  // The name includes a folder that does not exist yet, so saving has to create it.
  settings.fileName = "Server/Record.bin";
  ServerData::Instance();
  EXPECT_TRUE(HoldsARecord(temp() / "data" / "Server" / "Record.bin"));
  // The settings object is shared, and file() below expects the usual name, so it is put back
  // before the next part.
  settings.fileName = saved;

  // A folder where the file should be: kept, with a warning, and the record lives in memory.
  fs::create_directories(file());
  WriteFile(file() / "keep.txt", "someone's file");
  log_.Clear();
  ServerData::LoadData();
  EXPECT_EQ(ReadFile(file() / "keep.txt"), "someone's file");
  EXPECT_EQ(log_.Count(LogLevel::Warning, "is not a file"), 1);
  EXPECT_FALSE(fs::exists(file().string() + ".corrupt"));
}

TEST_F(ServerDataTest, AFileThatCannotBeReadIsLeftAloneNotCalledCorrupt) {
  // A sparse file larger than any record: too large to read, whatever it holds.
  WriteFile(file(), "");
  // 2^30 + 1024 bytes, just over one gibibyte. Extending the file gives it that size without the
  // test writing the contents.
  const uintmax_t size = (1ull << 30) + 1024;
  fs::resize_file(file(), size);
  log_.Clear();
  ServerData::LoadData();
  // Saving must not replace a file that could not be read. The size check below covers both the
  // load and this save.
  ServerData::Instance().SaveData();
  EXPECT_EQ(fs::file_size(file()), size) << "neither moved nor written over";
  EXPECT_FALSE(fs::exists(file().string() + ".corrupt"));
  // One warning for the load and the save together.
  ASSERT_EQ(log_.Lines(LogLevel::Warning).size(), 1u);
  const std::string warning = log_.Lines(LogLevel::Warning)[0].message;
  EXPECT_NE(warning.find("too large"), std::string::npos) << warning;
  size_t mentions = 0;
  // Moves one character on after each find and so counts how often the path occurs; the warning
  // must name it once, not repeat it from an inner message.
  for (size_t at = warning.find(file().string()); at != std::string::npos;
       at = warning.find(file().string(), at + 1))
    ++mentions;
  EXPECT_EQ(mentions, 1u) << warning;
}

}  // namespace
