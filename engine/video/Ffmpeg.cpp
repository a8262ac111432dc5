/*
 * Fills one table of FFmpeg function pointers for the whole process, on the first call of Get().
 * KB_FFMPEG_LINKED picks the Load() that is compiled: one takes the addresses of linked functions,
 * the other opens four shared libraries and looks the names up. Both walk the list that also
 * declares the members, so a name added there is filled in too. Callers get a complete table or
 * null, not a partly filled one.
 */
#include "engine/video/Ffmpeg.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"

#ifndef KB_FFMPEG_LINKED
#include <dlfcn.h>
#endif

namespace engine {

namespace {

#ifdef KB_FFMPEG_LINKED

std::unique_ptr<Ffmpeg> Load() {
  auto table = std::make_unique<Ffmpeg>();
#define KB_FFMPEG_LINK(name) table->name = &::name;
  KB_FFMPEG_FUNCTIONS(KB_FFMPEG_LINK)
#undef KB_FFMPEG_LINK
  return table;
}

#else

// The versions the engine was compiled against: another major version has another interface.
std::string SoName(const char* library, int major) {
  return std::string("lib") + library + ".so." + std::to_string(major);
}

std::unique_ptr<Ffmpeg> Load() {
  // Never closed: FFmpeg keeps process-wide state (its log callback, codec tables).
  void* libraries[] = {
      dlopen(SoName("avutil", LIBAVUTIL_VERSION_MAJOR).c_str(), RTLD_NOW | RTLD_LOCAL),
      dlopen(SoName("avcodec", LIBAVCODEC_VERSION_MAJOR).c_str(), RTLD_NOW | RTLD_LOCAL),
      dlopen(SoName("avformat", LIBAVFORMAT_VERSION_MAJOR).c_str(), RTLD_NOW | RTLD_LOCAL),
      dlopen(SoName("swscale", LIBSWSCALE_VERSION_MAJOR).c_str(), RTLD_NOW | RTLD_LOCAL)};
  for (void* library : libraries)
    if (!library) {
      const char* why = dlerror();
      Log::Warning(std::string("cannot load the video libraries: ") + (why ? why : "not found") +
                   "; no video plays");
      return nullptr;
    }
  auto table = std::make_unique<Ffmpeg>();
  std::string missing;
  // The list does not say which library holds a name, so they are tried in turn. Misses are
  // gathered, so that one warning names them all.
  auto find = [&](const char* name) -> void* {
    for (void* library : libraries)
      if (void* symbol = dlsym(library, name)) return symbol;
    missing += std::string(missing.empty() ? "" : ", ") + name;
    return nullptr;
  };
// decltype does not evaluate its operand, so naming the function here adds no link dependency on
// FFmpeg.
#define KB_FFMPEG_FIND(name) table->name = reinterpret_cast<decltype(&::name)>(find(#name));
  KB_FFMPEG_FUNCTIONS(KB_FFMPEG_FIND)
#undef KB_FFMPEG_FIND
  if (!missing.empty()) {
    Log::Warning("cannot load the video libraries: they lack " + missing + "; no video plays");
    return nullptr;
  }
  return table;
}

#endif

}  // namespace

const Ffmpeg* Ffmpeg::Get() {
  // A failed load is kept too: later calls return the same null without another attempt.
  static const std::unique_ptr<Ffmpeg> table = Load();  // process-wide, as the libraries are
  return table.get();
}

}  // namespace engine
