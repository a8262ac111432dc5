/*
 * Writes floating-point values as their bit patterns and blocks as length, then bytes, through the
 * integer writers.
 */
#include "engine/storage/ByteWriter.h"

#include "engine/core/BitCast.h"

namespace engine {

void ByteWriter::WriteFloat(float value) {
  WriteUInt32(BitCast<uint32_t>(value));
}
void ByteWriter::WriteDouble(double value) {
  WriteUInt64(BitCast<uint64_t>(value));
}

void ByteWriter::WriteString(std::string_view text) {
  WriteBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void ByteWriter::WriteBytes(std::span<const uint8_t> block) {
  // The length goes first because ByteReader::ReadBytes must know how far to read before it takes
  // the block.
  WriteUInt32(static_cast<uint32_t>(block.size()));
  WriteRaw(block);
}

void ByteWriter::WriteRaw(std::span<const uint8_t> raw) {
  bytes_.insert(bytes_.end(), raw.begin(), raw.end());
}

}  // namespace engine
