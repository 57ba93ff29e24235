/*
 * Writes events as JSON lines through one shared spdlog logger. Log builds the members for the
 * event and its fields, and the logger's pattern puts time, level and the braces around them.
 * SetLogLevel and SetLogFile change that same logger, so they affect the lines that follow.
 */
#include "server/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <stdexcept>

namespace Zorbel::Server {
namespace {

// The message goes in unquoted because Log passes ready-made JSON members. The literal Z is true
// only with the UTC time type given wherever this pattern is set.
constexpr const char* kPattern = R"({"ts":"%Y-%m-%dT%H:%M:%S.%eZ","level":"%l",%v})";

std::shared_ptr<spdlog::logger> Logger() {
  // A static local is initialised once, even when several threads log first at the same time.
  static const std::shared_ptr<spdlog::logger> logger = [] {
    auto created = std::make_shared<spdlog::logger>("zorbel-server", std::make_shared<spdlog::sinks::stderr_sink_mt>());
    created->set_pattern(kPattern, spdlog::pattern_time_type::utc);
    created->set_level(spdlog::level::info);
    created->flush_on(spdlog::level::info);
    return created;
  }();
  return logger;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::DEBUG:
      return spdlog::level::debug;
    case LogLevel::INFO:
      return spdlog::level::info;
    case LogLevel::WARN:
      return spdlog::level::warn;
    case LogLevel::ERROR:
      return spdlog::level::err;
    case LogLevel::OFF:
      return spdlog::level::off;
  }
  return spdlog::level::info;
}

}  // namespace

LogLevel ParseLogLevel(std::string_view text) {
  if (text == "debug") return LogLevel::DEBUG;
  if (text == "info") return LogLevel::INFO;
  if (text == "warn") return LogLevel::WARN;
  if (text == "error") return LogLevel::ERROR;
  if (text == "off") return LogLevel::OFF;
  throw std::invalid_argument("unknown log level \"" + std::string(text) + "\" (debug, info, warn, error, off)");
}

void SetLogLevel(LogLevel level) { Logger()->set_level(ToSpd(level)); }

bool SetLogFile(const std::filesystem::path& file) {
  spdlog::sink_ptr sink;
  if (file.empty()) {
    sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
  } else {
    // The new sink is opened before the logger is touched, so a failure leaves the old one
    // working.
    try {
      sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string());
    } catch (const spdlog::spdlog_ex&) {
      return false;
    }
  }
  auto logger = Logger();
  logger->sinks().assign({sink});
  // A new sink starts with spdlog's default format, so the pattern must be set again.
  logger->set_pattern(kPattern, spdlog::pattern_time_type::utc);
  return true;
}

void Log(LogLevel level, std::string_view event, const nlohmann::json& fields) {
  auto logger = Logger();
  if (!logger->should_log(ToSpd(level))) return;
  std::string body = "\"event\":" + nlohmann::json(std::string(event)).dump();
  if (fields.is_object()) {
    // Invalid UTF-8 in a value is replaced instead of making dump throw, and line breaks are
    // escaped, which keeps the entry on one line.
    for (const auto& [key, value] : fields.items()) {
      body +=
          "," + nlohmann::json(key).dump() + ":" + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
  }
  logger->log(ToSpd(level), "{}", body);
}

}  // namespace Zorbel::Server
