// Replay files, parsed as the replay player reads them. A file that parses writes back (header,
// one frames chunk per checkpoint, end) to bytes that parse to the same contents; a refused file
// always says why.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::vector<uint8_t> Encode(const ReplayFile::Contents& c) {
  std::vector<uint8_t> out = ReplayFile::EncodeStart(c.header);
  size_t first = 0;
  for (const ReplayFile::Checkpoint& point : c.checkpoints) {
    const size_t end = static_cast<size_t>(point.frame);
    const auto chunk =
        ReplayFile::EncodeFrames(std::span(c.frames).subspan(first, end - first), point);
    out.insert(out.end(), chunk.begin(), chunk.end());
    first = end;
  }
  const auto end = ReplayFile::EncodeEnd(static_cast<int64_t>(c.frames.size()));
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ReplayFile::ParseResult parsed = ReplayFile::Parse(std::span(data, size), KB_VERSION);
  // Read as what a crash kept, a file takes its whole chunks; a finished one reads the same, and
  // what it takes writes back to a finished file.
  const ReplayFile::ParseResult kept =
      ReplayFile::Parse(std::span(data, size), KB_VERSION, ReplayFile::kMaxDecoded, true);
  fuzz::Check(kept.ok() || !kept.error.empty(), "a refusal without a reason");
  if (parsed.ok())
    fuzz::Check(kept.ok() && !kept.unfinished &&
                    kept.contents.frames.size() == parsed.contents.frames.size(),
                "a finished file reads otherwise as what a crash kept");
  if (kept.ok() && kept.unfinished)
    fuzz::Check(ReplayFile::Parse(Encode(kept.contents), KB_VERSION).ok(),
                "what a crash kept does not write back to a finished file");
  if (!parsed.ok()) {
    fuzz::Check(!parsed.error.empty(), "a refusal without a reason");
    return 0;
  }
  const ReplayFile::Contents& c = parsed.contents;
  fuzz::Check(c.header.gameVersion == KB_VERSION, "a file of another game version was taken");
  // Checkpoints close the chunks in order, the last one at the last frame.
  int64_t previous = 0;
  for (const ReplayFile::Checkpoint& point : c.checkpoints) {
    fuzz::Check(point.frame >= previous, "checkpoints out of order");
    previous = point.frame;
  }
  fuzz::Check(previous == static_cast<int64_t>(c.frames.size()),
              "frames after the last checkpoint");

  const std::vector<uint8_t> written = Encode(c);
  const ReplayFile::ParseResult again = ReplayFile::Parse(written, KB_VERSION);
  fuzz::Check(again.ok(), "a parsed replay does not parse once written");
  // The encoding holds every field the player uses, so equal bytes are equal contents.
  fuzz::Check(Encode(again.contents) == written, "a parsed replay reads back to other contents");
  fuzz::Check(again.contents.frames.size() == c.frames.size() &&
                  again.contents.checkpoints == c.checkpoints,
              "a parsed replay reads back to other frames");
  return 0;
}
