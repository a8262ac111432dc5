/*
 * Checks the record format from the byte level up: the checksum, the typed values that ByteWriter
 * puts in a payload and ByteReader takes out, and the file that RecordFile wraps around them.
 * SamplePayload supplies the bytes for the round trip on disk and for the damage tests, which
 * alter an encoded copy in memory and expect Decode to refuse it. Failures come back as results
 * carrying a text, or, in ByteReader, as a flag that stays set.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/storage/ByteReader.h"
#include "engine/storage/ByteWriter.h"
#include "engine/storage/Crc32.h"
#include "engine/storage/RecordFile.h"
#include "tests/engine/storage/StorageFixture.h"
#include "tests/support/Succeeded.h"

namespace {

namespace fs = std::filesystem;
using engine::ByteReader;
using engine::ByteWriter;
using engine::RecordFile;

class RecordFileTest : public storagetest::StorageFixture {
 protected:
  // Values that are easily lost on the way: the smallest int32, a negative zero, a NaN, a string
  // with a zero byte inside and an empty byte list. ARecordReadsBackAsWritten reads them in this
  // same order, so a change here needs the same change there.
  static std::vector<uint8_t> SamplePayload() {
    ByteWriter out;
    out.WriteInt32(std::numeric_limits<int32_t>::min());
    out.WriteUInt32(0xDEADBEEF);
    out.WriteInt64(-1234567890123LL);
    out.WriteFloat(-0.0f);
    out.WriteFloat(std::numeric_limits<float>::quiet_NaN());
    out.WriteDouble(0.1);
    out.WriteBool(true);
    // The length is given because a plain C string would end at the zero byte: 4 for "zero", 1 for
    // the zero byte, 7 for "inside" and the space, and 2 for ü in UTF-8 make 14.
    out.WriteString(std::string("zero\0inside ü", 14));
    out.WriteBytes(std::vector<uint8_t>{});
    out.WriteBytes(std::vector<uint8_t>{0, 255, 7});
    return out.Take();
  }
};

TEST(Crc32, TheStandardCheckValuesAndAHeaderCarryingOne) {
  const auto bytes = [](std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
  };
  EXPECT_EQ(engine::Crc32(bytes("")), 0u);
  EXPECT_EQ(engine::Crc32(bytes("123456789")), 0xCBF43926u);  // the CRC-32 check value
  EXPECT_EQ(engine::Crc32(bytes("The quick brown fox jumps over the lazy dog")), 0x414FA339u);
  // Passing the checksum of the first part as the second argument continues it, so "12345"
  // followed by "6789" equals the whole text in one go.
  EXPECT_EQ(engine::Crc32(bytes("6789"), engine::Crc32(bytes("12345"))), 0xCBF43926u);
  // The header's checksum, little-endian at byte 12.
  const std::vector<uint8_t> file = RecordFile::Encode(bytes("123456789"));
  EXPECT_EQ(ByteReader(std::span(file).subspan(12, 4)).ReadUInt32(), 0xCBF43926u);
}

TEST_F(RecordFileTest, ARecordReadsBackAsWritten) {
  const fs::path path = temp() / "data" / "nested" / "VarnelData";
  ASSERT_TRUE(testsupport::Succeeded(RecordFile::Write(path, SamplePayload())));
  const auto read = RecordFile::Read(path);
  ASSERT_TRUE(read) << read.error().text;

  ByteReader in(*read);
  EXPECT_EQ(in.ReadInt32(), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(in.ReadUInt32(), 0xDEADBEEFu);
  EXPECT_EQ(in.ReadInt64(), -1234567890123LL);
  const float negativeZero = in.ReadFloat();
  // Negative zero compares equal to 0.0f, so the sign bit has to be checked as well.
  EXPECT_TRUE(negativeZero == 0.0f && std::signbit(negativeZero));
  EXPECT_TRUE(std::isnan(in.ReadFloat()));
  EXPECT_EQ(in.ReadDouble(), 0.1);
  EXPECT_TRUE(in.ReadBool());
  EXPECT_EQ(in.ReadString(), std::string("zero\0inside ü", 14));
  EXPECT_TRUE(in.ReadBytes().empty());
  EXPECT_EQ(in.ReadBytes(), (std::vector<uint8_t>{0, 255, 7}));
  EXPECT_TRUE(in.ok());
  EXPECT_TRUE(in.AtEnd());

  // The write left no temporary behind.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(path.parent_path())) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(RecordFileTest, AnEmptyRecordRoundTrips) {
  const fs::path path = temp() / "empty.rec";
  ASSERT_TRUE(testsupport::Succeeded(RecordFile::Write(path, {})));
  const auto read = RecordFile::Read(path);
  ASSERT_TRUE(read) << read.error().text;
  EXPECT_TRUE(read->empty());
}

TEST_F(RecordFileTest, ATruncatedOrExtendedFileCannotBeRead) {
  const std::vector<uint8_t> file = RecordFile::Encode(SamplePayload());
  for (size_t length = 0; length < file.size(); ++length) {
    const auto read = RecordFile::Decode(std::span(file).first(length), "saved.rec");
    ASSERT_FALSE(read) << "cut to " << length << " bytes";
    // Searching backwards from position 0 can match just at the start, which makes this a prefix
    // test.
    EXPECT_EQ(read.error().rfind("saved.rec cannot be read: ", 0), 0u) << read.error();
  }
  std::vector<uint8_t> longer = file;
  // One surplus byte is enough for a refusal, so trailing data is not ignored.
  longer.push_back(0);
  EXPECT_FALSE(RecordFile::Decode(longer, "saved.rec"));
}

TEST_F(RecordFileTest, AnySingleByteCorruptionCannotBeRead) {
  const std::vector<uint8_t> file = RecordFile::Encode(SamplePayload());
  for (size_t at = 0; at < file.size(); ++at) {
    // Flips the lowest bit, the highest bit and the whole byte, in the header as well as in the
    // payload.
    for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
      std::vector<uint8_t> bad = file;
      bad[at] ^= flip;
      EXPECT_FALSE(RecordFile::Decode(bad, "saved.rec")) << "byte " << at << " xor " << int(flip);
    }
  }
}

TEST_F(RecordFileTest, FilesThatAreNotRecordsCannotBeRead) {
  const fs::path path = temp() / "VarnelData";
  const auto missing = RecordFile::Read(path);
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().text.find("cannot be read"), std::string::npos);

  WriteFile(path, "{\"this\": \"is text, not a record\"}");
  EXPECT_FALSE(RecordFile::Read(path));
  EXPECT_FALSE(RecordFile::Read(temp())) << "a folder";
}

TEST_F(RecordFileTest, ReadsPastTheEndFailAndStayFailed) {
  ByteWriter out;
  out.WriteUInt32(0xFFFFFFFF);  // a string length far beyond the data
  out.WriteUInt8('a');
  {
    ByteReader in(out.bytes());
    EXPECT_EQ(in.ReadString(), "");
    EXPECT_FALSE(in.ok());
    // Sticky: even a read that would fit now fails.
    EXPECT_EQ(in.ReadUInt8(), 0);
    EXPECT_FALSE(in.ok());
  }
  {
    ByteReader in(out.bytes());
    EXPECT_EQ(in.ReadUInt32(), 0xFFFFFFFFu);
    EXPECT_EQ(in.ReadUInt8(), 'a');
    EXPECT_TRUE(in.AtEnd());
    // Reaching the end is not an error in itself; the flag drops with the first read beyond it,
    // which yields 0.
    EXPECT_EQ(in.ReadInt32(), 0);
    EXPECT_FALSE(in.ok());
  }
  // A bool byte of 2 counts as a failure and not as true.
  const uint8_t notABool[] = {2};
  ByteReader in(notABool);
  EXPECT_FALSE(in.ReadBool());
  EXPECT_FALSE(in.ok());
}

}  // namespace
