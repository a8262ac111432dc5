/*
 * Turns messages into bytes and back. Encode writes one type byte, then has Writer add the fields
 * of the body; Parse checks the size and the type byte, lets ReadBody pick the reader for that
 * type, and accepts the result only if the reader succeeded and used up every byte. Field order is
 * written down twice, in Writer and in the readers, and the two must change together. Received
 * numbers are checked against their limits before they become enum values or sizes, and one bad
 * field refuses the whole message.
 */
#include "online/NetMessage.h"

#include <cmath>
#include <type_traits>

#include "engine/input/Gamepad.h"
#include "engine/input/InputEventFields.h"
#include "engine/input/Key.h"
#include "engine/storage/ByteReader.h"
#include "engine/storage/ByteWriter.h"

namespace {

using Kind = engine::InputEvent::Kind;
using Type = NetMessage::Type;

// Pointer ids a device may use: the mouse's buttons and touches (the lowest free id).
constexpr int kMaxPointerId = 63;
// Ids 0 to 15 are accepted.
constexpr int kMaxPadId = 15;
// Positions are screen pixels; a window of 8192 a side is the largest the game draws, and a
// pointer may sit a little outside it.
constexpr float kMaxCoordinate = 65536.0f;

// The fields of an event a message carries: those of its kind, without the name, since only the
// override kinds have one and no peer takes them; those two go out as their kind and an id byte,
// as they always have, and are refused on arrival.
engine::InputEventFields WireFields(const engine::InputEvent& e) {
  if (!NetMessage::IsPlayerInput(e)) return {.id = true};
  return engine::InputEventFields::Of(e.kind);
}

// The range check for an event that has arrived, applied by ReadEvent after its fields are read.
// The kinds handled in the switch return from there; what falls out of it is treated as a pointer
// event.
bool ValidEvent(const engine::InputEvent& e) {
  if (!NetMessage::IsPlayerInput(e)) return false;
  switch (e.kind) {
    case Kind::KeyDown:
    case Kind::KeyUp:
      return e.code >= 0 && e.code < engine::kKeyCount;
    // Written as "inside the range" rather than "not outside it", so a NaN value fails here as
    // well.
    case Kind::PadAxis:
      return e.id >= 0 && e.id <= kMaxPadId && (e.code == 0 || e.code == 1) && e.value >= -1.0f &&
             e.value <= 1.0f;
    case Kind::PadButton:
      return e.id >= 0 && e.id <= kMaxPadId && e.code >= 0 &&
             e.code < engine::kGamepadButtonCount && (e.value == 0.0f || e.value == 1.0f);
    case Kind::PadRemove:
      return e.id >= 0 && e.id <= kMaxPadId;
    case Kind::CancelAll:
      return true;
    default:
      break;
  }
  // Pointer events; the comparisons refuse NaN too.
  if (e.id < 0 || e.id > kMaxPointerId) return false;
  // Only kinds that carry a position are checked for one; the others pass on their id alone.
  if (engine::InputEventFields::Of(e.kind).position)
    return std::abs(e.position.x) <= kMaxCoordinate && std::abs(e.position.y) <= kMaxCoordinate;
  return true;
}

// The fields follow the kind in a fixed order, id, code, position, value, with absent ones skipped
// and no marker for them. ReadEvent works out the same set from the kind, so both must go through
// WireFields. The id and code are cut to one byte each.
void WriteEvent(engine::ByteWriter& w, const engine::InputEvent& e) {
  const engine::InputEventFields fields = WireFields(e);
  w.WriteUInt8(static_cast<uint8_t>(e.kind));
  if (fields.id) w.WriteUInt8(static_cast<uint8_t>(e.id));
  if (fields.code) w.WriteUInt8(static_cast<uint8_t>(e.code));
  if (fields.position) {
    w.WriteFloat(e.position.x);
    w.WriteFloat(e.position.y);
  }
  if (fields.value) w.WriteFloat(e.value);
}

bool ReadEvent(engine::ByteReader& r, engine::InputEvent& e) {
  const uint8_t kind = r.ReadUInt8();
  // Checked before the cast, because WireFields chooses what to read next from the kind.
  if (kind >= engine::InputEvent::kKindCount) return false;
  e.kind = static_cast<Kind>(kind);
  const engine::InputEventFields fields = WireFields(e);
  if (fields.id) e.id = r.ReadUInt8();
  if (fields.code) e.code = r.ReadUInt8();
  if (fields.position) {
    e.position.x = r.ReadFloat();
    e.position.y = r.ReadFloat();
  }
  if (fields.value) e.value = r.ReadFloat();
  // An override event is read with its id byte and then refused by ValidEvent, which makes the
  // whole message malformed.
  return r.ok() && ValidEvent(e);
}

// A length-first text of at most `limit` bytes; false when longer or cut off.
bool ReadText(engine::ByteReader& r, std::string& out, size_t limit) {
  const uint32_t length = r.ReadUInt32();
  // The length is compared with the limit and with the bytes really there before anything is
  // copied, so a false length cannot cause a large allocation.
  if (!r.ok() || length > limit || length > r.remaining()) return false;
  const auto raw = r.ReadRaw(length);
  out.assign(raw.begin(), raw.end());
  return r.ok();
}

void WriteToken(engine::ByteWriter& w, const NetMessage::Token& token) {
  w.WriteRaw(token);
}
// A token has a fixed size, so no length goes before it.
bool ReadToken(engine::ByteReader& r, NetMessage::Token& token) {
  const auto raw = r.ReadRaw(token.size());
  if (!r.ok()) return false;
  std::copy(raw.begin(), raw.end(), token.begin());
  return true;
}

// Accepts 0 and 1, and 2 only when `eitherAllowed` is set. Host and Welcome allow it; Start does
// not, so there the value 2 makes the message malformed.
bool ReadSide(engine::ByteReader& r, NetMessage::Side& side, bool eitherAllowed) {
  const uint8_t value = r.ReadUInt8();
  if (!r.ok() || value > (eitherAllowed ? 2 : 1)) return false;
  side = static_cast<NetMessage::Side>(value);
  return true;
}

// The visitor Encode runs over a body, with one overload for each message. A new message in Body
// without an overload here does not compile.
struct Writer {
  engine::ByteWriter& w;
  void operator()(const NetMessage::Host& m) {
    w.WriteUInt16(m.protocol);
    w.WriteString(m.gameVersion);
    w.WriteUInt8(static_cast<uint8_t>(m.side));
  }
  void operator()(const NetMessage::Join& m) {
    w.WriteUInt16(m.protocol);
    w.WriteString(m.gameVersion);
    w.WriteString(m.code);
  }
  void operator()(const NetMessage::Rejoin& m) {
    w.WriteUInt16(m.protocol);
    w.WriteString(m.gameVersion);
    w.WriteString(m.code);
    WriteToken(w, m.token);
  }
  void operator()(const NetMessage::Welcome& m) {
    w.WriteString(m.code);
    w.WriteUInt8(m.seat);
    WriteToken(w, m.token);
    w.WriteUInt8(static_cast<uint8_t>(m.hostSide));
    w.WriteBool(m.peerPresent);
  }
  // These four have no fields: the type byte is the whole message.
  void operator()(const NetMessage::PeerArrived&) {}
  void operator()(const NetMessage::PeerLost&) {}
  void operator()(const NetMessage::PeerBack&) {}
  void operator()(const NetMessage::PeerLeft&) {}
  void operator()(const NetMessage::Refused& m) {
    w.WriteUInt8(static_cast<uint8_t>(m.reason));
    w.WriteString(m.detail);
  }
  void operator()(const NetMessage::Start& m) {
    w.WriteUInt64(m.seed);
    w.WriteUInt8(static_cast<uint8_t>(m.hostSide));
    w.WriteInt32(m.arena);
    w.WriteString(m.constants);
    w.WriteString(m.prefs);
  }
  // Frames carry no numbers of their own: the one at index i is frame first + i, so with first at
  // 8 and three frames they are 8, 9 and 10. An empty frame still takes its count byte, and a
  // message without frames still delivers `ack`. Both counts are single bytes, so the sender has
  // to keep within kMaxFrames and kMaxEventsPerFrame, as Lockstep does.
  void operator()(const NetMessage::Inputs& m) {
    w.WriteInt64(m.first);
    w.WriteInt64(m.ack);
    w.WriteUInt8(static_cast<uint8_t>(m.frames.size()));
    for (const auto& frame : m.frames) {
      w.WriteUInt8(static_cast<uint8_t>(frame.size()));
      for (const auto& e : frame) WriteEvent(w, e);
    }
  }
  void operator()(const NetMessage::Hash& m) {
    w.WriteInt64(m.frame);
    for (uint64_t part : m.parts) w.WriteUInt64(part);
  }
  void operator()(const NetMessage::Ping& m) { w.WriteUInt32(m.millis); }
  void operator()(const NetMessage::Pong& m) { w.WriteUInt32(m.millis); }
  void operator()(const NetMessage::Bye& m) { w.WriteUInt8(static_cast<uint8_t>(m.reason)); }
};

// Frames are counted from 1; a match of a day at 60 a second is some five million.
constexpr int64_t kMaxFrame = int64_t{1} << 40;

// The opening messages: a peer of another protocol still names its version, and whatever
// follows in its message is not ours to judge.
bool ReadOpening(engine::ByteReader& r, Type type, NetMessage::Body& body) {
  using M = NetMessage;
  const uint16_t protocol = r.ReadUInt16();
  std::string version;
  if (!ReadText(r, version, M::kMaxText)) return false;
  // For another protocol only the protocol number and version are filled in; the side, code and
  // token keep the values given below.
  const bool foreign = protocol != M::kProtocol;
  if (type == Type::Host) {
    M::Host m{protocol, version, M::Side::Either};
    if (!foreign && !ReadSide(r, m.side, true)) return false;
    body = m;
  } else if (type == Type::Join) {
    M::Join m{protocol, version, {}};
    if (!foreign && !ReadText(r, m.code, M::kMaxText)) return false;
    body = m;
  } else {
    M::Rejoin m{protocol, version, {}, {}};
    if (!foreign && (!ReadText(r, m.code, M::kMaxText) || !ReadToken(r, m.token))) return false;
    body = m;
  }
  // Parse refuses leftover bytes, so the unread rest of a foreign message has to be consumed here
  // for it to be accepted.
  if (foreign) r.ReadRaw(r.remaining());
  return r.ok();
}

bool ReadWelcome(engine::ByteReader& r, NetMessage::Body& body) {
  NetMessage::Welcome m;
  if (!ReadText(r, m.code, NetMessage::kMaxText)) return false;
  m.seat = r.ReadUInt8();
  // The seat is 0 or 1, as Lockstep expects, where 0 is the host.
  if (m.seat > 1 || !ReadToken(r, m.token) || !ReadSide(r, m.hostSide, true)) return false;
  m.peerPresent = r.ReadBool();
  body = m;
  return r.ok();
}

bool ReadRefused(engine::ByteReader& r, NetMessage::Body& body) {
  NetMessage::Refused m;
  const uint8_t reason = r.ReadUInt8();
  // The number must be a known reason before it is cast to the enum.
  if (reason < 1 || reason > 6) return false;
  m.reason = static_cast<NetMessage::Refusal>(reason);
  if (!ReadText(r, m.detail, NetMessage::kMaxText)) return false;
  body = m;
  return true;
}

bool ReadStart(engine::ByteReader& r, NetMessage::Body& body) {
  NetMessage::Start m;
  m.seed = r.ReadUInt64();
  if (!ReadSide(r, m.hostSide, false)) return false;
  m.arena = r.ReadInt32();
  // Sent as 32 bits, but only 0 to 255 is accepted.
  if (m.arena < 0 || m.arena > 255) return false;
  if (!ReadText(r, m.constants, NetMessage::kMaxSettings) ||
      !ReadText(r, m.prefs, NetMessage::kMaxSettings))
    return false;
  body = std::move(m);
  return true;
}

bool ReadInputs(engine::ByteReader& r, NetMessage::Body& body) {
  using M = NetMessage;
  M::Inputs m;
  m.first = r.ReadInt64();
  m.ack = r.ReadInt64();
  const uint8_t frames = r.ReadUInt8();
  // An `ack` of 0 is valid and means no frame has arrived yet, while `first` starts at 1. The
  // upper bound of 2^40 leaves room for adding a frame's index without overflow. The frame count
  // is checked here, before it sizes the vector.
  if (!r.ok() || m.first < 1 || m.first > kMaxFrame || m.ack < 0 || m.ack > kMaxFrame ||
      frames > M::kMaxFrames)
    return false;
  m.frames.resize(frames);
  for (auto& frame : m.frames) {
    const uint8_t events = r.ReadUInt8();
    // Same order as for the frames: the count is checked, then used as a size.
    if (!r.ok() || events > M::kMaxEventsPerFrame) return false;
    frame.resize(events);
    for (auto& e : frame)
      if (!ReadEvent(r, e)) return false;
  }
  body = std::move(m);
  return true;
}

bool ReadHash(engine::ByteReader& r, NetMessage::Body& body) {
  NetMessage::Hash m;
  m.frame = r.ReadInt64();
  // Frame 0 is refused, since frames are counted from 1.
  if (m.frame < 1 || m.frame > kMaxFrame) return false;
  for (uint64_t& part : m.parts) part = r.ReadUInt64();
  body = m;
  return r.ok();
}

bool ReadBye(engine::ByteReader& r, NetMessage::Body& body) {
  const uint8_t reason = r.ReadUInt8();
  // The three reasons are those Lockstep::Receive turns into an end of the match.
  if (!r.ok() || reason < 1 || reason > 3) return false;
  body = NetMessage::Bye{static_cast<NetMessage::ByeReason>(reason)};
  return true;
}

// The message of `type` into `body`, each type by its reader: false when malformed.
bool ReadBody(engine::ByteReader& r, Type type, NetMessage::Body& body) {
  using M = NetMessage;
  switch (type) {
    case Type::Host:
    case Type::Join:
    case Type::Rejoin:
      return ReadOpening(r, type, body);
    case Type::Welcome:
      return ReadWelcome(r, body);
    case Type::PeerArrived:
      body = M::PeerArrived{};
      return true;
    case Type::PeerLost:
      body = M::PeerLost{};
      return true;
    case Type::PeerBack:
      body = M::PeerBack{};
      return true;
    case Type::PeerLeft:
      body = M::PeerLeft{};
      return true;
    case Type::Refused:
      return ReadRefused(r, body);
    case Type::Start:
      return ReadStart(r, body);
    case Type::Inputs:
      return ReadInputs(r, body);
    case Type::Hash:
      return ReadHash(r, body);
    case Type::Ping:
      body = M::Ping{r.ReadUInt32()};
      return r.ok();
    case Type::Pong:
      body = M::Pong{r.ReadUInt32()};
      return r.ok();
    case Type::Bye:
      return ReadBye(r, body);
  }
  // Reached only by a value that is none of the listed types; Parse has already turned those away
  // with KnownType.
  return false;
}

// The three ranges hold 3 + 6 + 6 = 15 values, as many as Body has messages. A new type outside
// them would be encoded but refused by Parse.
bool KnownType(uint8_t type) {
  return (type >= 1 && type <= 3) || (type >= 16 && type <= 21) || (type >= 32 && type <= 37);
}

}  // namespace

