/*
 * Checks a relative path in two passes. The first looks at single characters, the second cuts the
 * path at each "/" and checks the segments; the first rule broken ends the check with its reason.
 */
#include "engine/storage/SafePath.h"

namespace engine {

namespace {

bool Refuse(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return false;
}

}  // namespace

bool IsSafeRelativePath(std::string_view path, std::string* why) {
  if (path.empty()) return Refuse(why, "the path is empty");
  if (path.front() == '/') return Refuse(why, "the path is absolute");
  for (char c : path) {
    if (c == '\\') return Refuse(why, "the path has a backslash");
    if (c == ':') return Refuse(why, "the path has a ':'");
    // The cast keeps UTF-8 bytes from 0x80 up from counting as negative, and so as control
    // characters, where char is signed.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      return Refuse(why, "the path has a control character");
  }
  size_t start = 0;
  // With <=, "a/" gets one more round at start 2, which finds the empty last segment and refuses
  // the path.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    if (segment.empty()) return Refuse(why, "the path has an empty segment");
    if (segment == "." || segment == "..")
      return Refuse(why, "the path has a '" + std::string(segment) + "' segment");
    start = end + 1;
  }
  return true;
}

}  // namespace engine
