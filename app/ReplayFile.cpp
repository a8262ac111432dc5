/*
 * Turns a recording into bytes and back. The bytes are a preamble, a header chunk, chunks of
 * frames that each close with a checkpoint, and an end chunk with the total frame count. The
 * encoders keep no state between calls, so the caller joins their results in that order:
 * EncodeStart, EncodeFrames for each stretch, EncodeEnd. Parse checks the preamble, adds up the
 * claimed frames, then walks the chunks, checks each checksum and passes the payload to a
 * ChunkReader, which fills the result. Writers and readers mirror each other field by field, so a
 * change to one needs the same change in the other.
 */
#include "app/ReplayFile.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Result.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventFields.h"
#include "engine/storage/ByteReader.h"
#include "engine/storage/ByteWriter.h"
#include "engine/storage/Crc32.h"

namespace {

constexpr uint8_t kMagic[4] = {'K', 'B', 'R', 'P'};
// Frame flags: the time is the previous frame's; input events follow (their count first, or
// exactly one without a count, the common frame of a moving pointer); focus changes follow.
constexpr uint8_t kSameDelta = 1;
constexpr uint8_t kHasEvents = 2;
constexpr uint8_t kHasFocus = 4;
constexpr uint8_t kOneEvent = 8;
// More events than the input service queues in a frame, or more focus changes, is taken for
// corruption.
constexpr uint32_t kMaxPerFrame = engine::Input::kMaxQueued;

using Kind = engine::InputEvent::Kind;

// A chunk is one type byte, four length bytes, the payload and four checksum bytes, so a payload
// of 10 bytes takes 19. These nine extra bytes are the 9 that ClaimedFrames and Parse count with.
// The checksum runs over the head and then the payload, so a damaged type or length shows as well.
void AppendChunk(std::vector<uint8_t>& out, ReplayFile::ChunkType type,
                 const std::vector<uint8_t>& payload) {
  engine::ByteWriter head;
  head.WriteUInt8(static_cast<uint8_t>(type));
  head.WriteUInt32(static_cast<uint32_t>(payload.size()));
  uint32_t crc = engine::Crc32(head.bytes());
  crc = engine::Crc32(payload, crc);
  out.insert(out.end(), head.bytes().begin(), head.bytes().end());
  out.insert(out.end(), payload.begin(), payload.end());
  engine::ByteWriter tail;
  tail.WriteUInt32(crc);
  out.insert(out.end(), tail.bytes().begin(), tail.bytes().end());
}

// Writes only the fields that InputEventFields names for this kind, with no mark of which they
// are. ReadEvent asks the same table to know what follows, so changing the table for a kind
// changes the meaning of files already written.
void WriteEvent(engine::ByteWriter& w, const engine::InputEvent& e) {
  const auto fields = engine::InputEventFields::Of(e.kind);
  w.WriteUInt8(static_cast<uint8_t>(e.kind));
  if (fields.id) w.WriteInt32(e.id);
  if (fields.code) w.WriteInt32(e.code);
  if (fields.position) {
    w.WriteFloat(e.position.x);
    w.WriteFloat(e.position.y);
  }
  if (fields.value) w.WriteFloat(e.value);
  if (fields.name) w.WriteString(e.name);
}

bool ReadEvent(engine::ByteReader& r, engine::InputEvent& e) {
  const uint8_t kind = r.ReadUInt8();
  // Checked before the cast, so that no value outside the enum reaches the field table.
  if (kind >= engine::InputEvent::kKindCount) return false;
  e.kind = static_cast<Kind>(kind);
  const auto fields = engine::InputEventFields::Of(e.kind);
  if (fields.id) e.id = r.ReadInt32();
  if (fields.code) e.code = r.ReadInt32();
  if (fields.position) {
    e.position.x = r.ReadFloat();
    e.position.y = r.ReadFloat();
  }
  if (fields.value) e.value = r.ReadFloat();
  if (fields.name) e.name = r.ReadString();
  return r.ok();
}

// Reads in the order EncodeStart writes. Bytes left over are refused as well as missing ones, so a
// field added to the writer alone makes each new header fail here.
bool ReadHeader(std::span<const uint8_t> payload, ReplayFile::Header& h) {
  engine::ByteReader r(payload);
  h.gameVersion = r.ReadString();
  h.seed = r.ReadUInt64();
  h.constants = r.ReadString();
  h.prefs = r.ReadString();
  h.startScene = r.ReadInt32();
  h.vsAI = r.ReadBool();
  h.arena = r.ReadInt32();
  h.difficulty = r.ReadString();
  h.humanSide = r.ReadString();
  return r.ok() && r.AtEnd();
}

// TooLarge is kept apart from Corrupted because it depends on the caller's limit and not on
// damage, and the player gets a different message.
enum class FramesRead { Ok, Corrupted, TooLarge };

// `decoded`: bytes the frames read so far take in memory, kept within `maxDecoded`.
FramesRead ReadFrames(std::span<const uint8_t> payload, ReplayFile::Contents& c, size_t& decoded,
                      size_t maxDecoded) {
  using enum FramesRead;
  engine::ByteReader r(payload);
  const uint32_t count = r.ReadUInt32();
  // Each frame takes at least its flags byte, so a count above the payload's size cannot be true.
  if (!r.ok() || count > payload.size()) return Corrupted;
  // Checked before anything is made; counts are bounded by the payload, so no sum overflows.
  const auto take = [&](size_t bytes) {
    // Compared by subtraction, which cannot wrap because decoded never passes maxDecoded. With a
    // limit of 100 and 80 taken, 30 is refused (only 20 are left), while 20 fits and brings the
    // total to 100.
    if (bytes > maxDecoded - decoded) return false;
    decoded += bytes;
    return true;
  };
  if (!take(count * sizeof(ReplayFile::Frame))) return TooLarge;
  // Carries the time over from the chunk before, for a first frame flagged as having the same
  // time. EncodeFrames never writes such a frame.
  float delta = c.frames.empty() ? 0.0f : c.frames.back().delta;
  for (uint32_t i = 0; i < count; ++i) {
    ReplayFile::Frame frame;
    const uint8_t flags = r.ReadUInt8();
    // An unknown bit could mean data this reader would misplace, so it is refused instead of
    // ignored.
    if (flags & ~(kSameDelta | kHasEvents | kHasFocus | kOneEvent)) return Corrupted;
    if ((flags & kHasEvents) && (flags & kOneEvent)) return Corrupted;
    if (!(flags & kSameDelta)) delta = r.ReadFloat();
    if (!(delta >= 0.0f && delta <= 3600.0f)) return Corrupted;  // NaN is refused too
    frame.delta = delta;
    if (flags & (kHasEvents | kOneEvent)) {
      const uint32_t events = (flags & kOneEvent) ? 1 : r.ReadUInt32();
      // An event takes at least its kind byte, so the bytes left also bound the count. Both limits
      // are checked before resize allocates anything.
      if (events > kMaxPerFrame || events > r.remaining()) return Corrupted;
      if (!take(events * sizeof(engine::InputEvent))) return TooLarge;
      frame.events.resize(events);
      for (auto& e : frame.events) {
        if (!ReadEvent(r, e)) return Corrupted;
        // The length of a name is known only once it is read, so its characters are counted here,
        // on top of the fixed size taken above.
        if (!take(e.name.size())) return TooLarge;
      }
    }
    if (flags & kHasFocus) {
      const uint32_t changes = r.ReadUInt32();
      if (changes > kMaxPerFrame || changes > r.remaining()) return Corrupted;
      if (!take(changes * sizeof(ReplayFile::FocusChange))) return TooLarge;
      frame.focus.resize(changes);
      for (auto& f : frame.focus) {
        f.focused = r.ReadBool();
        f.inFrame = r.ReadBool();
      }
    }
    if (!r.ok()) return Corrupted;
    c.frames.push_back(std::move(frame));
  }
  ReplayFile::Checkpoint point;
  point.frame = r.ReadInt64();
  for (auto& part : point.parts) part = r.ReadUInt64();
  if (!r.ok() || !r.AtEnd()) return Corrupted;
  // The checkpoint counts frames from the start of the recording, not of the chunk. After chunks
  // of 60 and 58 frames the second one must say 118, so a missing or repeated chunk of frames is
  // noticed here.
  if (point.frame != static_cast<int64_t>(c.frames.size())) return Corrupted;
  if (!take(sizeof point)) return TooLarge;
  c.checkpoints.push_back(point);
  return Ok;
}

std::string TooLongError(size_t maxDecoded) {
  // Limits from 1 MiB up are shown in whole MiB, rounded down: 1572864 bytes reads "1 MiB", while
  // 1000 stays "1000 bytes".
  return "too long to play back: its frames would take more than " +
         (maxDecoded >= (size_t{1} << 20) ? std::to_string(maxDecoded >> 20) + " MiB"
                                          : std::to_string(maxDecoded) + " bytes") +
         " of memory";
}

// The magic and the format version: not a replay, cut off inside its preamble, or a format
// this build does not read.
engine::Result<> CheckPreamble(std::span<const uint8_t> bytes) {
  // The size is tested first, so memcmp never reads past a short file. A file of just "KB" matches
  // the start of the magic and is called truncated; an empty file, or one starting with other
  // letters, is not a replay.
  if (bytes.size() < ReplayFile::kPreambleSize || std::memcmp(bytes.data(), kMagic, 4) != 0)
    return engine::Failure(
        bytes.size() < ReplayFile::kPreambleSize && bytes.size() > 0 &&
                std::memcmp(bytes.data(), kMagic, std::min<size_t>(bytes.size(), 4)) == 0
            ? "truncated: the file ends inside its preamble"
            : "not a replay file");
  // The low byte comes first: the bytes 2 and 1 make 2 + 256 = 258.
  const uint16_t version = static_cast<uint16_t>(bytes[4] | (bytes[5] << 8));
  if (version < ReplayFile::kOldestFormatVersion || version > ReplayFile::kFormatVersion)
    return engine::Failure("replay format version " + std::to_string(version) +
                           ", this build reads " +
                           std::to_string(ReplayFile::kOldestFormatVersion) + " to " +
                           std::to_string(ReplayFile::kFormatVersion));
  return {};
}

// The frames every whole chunk claims, counted before anything is read. A damaged count is
// caught by the full read.
size_t ClaimedFrames(std::span<const uint8_t> bytes) {
  size_t claimed = 0;
  // The subtraction cannot wrap: CheckPreamble has made sure of the preamble's bytes, and scan
  // moves only past chunks that fit whole. A chunk that is too long or cut off ends the count
  // without an error, which is left to Parse.
  for (size_t scan = ReplayFile::kPreambleSize; bytes.size() - scan >= 9;) {
    engine::ByteReader head(bytes.subspan(scan, 5));
    const uint8_t type = head.ReadUInt8();
    const uint32_t length = head.ReadUInt32();
    if (length > ReplayFile::kMaxChunk || bytes.size() - scan - 9 < length) break;
    if (static_cast<ReplayFile::ChunkType>(type) == ReplayFile::ChunkType::Frames && length >= 4) {
      engine::ByteReader count(bytes.subspan(scan + 5, 4));
      // A chunk cannot hold more frames than bytes, so a damaged count adds at most the chunk's
      // own length to the total.
      claimed += std::min<size_t>(count.ReadUInt32(), length);
    }
    scan += 9 + length;
  }
  return claimed;
}

// A file's chunks as they are read, one after the other, into a parse's result.
class ChunkReader {
 public:
  // Keeps references to the result and the version text, so both have to outlive the reader.
  ChunkReader(ReplayFile::ParseResult& result, const std::string& gameVersion, size_t maxDecoded)
      : result_(result), gameVersion_(gameVersion), maxDecoded_(maxDecoded) {}