// Used on both ends: Lockstep::Played leaves such events out before sending, and ValidEvent
// refuses them on arrival.
bool NetMessage::IsPlayerInput(const engine::InputEvent& event) {
  return event.kind != Kind::Override && event.kind != Kind::ClearOverride;
}

NetMessage::Type NetMessage::TypeOf(const Body& body) {
  // Indexed by the body's position in the variant, so the order must be that of Body's
  // alternatives. The assertion below checks only the count; two swapped entries would still
  // compile and send the wrong type byte.
  static constexpr Type kTypes[] = {
      Type::Host,     Type::Join,     Type::Rejoin,   Type::Welcome, Type::PeerArrived,
      Type::PeerLost, Type::PeerBack, Type::PeerLeft, Type::Refused, Type::Start,
      Type::Inputs,   Type::Hash,     Type::Ping,     Type::Pong,    Type::Bye};
  static_assert(std::size(kTypes) == std::variant_size_v<Body>);
  return kTypes[body.index()];
}

std::vector<uint8_t> NetMessage::Encode(const Body& body) {
  engine::ByteWriter w;
  w.WriteUInt8(static_cast<uint8_t>(TypeOf(body)));
  std::visit(Writer{w}, body);
  return w.Take();
}

engine::Result<NetMessage::Body> NetMessage::Parse(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return engine::Failure("an empty message");
  if (bytes.size() > kMaxBytes)
    return engine::Failure("a message over " + std::to_string(kMaxBytes) + " bytes");
  if (!KnownType(bytes[0]))
    return engine::Failure("an unknown message type " + std::to_string(bytes[0]));
  engine::ByteReader r(bytes.subspan(1));
  // A placeholder, as the variant must hold something; ReadBody replaces it, and on failure it is
  // not returned.
  Body body = PeerArrived{};
  if (!ReadBody(r, static_cast<Type>(bytes[0]), body) || !r.ok())
    return engine::Failure("a malformed message of type " + std::to_string(bytes[0]));
  // A message must end exactly where its fields do: PeerLost is one byte, and with a second byte
  // it is refused.
  if (!r.AtEnd())
    return engine::Failure("bytes left over after a message of type " + std::to_string(bytes[0]));
  return body;
}
