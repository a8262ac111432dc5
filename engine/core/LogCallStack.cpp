// The call stack as text, from the C library's backtrace (the desktop's).
#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

// backtrace_symbols gives "binary(mangled+0x12) [0xaddr]"; keep the demangled name when there is
// one.
std::string DescribeFrame(const char* symbol) {
  std::string text(symbol);
  auto open = text.find('(');
  auto plus = text.find('+', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return text;
  std::string mangled = text.substr(open + 1, plus - open - 1);
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
  if (status != 0 || !demangled) return mangled;
  return demangled.get();
}

}  // namespace

std::string Log::CallStack(int skipFrames) {
  constexpr int kMaxFrames = 64;
  void* frames[kMaxFrames];
  int count = backtrace(frames, kMaxFrames);
  std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
  std::string out;
  if (!symbols) return out;
  for (int i = 1 + std::max(skipFrames, 0); i < count; ++i) {
    out += "  at ";
    out += DescribeFrame(symbols.get()[i]);
    out += '\n';
  }
  return out;
}

}  // namespace engine
