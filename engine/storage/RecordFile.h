#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// A saved record: a payload of bytes (made with ByteWriter) behind a 16-byte header, written
// atomically. Layout, little-endian:
//
//   0  4 bytes  magic "KBRC"
//   4  uint16   format version (1)
//   6  uint16   flags, 0
//   8  uint32   payload length in bytes
//  12  uint32   CRC-32 of the payload
//  16  payload
//
// A file that is truncated, extended, or changed in any single byte reads as "cannot be read".
class RecordFile {
 public:
  static constexpr uint16_t kVersion = 1;
  static constexpr size_t kHeaderSize = 16;
  static constexpr uint32_t kMaxPayload = 1u << 30;

  // Why a record was not read.
  struct ReadProblem {
    std::string text;  // starts with "<file> cannot be read: "
    // The file could not be read as a whole (a failed AtomicFile::Read): its content is
    // unknown, so a caller must not treat it as damaged nor write over it.
    bool unreadable = false;
  };

  static std::vector<uint8_t> Encode(std::span<const uint8_t> payload);
  // The payload; `source` names the data in the problem's text.
  [[nodiscard]] static Result<std::vector<uint8_t>> Decode(std::span<const uint8_t> file,
                                                           const std::string& source);

  [[nodiscard]] static Result<> Write(const std::filesystem::path& path,
                                      std::span<const uint8_t> payload);
  // The payload.
  [[nodiscard]] static Result<std::vector<uint8_t>, ReadProblem> Read(
      const std::filesystem::path& path);
};

}  // namespace engine
