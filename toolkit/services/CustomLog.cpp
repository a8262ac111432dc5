/*
 * Sends finished channel lines to the engine log as info.
 */
#include "toolkit/services/CustomLog.h"

#include "engine/core/Log.h"

namespace DIvade {

void CustomLog::Write(std::string_view line) {
  engine::Log::Info(line);
}

}  // namespace DIvade
