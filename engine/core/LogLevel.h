#pragma once

namespace engine {

// The four levels of the platform log, least severe first.
enum class LogLevel { Info, Warning, Error, Exception };

const char* LogLevelName(LogLevel level);

}  // namespace engine
