#pragma once

// The one way the plugin writes its log: "[function] text" with the source
// location, at the level asked, and only while the logging switches allow it.
// Ordinary lines, warnings and errors follow bLogging; detail lines follow
// bDebugLogging alone and are written at info level.

#include "settings/SettingsVariables.h"

#include <spdlog/spdlog.h>

#include <string_view>

namespace Log {

enum class Kind { Info, Warn, Error, Debug };

inline bool Enabled(Kind kind) {
    return kind == Kind::Debug ? bDebugLogging : bLogging;
}

void Write(Kind kind, const spdlog::source_loc& where, std::string_view function, std::string_view text);

} // namespace Log

#define KORRELIND_LOG(kind, ...)                                                                                       \
    do {                                                                                                               \
        if (::Log::Enabled(kind)) {                                                                                    \
            ::Log::Write(kind, spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, __func__,                      \
                         fmt::format(__VA_ARGS__));                                                                    \
        }                                                                                                              \
    } while (0)

#define LOG_INFO(...) KORRELIND_LOG(::Log::Kind::Info, __VA_ARGS__)
#define LOG_WARN(...) KORRELIND_LOG(::Log::Kind::Warn, __VA_ARGS__)
#define LOG_ERROR(...) KORRELIND_LOG(::Log::Kind::Error, __VA_ARGS__)
#define LOG_DEBUG(...) KORRELIND_LOG(::Log::Kind::Debug, __VA_ARGS__)