  // One whole chunk, its checksum already checked. On a file too long to play, what was read
  // is dropped.
  engine::Result<> Read(uint8_t type, std::span<const uint8_t> payload) {
    switch (static_cast<ReplayFile::ChunkType>(type)) {
      case ReplayFile::ChunkType::Header:
        return ReadHeaderChunk(payload);
      case ReplayFile::ChunkType::Frames: {
        // Frames ahead of the header are refused, so no frame is accepted before the game version
        // has been compared.
        const FramesRead read = header_
                                    ? ReadFrames(payload, result_.contents, decoded_, maxDecoded_)
                                    : FramesRead::Corrupted;
        if (read == FramesRead::TooLarge) {
          result_.contents = {};
          return engine::Failure(TooLongError(maxDecoded_));
        }
        if (read != FramesRead::Ok)
          return engine::Failure("corrupted: a bad frames chunk after second " + Seconds());
        return {};
      }
      case ReplayFile::ChunkType::End: {
        engine::ByteReader r(payload);
        const int64_t frames = r.ReadInt64();
        // Catches what checksums cannot: when the last chunk of frames is missing as a whole, each
        // chunk left is still sound, but the total is too high.
        if (!header_ || !r.ok() || !r.AtEnd() ||
            frames != static_cast<int64_t>(result_.contents.frames.size()))
          return engine::Failure("corrupted: the end chunk does not match the frames");
        ended_ = true;
        return {};
      }
    }
    return engine::Failure("corrupted: unknown chunk type " + std::to_string(type));
  }

