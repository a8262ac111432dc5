#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/services/CustomLog.h"

namespace engine {
class GameObject;
}

namespace DIvade {

// The toolkit's log facade: warnings, errors with the call stack, exceptions, on-screen toasts,
// and eight channels whose switch and header come from the DebugData asset.
//
//   CDebug::Warn("No picture at ", url);
//   CDebug::Error("Bad index ", text);          // " >>>> <call stack>" (info), then the error
//   CDebug::ToastMsg("Saved");                  // a warning line and a 5 s toast
//   CDebug::ToastMsg(DIvade::Toast::LENGTH_SHORT, "Copied");
//   CDebug::GamePlay().Log("Round", " over");   // "<header>: Round over" when switched on
//
// Every msgs list is joined with no separator. The channels are made on the first use of any
// of these calls, before the call itself runs.
class CDebug {
 public:
  CDebug() = delete;

  template <LogText... Msgs>
  static void Warn(const Msgs&... msgs) {
    WarnText(Join(msgs...));
  }

  template <LogText... Msgs>
  static void Error(const Msgs&... msgs) {
    ErrorText(Join(msgs...));
  }

  // `msg` given: Error(msg) first. Then the exception at exception level, naming `context`.
  static void Exception(const std::exception& exception,
                        std::optional<std::string_view> msg = std::nullopt,
                        const engine::GameObject* context = nullptr);

  // A warning line, then the joined text on the toolkit's toast for `time` seconds (5 when not
  // given).
  template <LogText... Msgs>
  static void ToastMsg(const Msgs&... msgs) {
    ToastText(kDefaultToastSeconds, Join(msgs...));
  }
  template <LogText... Msgs>
  static void ToastMsg(float time, const Msgs&... msgs) {
    ToastText(time, Join(msgs...));
  }

  // Kept for callers that mark up log lines; the text comes back unchanged.
  static std::string GetRichText(std::string_view message, std::string_view color,
                                 std::string_view size);

  // The channels, bound to the DebugData records of the same names.
  static const CustomLog& Core();
  static const CustomLog& GamePlay();
  static const CustomLog& Items();
  static const CustomLog& BaseManagement();
  static const CustomLog& UI();
  static const CustomLog& SERVER();
  static const CustomLog& CharacterManagement();
  static const CustomLog& QuestsManagement();

  static constexpr float kDefaultToastSeconds = 5;

 private:
  template <class... Msgs>
  static std::string Join(const Msgs&... msgs) {
    std::string joined;
    (joined.append(std::string_view(msgs)), ...);
    return joined;
  }

  static void WarnText(std::string_view text);
  static void ErrorText(std::string_view text);
  static void ToastText(float time, std::string_view text);
};

}  // namespace DIvade
