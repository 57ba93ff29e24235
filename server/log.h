#pragma once
// Structured logs: one JSON object per line on standard error ({"ts", "level", "event", ...fields}),
// or in a file (the game keeps its embedded backend's lines out of its own console this way).
// Session tickets, device ids and other secrets are never passed to these functions.
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Zorbel::Server {

enum class LogLevel { DEBUG, INFO, WARN, ERROR, OFF };

// Parses "debug", "info", "warn", "error" or "off"; throws std::invalid_argument otherwise.
LogLevel ParseLogLevel(std::string_view text);
void SetLogLevel(LogLevel level);
// Appends the lines to `file` from now on (creating its folder), or writes them to standard error
// again for an empty path. Answers false, keeping the lines where they went, when the file cannot be
// opened. Call it before the backend starts serving.
bool SetLogFile(const std::filesystem::path& file);
void Log(LogLevel level, std::string_view event, const nlohmann::json& fields = nlohmann::json::object());

}  // namespace Zorbel::Server