  bool header() const { return header_; }
  bool ended() const { return ended_; }
  // The whole seconds read so far, as a text for the messages.
  std::string Seconds() const { return std::to_string(result_.contents.checkpoints.size()); }

 private:
  engine::Result<> ReadHeaderChunk(std::span<const uint8_t> payload) {
    // A second header is refused before it is read, so it cannot overwrite the first.
    if (header_ || !ReadHeader(payload, result_.contents.header))
      return engine::Failure("corrupted: a bad header chunk");
    header_ = true;
    // Versions have to be equal as text; there is no notion of a newer or older one that would
    // still do. The header is already in the result by now, so it stays there after this failure.
    if (result_.contents.header.gameVersion != gameVersion_)
      return engine::Failure("recorded by knucklebout " + result_.contents.header.gameVersion +
                             ", this is " + gameVersion_);
    return {};
  }

  ReplayFile::ParseResult& result_;
  const std::string& gameVersion_;
  const size_t maxDecoded_;
  size_t decoded_ = 0;  // what the frames read so far take in memory (bytes)
  bool header_ = false;
  bool ended_ = false;
};

}  // namespace

const char* ReplayFile::PartName(int part) {
  static constexpr const char* kNames[Checkpoint::kParts] = {"the fighters (places and health)",
                                                             "the bullets", "the scores",
                                                             "the clock", "the random generator"};
  // The names stand in the order of Checkpoint::parts. An index outside the range gives "?" and
  // does not read past the table.
  return part >= 0 && part < Checkpoint::kParts ? kNames[part] : "?";
}

