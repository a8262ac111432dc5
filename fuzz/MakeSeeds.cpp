// Writes the binary seeds of the fuzz targets whose inputs are not text (replay files, bundle
// cache entries) into fuzz/corpus/<target>/. Run by hand after a format change:
//   build/fuzz/fuzz/make_fuzz_seeds fuzz/corpus
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "engine/storage/BundleWriter.h"
#include "engine/storage/ByteWriter.h"
#include "online/NetMessage.h"

namespace {

namespace fs = std::filesystem;
using Kind = engine::InputEvent::Kind;

// Makes the target's folder first, since a file stream does not create missing folders. Binary
// mode keeps the bytes exact, and opening for output empties an existing file, so a rerun replaces
// the old seed.
void Save(const fs::path& file, const std::vector<uint8_t>& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// `more` must not be `out` itself: a vector may not insert a range of its own elements.
void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// Carries KB_VERSION because the replay target parses with that version and checks that an
// accepted file has it. The other values are fixed, so a rerun with the same build settings
// describes the same match.
ReplayFile::Header MatchHeader() {
  ReplayFile::Header header;
  header.gameVersion = KB_VERSION;
  header.seed = 20261224;
  header.constants = R"({"bulletDamage":0.2,"bulletRounds":9,"gameTime":60})";
  header.prefs = R"({"LastPlayedArena":1})";
  header.startScene = 1;
  header.vsAI = false;
  header.arena = 1;
  header.difficulty = "hard";
  header.humanSide = "finger";
  return header;
}

engine::InputEvent Event(Kind kind, int id, int code, float x, float y, float value,
                         std::string name = {}) {
  engine::InputEvent e;
  e.kind = kind;
  e.id = id;
  e.code = code;
  e.position = {x, y};
  e.value = value;
  e.name = std::move(name);
  return e;
}

// `seconds` of play at 60 frames a second, one chunk a second, with every kind of input.
std::vector<uint8_t> Replay(int seconds, bool finished) {
  // The start chunk comes first, then a frames chunk for each second, then the end chunk if asked
  // for. With 0 seconds the loop adds nothing and the start is followed directly by the end.
  std::vector<uint8_t> out = ReplayFile::EncodeStart(MatchHeader());
  int64_t frame = 0;
  for (int second = 0; second < seconds; ++second) {
    std::vector<ReplayFile::Frame> frames(60);
    for (int i = 0; i < 60; ++i) {
      ReplayFile::Frame& f = frames[i];
      // One frame in each second lasts twice as long as the rest, so the deltas are not all equal:
      // 59 of 1/60 and one of 1/30 add up to 61/60 of a second.
      f.delta = i == 30 ? 1.0f / 30 : 1.0f / 60;
      if (i == 0) f.events.push_back(Event(Kind::KeyDown, 0, 119, 0, 0, 0));
      if (i == 10) f.events.push_back(Event(Kind::KeyUp, 0, 119, 0, 0, 0));
      // Two events share this frame and the release falls in the next one, so the seed holds
      // frames with several events, with one and with none.
      if (i == 20) {
        f.events.push_back(Event(Kind::Press, 0, 0, 540, 1500, 0));
        f.events.push_back(Event(Kind::Move, 0, 0, 560.5f, 1400, 0));
      }
      if (i == 21) f.events.push_back(Event(Kind::Release, 0, 0, 0, 0, 0));
      if (i == 25) {
        f.events.push_back(Event(Kind::MouseDown, 0, 0, 100, 200, 0));
        f.events.push_back(Event(Kind::MouseUp, 0, 0, 0, 0, 0));
      }
      if (i == 40) {
        f.events.push_back(Event(Kind::PadAxis, 0, 1, 0, 0, -0.75f));
        f.events.push_back(Event(Kind::PadButton, 0, 3, 0, 0, 1));
        f.events.push_back(Event(Kind::PadRemove, 0, 0, 0, 0, 0));
      }
      if (i == 50) {
        f.events.push_back(Event(Kind::Override, 0, 0, 0, 0, 0.5f, "Horizontal"));
        f.events.push_back(Event(Kind::ClearOverride, 0, 0, 0, 0, 0, "Horizontal"));
        f.events.push_back(Event(Kind::CancelAll, 0, 0, 0, 0, 0));
      }
      if (i == 55) f.focus = {{false, true}, {true, false}};
    }
    // Advanced before the checkpoint is made, because a checkpoint holds the number of frames up
    // to the end of its chunk: 60, 120, 180 for three seconds. The replay target cuts the frames
    // into chunks by these numbers.
    frame += 60;
    ReplayFile::Checkpoint point;
    point.frame = frame;
    // Filler that differs between the parts of a checkpoint. The product is unsigned, so it wraps
    // round instead of overflowing.
    for (int part = 0; part < ReplayFile::Checkpoint::kParts; ++part)
      point.parts[part] = 0x9e3779b97f4a7c15ull * static_cast<uint64_t>(frame + part);
    Append(out, ReplayFile::EncodeFrames(frames, point));
  }
  // The end chunk repeats the total frame count, 180 after three seconds. Leaving it out gives a
  // recording that stops after its last whole chunk.
  if (finished) Append(out, ReplayFile::EncodeEnd(frame));
  return out;
}

// A small archive with one entry added in each of three ways: plain text, JSON data and raw bytes
// under a named kind.
std::vector<uint8_t> Bundle() {
  engine::BundleWriter writer;
  writer.AddText("message", "hello from the cache");
  writer.AddData("settings/GameConstants", R"({"type": "GameConstants", "gameTime": 45})");
  writer.Add("pictures/dot", "picture", std::vector<uint8_t>{1, 2, 3});
  return writer.Finish();
}

// The order of the writes is the entry's layout: address, version, archive. `archive` is not
// checked, so a caller can pass bytes that are no bundle.
std::vector<uint8_t> CacheEntry(const std::string& url, int32_t version,
                                const std::vector<uint8_t>& archive) {
  engine::ByteWriter w;
  w.WriteString(url);
  w.WriteInt32(version);
  w.WriteBytes(archive);
  return w.Take();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds CORPUS_FOLDER\n");
    return 2;
  }
  const fs::path corpus = argv[1];
  const fs::path replay = corpus / "replay_file";
  Save(replay / "three-seconds.kbr", Replay(3, true));
  Save(replay / "empty-match.kbr", Replay(0, true));
  Save(replay / "unfinished.kbr", Replay(2, false));
  // Only the version differs from the usual header, and the start chunk stands alone with no
  // frames or end.
  ReplayFile::Header other = MatchHeader();
  other.gameVersion = "0.0.1";
  Save(replay / "other-version.kbr", ReplayFile::EncodeStart(other));

  const fs::path cache = corpus / "bundle_cache";
  const std::string url = "https://cdn.example.com/bundles/ver3/ui.bundle";
  const std::vector<uint8_t> archive = Bundle();
  // The entry the others are measured against: the next two change just the version or just the
  // address and keep the same archive.
  Save(cache / "cached", CacheEntry(url, 3, archive));
  Save(cache / "older-version", CacheEntry(url, 2, archive));
  Save(cache / "other-address",
       CacheEntry("https://cdn.example.com/bundles/ver3/fx.bundle", 3, archive));
  // The archive is written last, so dropping 5 bytes from the end cuts into it and leaves the
  // address and version whole.
  std::vector<uint8_t> cut = CacheEntry(url, 3, archive);
  cut.resize(cut.size() - 5);
  Save(cache / "cut-archive", cut);
  Save(cache / "not-a-bundle", CacheEntry(url, 3, {'n', 'o', 'p', 'e'}));

  const fs::path net = corpus / "net_message";
  // A fixed token, so the rejoin and welcome seeds come out the same on each run.
  NetMessage::Token token{};
  token.fill(9);
  engine::InputEvent press;
  press.kind = engine::InputEvent::Kind::Press;
  press.id = 1;
  press.position = {540, 1700};
  engine::InputEvent key;
  key.kind = engine::InputEvent::Kind::KeyDown;
  key.code = 23;
  // The openings use the current kProtocol: the message target skips its write-back comparison for
  // one of another protocol.
  Save(net / "host", NetMessage::Encode(NetMessage::Host{NetMessage::kProtocol, KB_VERSION,
                                                         NetMessage::Side::Either}));
  Save(net / "join",
       NetMessage::Encode(NetMessage::Join{NetMessage::kProtocol, KB_VERSION, "K7QM2XRP"}));
  Save(net / "rejoin", NetMessage::Encode(NetMessage::Rejoin{NetMessage::kProtocol, KB_VERSION,
                                                             "K7QM2XRP", token}));
  Save(net / "welcome",
       NetMessage::Encode(NetMessage::Welcome{"K7QM2XRP", 1, token, NetMessage::Side::Toe, true}));
  Save(net / "refused",
       NetMessage::Encode(NetMessage::Refused{NetMessage::Refusal::Version, "0.0.9"}));
  Save(net / "start", NetMessage::Encode(NetMessage::Start{7, NetMessage::Side::Finger, 2,
                                                           R"({"gameTime":60})", "{}"}));
  // Three frames holding two events, none and one, so an empty frame between filled ones is
  // covered.
  Save(net / "inputs", NetMessage::Encode(NetMessage::Inputs{61, 58, {{press, key}, {}, {key}}}));
  Save(net / "hash", NetMessage::Encode(NetMessage::Hash{60, {1, 2, 3, 4, 5}}));
  Save(net / "ping", NetMessage::Encode(NetMessage::Ping{1234}));
  Save(net / "bye", NetMessage::Encode(NetMessage::Bye{NetMessage::ByeReason::TimedOut}));
  return 0;
}
