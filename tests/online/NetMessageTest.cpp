/*
 * Checks the byte form of the messages that online players exchange, and the room codes they type.
 * Encode turns a message body into bytes and Parse turns bytes back into a body or an error, so
 * the tests send each body through both, give Parse malformed bytes, and compare single input
 * events with bytes written by hand. The layout is fixed by these tests: a field added, dropped or
 * reordered in an input event fails them. For room codes, Generate, Display and Normalize have to
 * agree with one another.
 */
#include "online/NetMessage.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/input/Key.h"
#include "engine/storage/ByteWriter.h"
#include "online/RoomCode.h"

namespace {

using M = NetMessage;
using Kind = engine::InputEvent::Kind;

// Leaves `name` unset; tests that need one fill it in themselves.
engine::InputEvent Event(Kind kind, int id = 0, int code = 0, engine::Vec2 at = {},
                         float value = 0) {
  engine::InputEvent e;
  e.kind = kind;
  e.id = id;
  e.code = code;
  e.position = at;
  e.value = value;
  return e;
}

// Floats are compared exactly, as they should come back unchanged, so an event holding NaN would
// not even equal itself. Names are not compared.
bool SameEvents(const std::vector<engine::InputEvent>& a,
                const std::vector<engine::InputEvent>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].kind != b[i].kind || a[i].id != b[i].id || a[i].code != b[i].code ||
        a[i].position.x != b[i].position.x || a[i].position.y != b[i].position.y ||
        a[i].value != b[i].value)
      return false;
  return true;
}

