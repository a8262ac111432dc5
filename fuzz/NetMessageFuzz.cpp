// Online messages, parsed as the relay and the clients read them. A message that parses writes
// back to the same bytes (every field is kept, nothing is guessed); a refused one says why.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/FuzzSupport.h"
#include "online/NetMessage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const engine::Result<NetMessage::Body> parsed = NetMessage::Parse(bytes);
  if (!parsed) {
    fuzz::Check(!parsed.error().empty(), "a refusal without a reason");
    return 0;
  }
  fuzz::Check(size <= NetMessage::kMaxBytes, "a message over the size limit was taken");
  const NetMessage::Type type = NetMessage::TypeOf(*parsed);
  fuzz::Check(static_cast<uint8_t>(type) == data[0], "a message read as another type");
  if (const auto* inputs = std::get_if<NetMessage::Inputs>(&*parsed)) {
    fuzz::Check(inputs->frames.size() <= NetMessage::kMaxFrames, "too many frames were taken");
    for (const auto& frame : inputs->frames) {
      fuzz::Check(frame.size() <= NetMessage::kMaxEventsPerFrame, "too many events were taken");
      for (const auto& e : frame)
        fuzz::Check(NetMessage::IsPlayerInput(e), "a scripted input was taken from the network");
    }
  }
  // An opening of another protocol is read only as far as its version, so it cannot round-trip.
  const bool foreign = [&] {
    if (const auto* m = std::get_if<NetMessage::Host>(&*parsed))
      return m->protocol != NetMessage::kProtocol;
    if (const auto* m = std::get_if<NetMessage::Join>(&*parsed))
      return m->protocol != NetMessage::kProtocol;
    if (const auto* m = std::get_if<NetMessage::Rejoin>(&*parsed))
      return m->protocol != NetMessage::kProtocol;
    return false;
  }();
  if (foreign) return 0;
  const std::vector<uint8_t> written = NetMessage::Encode(*parsed);
  fuzz::Check(std::equal(written.begin(), written.end(), bytes.begin(), bytes.end()),
              "a parsed message writes back to other bytes");
  return 0;
}
