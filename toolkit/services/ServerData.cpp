#include "toolkit/services/ServerData.h"

#include <memory>
#include <system_error>

#include "Scripts/Data/RData.h"
#include "engine/core/Engine.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/ByteReader.h"
#include "engine/storage/ByteWriter.h"
#include "engine/storage/Folders.h"
#include "engine/storage/RecordFile.h"
#include "toolkit/services/CDebug.h"

namespace DIvade {

namespace fs = std::filesystem;

namespace {

// Where the running engine keeps its shared record.
struct ServerDataSlot {
  std::unique_ptr<ServerData> record;
  bool writeFailureReported = false;
  // The file there could not be read or put aside: never written over.
  bool memoryOnly = false;
};

// The static calls take no engine: the one running on this thread.
engine::Engine& Running() {
  return engine::Engine::Current();
}

ServerDataSlot& Slot() {
  return Running().PerEngine<ServerDataSlot>();
}

// A name that can only be a file inside the folder it is joined to (or a rooted path).
bool NamesAFile(const fs::path& file) {
  const fs::path name = file.filename();
  return !name.empty() && name != "." && name != "..";
}

void Write(ServerDataSlot& slot, const fs::path& file) {
  if (!NamesAFile(file)) {
    CDebug::Warn("ServerData is not saved: RData fileName does not name a file : ", file.string());
    return;
  }
  if (const engine::Result<> written = engine::RecordFile::Write(file, slot.record->Serialize());
      !written) {
    // Once per failing spell (a full disk fails every save): the old file is intact either way.
    if (!slot.writeFailureReported)
      CDebug::Warn("ServerData could not be saved to ", file.string(), " : ", written.error());
    slot.writeFailureReported = true;
    return;
  }
  slot.writeFailureReported = false;
}

}  // namespace

fs::path ServerData::filePath() {
  return engine::Folders::PersistentData(Running()) / com::varnel::data::RData::Instance().fileName;
}

ServerData& ServerData::Instance() {
  ServerDataSlot& slot = Slot();
  if (!slot.record) LoadData();
  return *slot.record;
}

std::vector<uint8_t> ServerData::Serialize() const {
  engine::ByteWriter payload;
  payload.WriteString(kFormatTag);
  payload.WriteInt32(kFormatVersion);
  return payload.bytes();
}

engine::Result<> ServerData::Deserialize(const std::vector<uint8_t>& payload, ServerData&) {
  engine::ByteReader in(payload);
  const std::string tag = in.ReadString();
  const int32_t version = in.ReadInt32();
  if (!in.ok() || tag != kFormatTag) return engine::Failure("it does not hold a ServerData record");
  if (version != kFormatVersion)
    return engine::Failure("its format version " + std::to_string(version) + " is not " +
                           std::to_string(kFormatVersion));
  if (!in.AtEnd()) return engine::Failure("it has bytes after the record");
  return {};
}

void ServerData::LoadData() {
  ServerDataSlot& slot = Slot();
  const fs::path file = filePath();
  auto record = std::make_unique<ServerData>();
  slot.memoryOnly = false;
  // What a save cut short by a crash left beside the file (the file itself is whole).
  if (NamesAFile(file)) engine::AtomicFile::RemoveStaleTemporaries(file);
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (fs::exists(status)) {
    if (!NamesAFile(file) || !fs::is_regular_file(status)) {
      // Never moved aside: it may be a folder holding other files.
      CDebug::Warn("ServerData is kept in memory only: ", file.string(), " is not a file");
      slot.record = std::move(record);
      slot.memoryOnly = true;
      return;
    }
    const auto read = engine::RecordFile::Read(file);
    if (!read && read.error().unreadable) {
      // Its content is unknown, not damaged: left where it is, and not saved over.
      CDebug::Warn("ServerData: ", read.error().text,
                   "; the file is left as it is and the record is kept in memory only");
      slot.record = std::move(record);
      slot.memoryOnly = true;
      return;
    }
    const engine::Result<> readable =
        read ? Deserialize(*read, *record) : engine::Failure(read.error().text);
    if (readable) {
      slot.record = std::move(record);
      return;
    }
    const std::string& problem = readable.error();
    const engine::Result<fs::path> moved = engine::AtomicFile::MoveAside(file);
    if (!moved) {
      // Writing over it would lose what it holds.
      CDebug::Warn("ServerData file ", file.string(), " cannot be read (", problem,
                   ") nor moved aside (", moved.error(), "); the record is kept in memory only");
      slot.record = std::move(record);
      slot.memoryOnly = true;
      return;
    }
    CDebug::Warn("ServerData file ", file.string(), " cannot be read (", problem,
                 "); moved aside to ", moved->string(), ", a fresh record is written");
  }
  slot.record = std::move(record);
  Write(slot, file);
}

void ServerData::SaveData() const {
  ServerDataSlot& slot = Slot();
  if (!slot.record || slot.memoryOnly) return;
  Write(slot, filePath());
}

}  // namespace DIvade
