#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

// Appends values in a fixed little-endian layout, for record payloads and bundle headers.
// Strings and byte blocks are written as a 32-bit length followed by the bytes.
class ByteWriter {
 public:
  void WriteUInt8(uint8_t value) { bytes_.push_back(value); }
  void WriteBool(bool value) { WriteUInt8(value ? 1 : 0); }
  void WriteUInt16(uint16_t value) { WriteLittleEndian(value, 2); }
  void WriteUInt32(uint32_t value) { WriteLittleEndian(value, 4); }
  void WriteInt32(int32_t value) { WriteUInt32(static_cast<uint32_t>(value)); }
  void WriteUInt64(uint64_t value) { WriteLittleEndian(value, 8); }
  void WriteInt64(int64_t value) { WriteUInt64(static_cast<uint64_t>(value)); }
  void WriteFloat(float value);
  void WriteDouble(double value);
  // UTF-8 text, length first.
  void WriteString(std::string_view text);
  // A block of bytes, length first.
  void WriteBytes(std::span<const uint8_t> block);
  // Bytes as they are, no length.
  void WriteRaw(std::span<const uint8_t> raw);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  void WriteLittleEndian(uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }

  std::vector<uint8_t> bytes_;
};

}  // namespace engine
