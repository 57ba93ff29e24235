#pragma once
// Structured logs: one JSON object per line on standard error ({"ts", "level", "event", ...fields}).
// Session tickets, device ids and other secrets are never passed to these functions.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Zorbel::Server {

enum class LogLevel { DEBUG, INFO, WARN, ERROR, OFF };

// Parses "debug", "info", "warn", "error" or "off"; throws std::invalid_argument otherwise.
LogLevel ParseLogLevel(std::string_view text);
void SetLogLevel(LogLevel level);
void Log(LogLevel level, std::string_view event, const nlohmann::json& fields = nlohmann::json::object());

}  // namespace Zorbel::Server