// The magic and version stand before the first chunk and outside any checksum, so a reader can
// tell the format before it relies on the chunk layout.
std::vector<uint8_t> ReplayFile::EncodeStart(const Header& h) {
  engine::ByteWriter pre;
  pre.WriteRaw(kMagic);
  pre.WriteUInt16(kFormatVersion);
  std::vector<uint8_t> out = pre.Take();
  engine::ByteWriter w;
  w.WriteString(h.gameVersion);
  w.WriteUInt64(h.seed);
  w.WriteString(h.constants);
  w.WriteString(h.prefs);
  w.WriteInt32(h.startScene);
  w.WriteBool(h.vsAI);
  w.WriteInt32(h.arena);
  w.WriteString(h.difficulty);
  w.WriteString(h.humanSide);
  AppendChunk(out, ChunkType::Header, w.bytes());
  return out;
}

std::vector<uint8_t> ReplayFile::EncodeFrames(std::span<const Frame> frames,
                                              const Checkpoint& checkpoint) {
  engine::ByteWriter w;
  w.WriteUInt32(static_cast<uint32_t>(frames.size()));
  // The first frame of a chunk always carries its time, so a chunk reads on its own.
  bool first = true;
  float delta = 0;
  for (const Frame& f : frames) {
    uint8_t flags = 0;
    // Compares bits and not values, so 0.0 and -0.0 count as different and each time comes back
    // exactly as recorded. For 0.016, 0.016, 0.017 the first and third frames write their time and
    // the second only sets the flag.
    const bool same = !first && std::memcmp(&f.delta, &delta, sizeof delta) == 0;
    if (same) flags |= kSameDelta;
    // A single event saves the four bytes of its count: a frame with one event and an unchanged
    // time starts with flags 8 + 1 = 9, and the event follows directly.
    if (f.events.size() == 1) flags |= kOneEvent;
    if (f.events.size() > 1) flags |= kHasEvents;
    if (!f.focus.empty()) flags |= kHasFocus;
    w.WriteUInt8(flags);
    if (!same) w.WriteFloat(f.delta);
    if (f.events.size() > 1) w.WriteUInt32(static_cast<uint32_t>(f.events.size()));
    for (const auto& e : f.events) WriteEvent(w, e);
    if (!f.focus.empty()) {
      w.WriteUInt32(static_cast<uint32_t>(f.focus.size()));
      for (const auto& c : f.focus) {
        w.WriteBool(c.focused);
        w.WriteBool(c.inFrame);
      }
    }
    delta = f.delta;
    first = false;
  }
  w.WriteInt64(checkpoint.frame);
  for (uint64_t part : checkpoint.parts) w.WriteUInt64(part);
  std::vector<uint8_t> out;
  AppendChunk(out, ChunkType::Frames, w.bytes());
  return out;
}

