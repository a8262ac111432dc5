#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/input/InputEvent.h"

// A recorded match: what it started from, then every frame's time and input, and a hash of the
// match state once a second.
//
// The file is a row of chunks, so it can be written as the match goes and a cut-off file still
// reads up to its last whole chunk. Little-endian:
//
//   0  4 bytes  magic "KBRP"
//   4  uint16   format version (kFormatVersion)
//   then chunks:  uint8 type, uint32 payload length, payload, uint32 CRC-32 of type, length
//                 and payload
//
// Chunk types: 1 the header (first and once), 2 a run of frames ending in one checkpoint, 3 the
// end (last; its payload is the number of frames). A file without the end chunk is truncated.
class ReplayFile {
 public:
  // 2 added the frame flag for a single event; version 1 files read as they are.
  static constexpr uint16_t kFormatVersion = 2;
  static constexpr uint16_t kOldestFormatVersion = 1;
  static constexpr size_t kPreambleSize = 6;
  // A chunk larger than this is refused as corrupted rather than trusted (bytes).
  static constexpr uint32_t kMaxChunk = 64u << 20;
  // What the frames may take once read (bytes). A frame is one byte on disk but some 56 in
  // memory, so a file within the player's size cap could otherwise ask for gigabytes. About 20
  // hours of frames at 60 a second fit, well over what the recorder keeps (ReplayRecorder).
  static constexpr size_t kMaxDecoded = size_t{256} << 20;

  enum class ChunkType : uint8_t { Header = 1, Frames = 2, End = 3 };

  // What the match depends on besides the frames.
  struct Header {
    std::string gameVersion;
    uint64_t seed = 0;
    // Every GameConstants field, as its JSON object text.
    std::string constants;
    // The preference file's bytes as the match began (empty when there was none).
    std::string prefs;
    // The choices the match starts from: the build-list scene first shown (0 the menu; 1 the
    // game, entered with `vsAI` and `arena` as the simulator enters it), the computer's
    // difficulty ("easy", "normal", "hard") and the human side when one is played ("finger",
    // "toe" or empty).
    int32_t startScene = 0;
    bool vsAI = true;
    int32_t arena = 0;
    std::string difficulty = "normal";
    std::string humanSide;
  };

  // The window lost or regained the focus. `inFrame`: while the frame was being begun (the
  // window pumps its events there), else between frames.
  struct FocusChange {
    bool focused = true;
    bool inFrame = false;
  };

  struct Frame {
    float delta = 0;  // unscaled seconds, as the clock gave it
    std::vector<engine::InputEvent> events;
    std::vector<FocusChange> focus;
  };

  // The match state after frame `frame` (1 = the first frame), hashed part by part.
  struct Checkpoint {
    static constexpr int kParts = 5;
    int64_t frame = 0;
    std::array<uint64_t, kParts> parts{};
    bool operator==(const Checkpoint&) const = default;
  };
  // Names of the parts, in order: the first that differs is the one reported.
  static const char* PartName(int part);

  struct Contents {
    Header header;
    std::vector<Frame> frames;
    std::vector<Checkpoint> checkpoints;
  };

  struct ParseResult {
    Contents contents;
    std::string error;  // empty on success: a short phrase naming the problem
    // Read as unfinished (see Parse): it had no end, and holds its whole seconds only.
    bool unfinished = false;
    bool ok() const { return error.empty(); }
  };

  // The preamble and the header chunk.
  static std::vector<uint8_t> EncodeStart(const Header& header);
  // One chunk of frames and the checkpoint after its last frame.
  static std::vector<uint8_t> EncodeFrames(std::span<const Frame> frames,
                                           const Checkpoint& checkpoint);
  static std::vector<uint8_t> EncodeEnd(int64_t frameCount);

  // The whole file; refuses another format or game version, a cut-off file, a failed checksum
  // and anything that does not add up.
  // Refuses, too, frames that would take more than `maxDecoded` bytes once read.
  // With `acceptUnfinished` (what a recorder's part file holds after a crash), a file without
  // its end, or cut off inside its last chunk, reads up to its last whole chunk instead.
  static ParseResult Parse(std::span<const uint8_t> bytes, const std::string& gameVersion,
                           size_t maxDecoded = kMaxDecoded, bool acceptUnfinished = false);
};
