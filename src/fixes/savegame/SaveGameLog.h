#pragma once

// Lines that one function's parts write in its name, so the log shows the
// function the reader knows (the reader's steps, the walk's per-form work).

#include "Helpers/Logging.h"

#define SAVEGAME_LOG_AS(kind, function, ...)                                                                           \
    KORRELIND_LOG_AS(kind, (::Log::Caller{function, spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}}),         \
                     __VA_ARGS__)
