#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Reads what ByteWriter wrote. Every read is bounds-checked: reading past the end (or a length
// that runs past the end) returns zero or empty and marks the reader failed; once failed, every
// later read fails too, so a caller may read a whole record and test ok() once at the end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint8_t ReadUInt8() { return static_cast<uint8_t>(ReadLittleEndian(1)); }
  // Any byte other than 0 or 1 is a fault, not "true".
  bool ReadBool();
  uint16_t ReadUInt16() { return static_cast<uint16_t>(ReadLittleEndian(2)); }
  uint32_t ReadUInt32() { return static_cast<uint32_t>(ReadLittleEndian(4)); }
  int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
  uint64_t ReadUInt64() { return ReadLittleEndian(8); }
  int64_t ReadInt64() { return static_cast<int64_t>(ReadUInt64()); }
  float ReadFloat();
  double ReadDouble();
  std::string ReadString();
  std::vector<uint8_t> ReadBytes();
  // `count` bytes as they are; an empty span (and failure) when fewer remain.
  std::span<const uint8_t> ReadRaw(size_t count);

  bool ok() const { return ok_; }
  bool AtEnd() const { return position_ == bytes_.size(); }
  size_t remaining() const { return bytes_.size() - position_; }
  size_t position() const { return position_; }

 private:
  uint64_t ReadLittleEndian(size_t size);

  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
  bool ok_ = true;
};

}  // namespace engine
