/*
 * Passes an already formatted line to spdlog's default logger at the level matching its kind, and
 * drops it when there is no such logger.
 */
#include "Helpers/Logging.h"

namespace Log {

void Write(Kind kind, const Caller& caller, std::string_view text) {
    auto* logger = spdlog::default_logger_raw();
    if (logger == nullptr) {
        return;
    }
    spdlog::level::level_enum level = spdlog::level::info;
    if (kind == Kind::Warn) {
        level = spdlog::level::warn;
    } else if (kind == Kind::Error) {
        level = spdlog::level::err;
    }
    logger->log(caller.where, level, "[{}] {}", caller.function, text);
}

} // namespace Log