TEST(NetMessage, EveryMessageReadsBackAsWritten) {
  M::Token token{};
  // Gives 1, 8, 15 and so on, so a shifted or swapped byte shows.
  for (size_t i = 0; i < token.size(); ++i) token[i] = static_cast<uint8_t>(i * 7 + 1);
  // The first frame is 120 and has no events, 121 has one key, and 122, added below, has the other
  // kinds. An empty frame must keep its place, or the later ones would move to the wrong numbers.
  M::Inputs inputs{120, 117, {{}, {Event(Kind::KeyDown, 0, static_cast<int>(engine::Key::W))}}};
  inputs.frames.push_back(
      {Event(Kind::Press, 1, 0, {540.5f, 1800}), Event(Kind::Move, 1, 0, {541, 1799}),
       Event(Kind::Release, 1), Event(Kind::MouseDown, 0, 0, {3, 4}), Event(Kind::MouseUp, 0),
       Event(Kind::PadAxis, 2, 1, {}, -0.5f), Event(Kind::PadButton, 2, 4, {}, 1),
       Event(Kind::PadRemove, 2), Event(Kind::CancelAll)});
  const std::vector<M::Body> bodies = {
      M::Host{M::kProtocol, "0.1.0", M::Side::Toe},
      M::Join{M::kProtocol, "0.1.0", "K7QM2XRP"},
      M::Rejoin{M::kProtocol, "0.1.0", "K7QM2XRP", token},
      M::Welcome{"K7QM2XRP", 1, token, M::Side::Either, true},
      M::PeerArrived{},
      M::PeerLost{},
      M::PeerBack{},
      M::PeerLeft{},
      M::Refused{M::Refusal::Version, "0.2.0"},
      M::Start{99, M::Side::Toe, 3, R"({"gameTime":30})", "{}"},
      inputs,
      M::Hash{600, {1, 2, 3, 4, 0xffffffffffffffffull}},
      M::Ping{123456},
      M::Pong{123456},
      M::Bye{M::ByeReason::Desync},
  };
  std::set<uint8_t> types;
  for (const M::Body& body : bodies) {
    const auto bytes = M::Encode(body);
    // The first byte is the message's type; the set's size, checked after the loop, shows that no
    // two bodies share one.
    types.insert(bytes[0]);
    const engine::Result<M::Body> parsed = M::Parse(bytes);
    ASSERT_TRUE(parsed) << parsed.error();
    ASSERT_EQ(parsed->index(), body.index());
    // Written again, the message is the same bytes: every field was read.
    EXPECT_EQ(M::Encode(*parsed), bytes);
  }
  EXPECT_EQ(types.size(), bodies.size());
  // A field that Encode left out would be missing from both encodings and pass the byte
  // comparison, so the values themselves are checked here.
  const auto read = std::get<M::Inputs>(M::Parse(M::Encode(inputs)).value());
  EXPECT_EQ(read.first, 120);
  EXPECT_EQ(read.ack, 117);
  ASSERT_EQ(read.frames.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(SameEvents(read.frames[i], inputs.frames[i])) << i;
}

TEST(NetMessage, RefusesWhatIsMalformedOrOverALimit) {
  // A valid message, from which the next lines make one with a byte too many and one with a byte
  // too few.
  const auto join = M::Encode(M::Join{M::kProtocol, "0.1.0", "K7QM2XRP"});
  std::vector<uint8_t> longer = join;
  longer.push_back(0);
  std::vector<uint8_t> cut(join.begin(), join.end() - 1);
  std::vector<uint8_t> huge(M::kMaxBytes + 1, 33);

  // Frame 1 with a single event and nothing acknowledged is valid in itself, so a refusal comes
  // down to the event. Encode returns plain bytes and reports no error, which leaves the limits to
  // Parse.
  const auto inputsWith = [](engine::InputEvent e) { return M::Encode(M::Inputs{1, 0, {{e}}}); };
  engine::InputEvent axis = Event(Kind::Override);
  axis.name = "Horizontal";
  // Written by hand up to the frame count, which is one past the limit; no frames follow it.
  engine::ByteWriter tooMany;
  tooMany.WriteUInt8(static_cast<uint8_t>(M::Type::Inputs));
  tooMany.WriteInt64(1);
  tooMany.WriteInt64(0);
  tooMany.WriteUInt8(static_cast<uint8_t>(M::kMaxFrames + 1));

  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"unknown type", {200}},
      {"bytes left over", longer},
      {"cut off", cut},
      {"over the size limit", huge},
      {"a key past the last", inputsWith(Event(Kind::KeyDown, 0, engine::kKeyCount))},
      {"a pointer id out of range", inputsWith(Event(Kind::Press, 64, 0, {1, 1}))},
      {"a position that is not a number", inputsWith(Event(Kind::Move, 1, 0, {NAN, 1}))},
      {"a far position", inputsWith(Event(Kind::Move, 1, 0, {1e9f, 1}))},
      {"a pad axis beyond one", inputsWith(Event(Kind::PadAxis, 0, 0, {}, 2))},
      {"a scripted axis override", inputsWith(axis)},
      {"frame 0", M::Encode(M::Inputs{0, 0, {{}}})},
      {"too many frames", tooMany.bytes()},
      {"a hash of frame 0", M::Encode(M::Hash{0, {}})},
      {"an unknown bye", {static_cast<uint8_t>(M::Type::Bye), 9}},
      {"a seat past the guest",
       [] {
         auto b = M::Encode(M::Welcome{"K7QM2XRP", 1, {}, M::Side::Toe, false});
         // Skips 1 byte of type, 4 of string length and the code's 8 characters to reach the seat
         // at index 13. Seats are 0 and 1, so 2 is the first one out of range.
         b[1 + 4 + 8] = 2;
         return b;
       }()},
  };
  for (const auto& c : cases) {
    const engine::Result<M::Body> parsed = M::Parse(c.bytes);
    ASSERT_FALSE(parsed) << c.what;
    // A refusal must also say why.
    EXPECT_FALSE(parsed.error().empty()) << c.what;
  }
}

TEST(NetMessage, AnOpeningOfAnotherProtocolStillNamesItsVersion) {
  engine::ByteWriter w;
  w.WriteUInt8(static_cast<uint8_t>(M::Type::Join));
  w.WriteUInt16(M::kProtocol + 1);
  w.WriteString("9.0.0");
  // Within the known protocol, bytes left over are refused. Here they must be let pass, or the
  // peer's version could not be read and named.
  w.WriteRaw(std::vector<uint8_t>{1, 2, 3, 4, 5});  // fields this protocol does not know
  const engine::Result<M::Body> parsed = M::Parse(w.bytes());
  // Parsing succeeds in spite of the other protocol number, so whoever takes the message has to
  // compare `protocol` before going on.
  ASSERT_TRUE(parsed) << parsed.error();
  const auto& join = std::get<M::Join>(*parsed);
  EXPECT_EQ(join.protocol, M::kProtocol + 1);
  EXPECT_EQ(join.gameVersion, "9.0.0");
}

