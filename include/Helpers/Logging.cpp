#include "Helpers/Logging.h"

namespace Log {

void Write(Kind kind, const spdlog::source_loc& where, std::string_view function, std::string_view text) {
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
    logger->log(where, level, "[{}] {}", function, text);
}

} // namespace Log
