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

// The function a line is written for, and where in the source it was asked
// for. A helper that writes on a caller's behalf takes this from the caller,
// so the line names the caller and points at its call.
struct Caller {
    std::string_view function;
    spdlog::source_loc where;
};

void Write(Kind kind, const Caller& caller, std::string_view text);

} // namespace Log

// The name a line carries: the writing function's own. A file whose functions
// all serve one function as its parts redefines it to that function's name.
#define KORRELIND_LOG_FUNCTION __func__

#define LOG_CALLER                                                                                                     \
    ::Log::Caller {                                                                                                    \
        KORRELIND_LOG_FUNCTION, spdlog::source_loc {                                                                   \
            __FILE__, __LINE__, SPDLOG_FUNCTION                                                                        \
        }                                                                                                              \
    }

// The text is formatted only when the line is written.
#define KORRELIND_LOG_AS(kind, caller, ...)                                                                            \
    do {                                                                                                               \
        if (::Log::Enabled(kind)) {                                                                                    \
            ::Log::Write(kind, caller, fmt::format(__VA_ARGS__));                                                      \
        }                                                                                                              \
    } while (0)
#define KORRELIND_LOG(kind, ...) KORRELIND_LOG_AS(kind, LOG_CALLER, __VA_ARGS__)

#define LOG_INFO(...) KORRELIND_LOG(::Log::Kind::Info, __VA_ARGS__)
#define LOG_WARN(...) KORRELIND_LOG(::Log::Kind::Warn, __VA_ARGS__)
#define LOG_ERROR(...) KORRELIND_LOG(::Log::Kind::Error, __VA_ARGS__)
#define LOG_DEBUG(...) KORRELIND_LOG(::Log::Kind::Debug, __VA_ARGS__)

#define LOG_INFO_AS(caller, ...) KORRELIND_LOG_AS(::Log::Kind::Info, caller, __VA_ARGS__)
#define LOG_WARN_AS(caller, ...) KORRELIND_LOG_AS(::Log::Kind::Warn, caller, __VA_ARGS__)
#define LOG_ERROR_AS(caller, ...) KORRELIND_LOG_AS(::Log::Kind::Error, caller, __VA_ARGS__)
#define LOG_DEBUG_AS(caller, ...) KORRELIND_LOG_AS(::Log::Kind::Debug, caller, __VA_ARGS__)
