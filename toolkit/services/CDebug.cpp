#include "toolkit/services/CDebug.h"

#include <array>
#include <optional>

#include "Scripts/Data/DebugData.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "toolkit/services/Toast.h"

namespace DIvade {

namespace {

using com::varnel::data::DebugData;

enum Channel { kCore, kGamePlay, kItems, kBaseManagement, kUI, kServer, kCharacter, kQuests };

struct Channels {
  std::array<std::optional<CustomLog>, 8> logs;
  const DebugData* boundTo = nullptr;
  bool binding = false;
};

// The running engine's: the channels follow that engine's DebugData record.
Channels& State() {
  return engine::Engine::Current().PerEngine<Channels>();
}

// Binds the channels on first use. The shared DebugData record is looked up again on every
// call, so a record obtained anew (after the old one was dropped) is followed rather than read
// after it is gone. A log call made while the record loads finds the channels unbound and goes
// on without them.
void EnsureChannels() {
  if (!engine::Engine::TryCurrent()) return;  // no record to bind to: the defaults stand in
  Channels& s = State();
  if (s.binding) return;
  s.binding = true;
  // Read once per channel, in the channels' order, as the first use requires.
  const auto bind = [&](Channel channel, const DebugProperties DebugData::*record) {
    const DebugData& data = DebugData::Instance();
    s.logs[channel].emplace(data.*record);
    s.boundTo = &data;
  };
  if (s.boundTo != &DebugData::Instance()) {
    bind(kCore, &DebugData::core);
    bind(kGamePlay, &DebugData::gamePlay);
    bind(kItems, &DebugData::items);
    bind(kBaseManagement, &DebugData::baseMgmt);
    bind(kUI, &DebugData::ui);
    bind(kServer, &DebugData::server);
    bind(kCharacter, &DebugData::characterMgmt);
    bind(kQuests, &DebugData::questsMgmt);
  }
  s.binding = false;
}

const CustomLog& ChannelLog(Channel channel) {
  EnsureChannels();
  if (engine::Engine::TryCurrent())
    if (const std::optional<CustomLog>& log = State().logs[channel]) return *log;
  // While the record itself loads, or with no engine: its defaults stand in (immutable).
  static const DebugProperties defaults;
  static const CustomLog fallback(defaults);
  return fallback;
}

}  // namespace

void CDebug::WarnText(std::string_view text) {
  EnsureChannels();
  engine::Log::Warning(text);
}

void CDebug::ErrorText(std::string_view text) {
  EnsureChannels();
  // Skips this frame; the caller's frame comes first.
  engine::Log::Info(" >>>> " + engine::Log::CallStack(1));
  engine::Log::Error(text);
}

void CDebug::Exception(const std::exception& exception, std::optional<std::string_view> msg,
                       const engine::GameObject* context) {
  EnsureChannels();
  if (msg) ErrorText(*msg);
  std::string text = engine::Demangle(typeid(exception).name()) + ": " + exception.what();
  if (context) text += "\n  on object '" + context->name + "'";
  engine::Log::Exception(text);
}

void CDebug::ToastText(float time, std::string_view text) {
  WarnText(text);
  Toast::Instance().ShowText(text, time);
}

std::string CDebug::GetRichText(std::string_view message, std::string_view, std::string_view) {
  EnsureChannels();  // any first use binds the channels
  return std::string(message);
}

const CustomLog& CDebug::Core() {
  return ChannelLog(kCore);
}
const CustomLog& CDebug::GamePlay() {
  return ChannelLog(kGamePlay);
}
const CustomLog& CDebug::Items() {
  return ChannelLog(kItems);
}
const CustomLog& CDebug::BaseManagement() {
  return ChannelLog(kBaseManagement);
}
const CustomLog& CDebug::UI() {
  return ChannelLog(kUI);
}
const CustomLog& CDebug::SERVER() {
  return ChannelLog(kServer);
}
const CustomLog& CDebug::CharacterManagement() {
  return ChannelLog(kCharacter);
}
const CustomLog& CDebug::QuestsManagement() {
  return ChannelLog(kQuests);
}

}  // namespace DIvade