// A message carries each input event as its kind, then only the fields that kind carries, in
// this order: id and code as a byte each, the position and the value as floats. The override
// kinds, which no peer takes, go out as their kind and an id byte, as they always have.
TEST(NetMessage, EachInputKindIsSentWithItsOwnFieldsOnly) {
  const struct {
    Kind kind;
    std::string fields;
  } cases[] = {
      {Kind::Press, "id position"},
      {Kind::Move, "id position"},
      {Kind::Release, "id"},
      {Kind::MouseDown, "id position"},
      {Kind::MouseUp, "id"},
      {Kind::KeyDown, "code"},
      {Kind::KeyUp, "code"},
      {Kind::PadAxis, "id code value"},
      {Kind::PadButton, "id code value"},
      {Kind::PadRemove, "id"},
      {Kind::Override, "id"},
      {Kind::ClearOverride, "id"},
      {Kind::CancelAll, ""},
  };
  // A new input kind stops the build until the table has a row for it.
  static_assert(std::size(cases) == engine::InputEvent::kKindCount);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    // Every field is filled for every kind, with values that differ from one another, so a field
    // sent where it does not belong changes the bytes.
    engine::InputEvent e = Event(c.kind, 3, 7, {1.5f, -2}, 0.25f);
    e.name = "Horizontal";
    const std::vector<uint8_t> bytes = M::Encode(M::Inputs{1, 0, {{e}}});
    // Before the event: the type, the first frame, the acknowledged frame, the frame count and
    // the frame's event count.
    ASSERT_GT(bytes.size(), 19u);
    // The 19 bytes are 1 for the type, 8 for each of the two frame numbers, and 1 for each of the
    // two counts.
    const std::vector<uint8_t> sent(bytes.begin() + 19, bytes.end());
    engine::ByteWriter want;
    want.WriteUInt8(static_cast<uint8_t>(c.kind));
    // A substring search is enough, as none of the four field names occurs inside another.
    const auto has = [&](const char* field) { return c.fields.find(field) != std::string::npos; };
    if (has("id")) want.WriteUInt8(3);
    if (has("code")) want.WriteUInt8(7);
    if (has("position")) {
      want.WriteFloat(1.5f);
      want.WriteFloat(-2);
    }
    if (has("value")) want.WriteFloat(0.25f);
    // The whole rest of the message is compared, so extra bytes at the end fail as well. For
    // CancelAll only the kind's byte may remain.
    EXPECT_EQ(sent, want.bytes());
  }
}

TEST(RoomCode, CodesAreDrawnFromTheAlphabetAndReadBackHoweverTyped) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const auto code = RoomCode::Generate();
    ASSERT_TRUE(code);
    ASSERT_EQ(code->size(), static_cast<size_t>(RoomCode::kLength));
    for (char c : *code) EXPECT_NE(RoomCode::kAlphabet.find(c), std::string_view::npos) << *code;
    // The displayed form has a hyphen that the code itself lacks, so this shows that what a player
    // copies from the screen leads back to the same code.
    EXPECT_EQ(RoomCode::Normalize(RoomCode::Display(*code)), code);
    seen.insert(*code);
  }
  // 200 draws of 31^8 codes: a repeat would mean the source is not random.
  EXPECT_EQ(seen.size(), 200u);

  // Spaces, the line break and the hyphen are dropped, and small letters become capitals.
  EXPECT_EQ(RoomCode::Normalize(" k7qm-2xrp\n"), "K7QM2XRP");
  EXPECT_EQ(RoomCode::Display("K7QM2XRP"), "K7QM-2XRP");
  // In turn: empty, one character short, one too many, two characters that codes do not use (0 and
  // I), and eight good characters with a separator that is not accepted.
  for (const char* bad : {"", "K7QM2XR", "K7QM2XRPP", "K7QM2XR0", "K7QM2XRI", "K7QM;2XRP"})
    EXPECT_FALSE(RoomCode::Normalize(bad)) << bad;
}

}  // namespace
