/*
 * Turns little-endian bytes into values, with ReadRaw as the one place that checks bounds and
 * moves the position. The typed reads build on it, so a failure there reaches them as zero or
 * empty.
 */
#include "engine/storage/ByteReader.h"

#include "engine/core/BitCast.h"

namespace engine {

uint64_t ByteReader::ReadLittleEndian(size_t size) {
  std::span<const uint8_t> raw = ReadRaw(size);
  uint64_t value = 0;
  // The first byte is the lowest: 0x34 0x12 gives 0x1234. A failed read has no bytes, so the value
  // stays 0.
  for (size_t i = 0; i < raw.size(); ++i) value |= static_cast<uint64_t>(raw[i]) << (8 * i);
  return value;
}

std::span<const uint8_t> ByteReader::ReadRaw(size_t count) {
  if (!ok_ || count > remaining()) {
    ok_ = false;
    return {};
  }
  std::span<const uint8_t> raw = bytes_.subspan(position_, count);
  position_ += count;
  return raw;
}

bool ByteReader::ReadBool() {
  uint8_t raw = ReadUInt8();
  if (raw > 1) ok_ = false;
  return ok_ && raw == 1;
}

float ByteReader::ReadFloat() {
  return BitCast<float>(ReadUInt32());
}
double ByteReader::ReadDouble() {
  return BitCast<double>(ReadUInt64());
}

std::string ByteReader::ReadString() {
  // The length is checked against what remains before anything is allocated.
  std::span<const uint8_t> raw = ReadRaw(ReadUInt32());
  return std::string(raw.begin(), raw.end());
}

std::vector<uint8_t> ByteReader::ReadBytes() {
  // After a failed length read, this asks for 0 bytes and still fails.
  std::span<const uint8_t> raw = ReadRaw(ReadUInt32());
  return std::vector<uint8_t>(raw.begin(), raw.end());
}

}  // namespace engine