std::vector<uint8_t> ReplayFile::EncodeEnd(int64_t frameCount) {
  engine::ByteWriter w;
  w.WriteInt64(frameCount);
  std::vector<uint8_t> out;
  AppendChunk(out, ChunkType::End, w.bytes());
  return out;
}

// Failures are reported in the result's error text. The contents may then still hold what was read
// before the failure, so look at the error before using them.
ReplayFile::ParseResult ReplayFile::Parse(std::span<const uint8_t> bytes,
                                          const std::string& gameVersion, size_t maxDecoded,
                                          bool acceptUnfinished) {
  ParseResult result;
  if (const engine::Result<> preamble = CheckPreamble(bytes); !preamble) {
    result.error = preamble.error();
    return result;
  }
  // A file asking for too much is refused before anything is made, and the rest is made once,
  // without regrowing (which would double the peak).
  const size_t claimed = ClaimedFrames(bytes);
  // Divides the limit instead of multiplying the claim, which a large claim could overflow.
  if (claimed > maxDecoded / sizeof(Frame)) {
    result.error = TooLongError(maxDecoded);
    return result;
  }
  result.contents.frames.reserve(claimed);
  ChunkReader chunks(result, gameVersion, maxDecoded);
  // Moves the result out, so each use has to return straight away.
  const auto fail = [&result](std::string error) {
    result.error = std::move(error);
    return std::move(result);
  };
  for (size_t at = kPreambleSize; at < bytes.size();) {
    if (chunks.ended()) return fail("corrupted: data after the end of the recording");
    // A recorder appends whole chunks; a crash can cut off only the last.
    const bool cutOffOk = acceptUnfinished && chunks.header();
    const std::string cutOff = "truncated: the file ends inside a chunk after second ";
    // Nine bytes are the smallest chunk, one with an empty payload; fewer cannot hold a head and a
    // checksum.
    if (bytes.size() - at < 9) {
      if (cutOffOk) break;
      return fail(cutOff + chunks.Seconds());
    }
    engine::ByteReader head(bytes.subspan(at, 5));
    const uint8_t type = head.ReadUInt8();
    const uint32_t length = head.ReadUInt32();
    if (length > kMaxChunk)
      return fail("corrupted: a chunk claims " + std::to_string(length) + " bytes");
    // Has to come before the subspans below, which would otherwise reach past the end of the file.
    if (bytes.size() - at - 9 < length) {
      if (cutOffOk) break;
      return fail(cutOff + chunks.Seconds());
    }
    const auto payload = bytes.subspan(at + 5, length);
    engine::ByteReader tail(bytes.subspan(at + 5 + length, 4));
    // Continues the head's checksum over the payload, just as AppendChunk does. A whole chunk that
    // fails here is an error even when unfinished files are accepted.
    if (engine::Crc32(payload, engine::Crc32(bytes.subspan(at, 5))) != tail.ReadUInt32())
      return fail("bad checksum in the chunk at byte " + std::to_string(at));
    at += 9 + length;
    if (const engine::Result<> read = chunks.Read(type, payload); !read) return fail(read.error());
  }
  // A missing header is an error in either mode. With acceptUnfinished, a file that stops after
  // its header or after some chunks of frames keeps all it read whole and is only marked
  // unfinished.
  if (!chunks.header()) {
    result.error = "truncated: no header";
  } else if (!chunks.ended() && acceptUnfinished) {
    result.unfinished = true;
  } else if (!chunks.ended()) {
    result.error = "truncated: the recording stops after second " + chunks.Seconds() +
                   " without its end (the recorder did not finish)";
  }
  return result;
}
