#pragma once

#include <string>
#include <string_view>

namespace engine {

// A path that stays inside the folder or archive it is relative to: "/"-separated segments, none
// empty, "." or ".."; no leading "/", no backslash, no ':' (a drive or stream on other systems),
// no control characters. On refusal `why` (when given) says what is wrong.
bool IsSafeRelativePath(std::string_view path, std::string* why = nullptr);

}  // namespace engine
