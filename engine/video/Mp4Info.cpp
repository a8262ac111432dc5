#include "engine/video/Mp4Info.h"

#include <fstream>
#include <string_view>
#include <vector>

namespace engine {

namespace {

// A header larger than this is not one of ours (and not read whole into memory).
constexpr uint64_t kMaxFileBytes = 256u << 20;

uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
         uint32_t{b[at + 3]};
}
uint64_t U64(std::span<const uint8_t> b, size_t at) {
  return (uint64_t{U32(b, at)} << 32) | U32(b, at + 4);
}

// One box: its four-letter type and its payload (after the size and type fields).
struct Box {
  std::string_view type;
  std::span<const uint8_t> body;
};

// The boxes one after another in `bytes`; stops at the first one that does not fit.
std::vector<Box> Boxes(std::span<const uint8_t> bytes) {
  std::vector<Box> boxes;
  size_t at = 0;
  while (bytes.size() - at >= 8) {
    uint64_t size = U32(bytes, at);
    size_t header = 8;
    if (size == 1) {
      if (bytes.size() - at < 16) break;
      size = U64(bytes, at + 8);
      header = 16;
    } else if (size == 0) {
      size = bytes.size() - at;  // to the end of the file
    }
    if (size < header || size > bytes.size() - at) break;
    const auto* type = reinterpret_cast<const char*>(bytes.data() + at + 4);
    boxes.push_back({std::string_view(type, 4), bytes.subspan(at + header, size - header)});
    at += size;
  }
  return boxes;
}

std::optional<std::span<const uint8_t>> Child(std::span<const uint8_t> parent,
                                              std::string_view type) {
  for (const Box& box : Boxes(parent))
    if (box.type == type) return box.body;
  return std::nullopt;
}

// One track, when it is a video track whose header is whole.
std::optional<Mp4Info> VideoTrack(std::span<const uint8_t> trak) {
  const auto mdia = Child(trak, "mdia");
  const auto tkhd = Child(trak, "tkhd");
  if (!mdia || !tkhd) return std::nullopt;
  const auto hdlr = Child(*mdia, "hdlr");
  // version/flags (4), pre-defined (4), then the handler type.
  if (!hdlr || hdlr->size() < 12 ||
      std::string_view(reinterpret_cast<const char*>(hdlr->data() + 8), 4) != "vide")
    return std::nullopt;

  Mp4Info info;
  // The display size is the header's last 8 bytes, two 16.16 fixed-point numbers.
  if (tkhd->size() < 8) return std::nullopt;
  info.width = static_cast<int>(U32(*tkhd, tkhd->size() - 8) >> 16);
  info.height = static_cast<int>(U32(*tkhd, tkhd->size() - 4) >> 16);

  const auto mdhd = Child(*mdia, "mdhd");
  if (!mdhd || mdhd->empty()) return std::nullopt;
  uint32_t timescale = 0;
  uint64_t duration = 0;
  if ((*mdhd)[0] == 1) {  // 64-bit times
    if (mdhd->size() < 32) return std::nullopt;
    timescale = U32(*mdhd, 20);
    duration = U64(*mdhd, 24);
  } else {
    if (mdhd->size() < 20) return std::nullopt;
    timescale = U32(*mdhd, 12);
    duration = U32(*mdhd, 16);
  }
  if (timescale == 0) return std::nullopt;
  // All ones: the length is not known.
  const bool unknown = duration == ((*mdhd)[0] == 1 ? ~uint64_t{0} : uint64_t{0xFFFFFFFFu});
  info.duration = unknown ? 0 : static_cast<double>(duration) / timescale;

  // Sample durations (stts): entry count, then (count, delta) pairs; the first delta sets the
  // rate, as for the constant-rate videos a game ships.
  if (const auto minf = Child(*mdia, "minf"))
    if (const auto stbl = Child(*minf, "stbl"))
      if (const auto stts = Child(*stbl, "stts"); stts && stts->size() >= 16 && U32(*stts, 4) > 0)
        if (const uint32_t delta = U32(*stts, 12); delta > 0)
          info.frameRate = static_cast<double>(timescale) / delta;
  return info;
}

}  // namespace

std::optional<Mp4Info> Mp4Info::Read(std::span<const uint8_t> bytes) {
  const auto moov = Child(bytes, "moov");
  if (!moov) return std::nullopt;
  for (const Box& box : Boxes(*moov))
    if (box.type == "trak")
      if (auto info = VideoTrack(box.body)) return info;
  return std::nullopt;
}

std::optional<Mp4Info> Mp4Info::ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0 || static_cast<uint64_t>(size) > kMaxFileBytes) return std::nullopt;
  in.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return Read(bytes);
}

}  // namespace engine
