/*
 * Wraps a payload in a checked header and unwraps it again. Write() limits the size, encodes and
 * hands the bytes to AtomicFile; Read() takes the whole file from AtomicFile and passes it to
 * Decode(), which tests each header field before the payload is copied out. Read() also tells a
 * file that could not be read from one whose content is wrong.
 */
#include "engine/storage/RecordFile.h"

#include <algorithm>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/ByteReader.h"
#include "engine/storage/ByteWriter.h"
#include "engine/storage/Crc32.h"

namespace engine {

namespace {

constexpr uint8_t kMagic[4] = {'K', 'B', 'R', 'C'};

// Gives each Decode() failure the opening words that ReadProblem::text promises.
result_library::unexpected<std::string> Fail(const std::string& source, const std::string& why) {
  return Failure(source + " cannot be read: " + why);
}

}  // namespace

std::vector<uint8_t> RecordFile::Encode(std::span<const uint8_t> payload) {
  ByteWriter out;
  out.WriteRaw(kMagic);
  out.WriteUInt16(kVersion);
  out.WriteUInt16(0);
  // The length field has 32 bits. Write() has checked the size by now; a direct caller of Encode()
  // must itself stay within kMaxPayload, since Decode() refuses more.
  out.WriteUInt32(static_cast<uint32_t>(payload.size()));
  out.WriteUInt32(Crc32(payload));
  out.WriteRaw(payload);
  return out.Take();
}

Result<std::vector<uint8_t>> RecordFile::Decode(std::span<const uint8_t> file,
                                                const std::string& source) {
  // Makes sure the fixed fields are there before they are read: 4 + 2 + 2 + 4 + 4 = 16 bytes.
  if (file.size() < kHeaderSize) return Fail(source, "too short for a record header");
  ByteReader in(file);
  std::span<const uint8_t> magic = in.ReadRaw(4);
  if (!std::equal(magic.begin(), magic.end(), kMagic)) return Fail(source, "not a record file");
  const uint16_t version = in.ReadUInt16();
  if (version != kVersion) return Fail(source, "unknown format version " + std::to_string(version));
  if (in.ReadUInt16() != 0) return Fail(source, "unknown flags in the header");
  const uint32_t length = in.ReadUInt32();
  const uint32_t crc = in.ReadUInt32();
  // The length must match exactly, so extra bytes are refused as well as missing ones: a 26-byte
  // file leaves 10 here, and a header saying 8 or 12 fails.
  if (length > kMaxPayload || length != in.remaining())
    return Fail(source, "the payload is " + std::to_string(in.remaining()) +
                            " bytes but the header says " + std::to_string(length));
  std::span<const uint8_t> payload = in.ReadRaw(length);
  if (Crc32(payload) != crc) return Fail(source, "checksum mismatch");
  return std::vector<uint8_t>(payload.begin(), payload.end());
}

Result<> RecordFile::Write(const std::filesystem::path& path, std::span<const uint8_t> payload) {
  if (payload.size() > kMaxPayload) return Failure("record too large for " + path.string());
  return AtomicFile::Write(path, Encode(payload));
}

Result<std::vector<uint8_t>, RecordFile::ReadProblem> RecordFile::Read(
    const std::filesystem::path& path) {
  // The largest file accepted is 16 + 2^30 bytes, the same limit Write() keeps for the payload.
  const Result<std::vector<uint8_t>> file = AtomicFile::Read(path, kHeaderSize + kMaxPayload);
  if (!file) {
    // The reader's message names the file too; the record's names it once, at the front.
    const std::string name = path.string();
    std::string reason = file.error();
    // For "a.rec is too large (...)" this erases 5 + 4 characters and leaves "too large (...)";
    // "cannot open a.rec: ..." takes the other branch, loses " a.rec" and becomes "cannot open:
    // ...".
    if (reason.starts_with(name + " is "))
      reason.erase(0, name.size() + 4);  // "too large (...)", "not a regular file"
    else if (const size_t at = reason.find(" " + name); at != std::string::npos)
      reason.erase(at, name.size() + 1);  // "cannot open: ...", "cannot read: ..."
    return Failure(ReadProblem{name + " cannot be read: " + reason, true});
  }
  Result<std::vector<uint8_t>> payload = Decode(*file, path.string());
  // The bytes were read in full, so the fault is in the content and unreadable is false.
  if (!payload) return Failure(ReadProblem{std::move(payload.error()), false});
  return std::move(*payload);
}

}  // namespace engine
