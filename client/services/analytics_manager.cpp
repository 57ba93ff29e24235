/*
 * Turns analytics events into JSON records, one appended line per event, in a separate file for
 * each of three backends. Custom values arrive as `std::any` and are resolved by exact type, once
 * for the JSON record and once for the readable log text. The engine backend writes values into
 * one object, the app backend into an ordered parameter array, and the attribution backend takes
 * event names only. That last one drops events until `Init` has run with a non-empty app token,
 * while the other two write without it.
 */
#include "services/analytics_manager.h"

#include <fmt/format.h>

#include "foundation/zb_log.h"

namespace Zorbel::Analytics {

using Zorbel::Base::ZbLog;
using Zorbel::Task::CancelTokenPtr;
using Zorbel::Task::ZbAsync;
using Zorbel::Task::ZbTask;

namespace {

// Wraps a result known in advance as a task, so callers can wait on `Init` as on slower work. The
// coroutine reads `value` through the lambda that holds it, so that lambda must stay alive while
// the coroutine runs.
std::shared_ptr<ZbTask<bool>> Finished(bool value) {
  return std::make_shared<ZbTask<bool>>([value](CancelTokenPtr) -> ZbAsync<bool> { co_return value; });
}

// A custom value as JSON: numbers stay numbers, everything else becomes its text.
nlohmann::json ValueJson(const std::any& value) {
  // `any_cast` matches the stored type exactly, without conversions: an unsigned value matches
  // none of these and ends up as text. A bool stays a JSON bool here, though its log text is
  // "True" or "False".
  if (const auto* v = std::any_cast<int>(&value)) return *v;
  if (const auto* v = std::any_cast<int64_t>(&value)) return *v;
  // Widening keeps the float's exact value, so 0.1f is written as 0.10000000149011612, while
  // `AnalyticsValueText` prints the same float as 0.1.
  if (const auto* v = std::any_cast<float>(&value)) return static_cast<double>(*v);
  if (const auto* v = std::any_cast<double>(&value)) return *v;
  if (const auto* v = std::any_cast<bool>(&value)) return *v;
  return AnalyticsValueText(value);
}

}  // namespace

std::string AnalyticsValueText(const std::any& value) {
  // An empty value becomes the four-letter text "null"; through `ValueJson` it is therefore a JSON
  // string and not a JSON null.
  if (!value.has_value()) return "null";
  if (const auto* v = std::any_cast<std::string>(&value)) return *v;
  if (const auto* v = std::any_cast<const char*>(&value)) return *v;
  if (const auto* v = std::any_cast<int>(&value)) return std::to_string(*v);
  if (const auto* v = std::any_cast<int64_t>(&value)) return std::to_string(*v);
  if (const auto* v = std::any_cast<float>(&value)) return fmt::format("{}", *v);
  if (const auto* v = std::any_cast<double>(&value)) return fmt::format("{}", *v);
  if (const auto* v = std::any_cast<bool>(&value)) return *v ? "True" : "False";
  // For a type not listed above only its name is given, not its content, and the spelling of that
  // name depends on the compiler.
  return value.type().name();
}

EngineAnalyticsManager::EngineAnalyticsManager(const std::filesystem::path& dataFolder)
    : _file(dataFolder / "analytics-engine.jsonl") {}

std::shared_ptr<ZbTask<bool>> EngineAnalyticsManager::Init() {
  ZbLog::Log("engine analytics initialised");
  return Finished(true);
}

void EngineAnalyticsManager::SendCustomEvent(const std::string& eventName) {
  // The logged result follows the zero-is-success convention: 0 when the line was written, 1 when
  // `Append` failed.
  const int result = _file.Append({{"event", eventName}}) ? 0 : 1;
  ZbLog::Log(fmt::format("send event: {} result is {}", eventName, result));
}

void EngineAnalyticsManager::SendCustomEvent(const std::string& eventName, const CustomData& customData) {
  nlohmann::json data = nlohmann::json::object();
  std::string printed;
  for (const auto& [key, value] : customData) {
    // A repeated key overwrites the earlier value in the record, while `printed` keeps both in the
    // order given. With a=1 and a=2 the record holds a=2 and the log shows "a: 1,a: 2,".
    data[key] = ValueJson(value);
    printed += key + ": " + AnalyticsValueText(value) + ",";
  }
  const int result = _file.Append({{"event", eventName}, {"data", data}}) ? 0 : 1;
  ZbLog::Log(fmt::format("send event {}, custom data {} result is {}", eventName, printed, result));
}

AppAnalyticsManager::AppAnalyticsManager(const std::filesystem::path& dataFolder)
    : _file(dataFolder / "analytics-app.jsonl") {}

std::shared_ptr<ZbTask<bool>> AppAnalyticsManager::Init() {
  ZbLog::Log("app analytics initialised");
  return Finished(true);
}

void AppAnalyticsManager::SendCustomEvent(const std::string& eventName) {
  _file.Append({{"event", eventName}});
  ZbLog::Log("app analytics event " + eventName);
}

void AppAnalyticsManager::SendCustomEvent(const std::string& eventName, const CustomData& customData) {
  // Empty custom data records nothing at all, not even the event name; an event without parameters
  // goes through the other overload.
  if (customData.empty()) return;
  // One parameter per entry in order: floating values as 64-bit floats, whole numbers as 64-bit
  // integers, text as text and anything else as its text.
  nlohmann::json parameters = nlohmann::json::array();
  std::string printed;
  for (const auto& [key, value] : customData) {
    nlohmann::json parameter{{"name", key}};
    if (const auto* f = std::any_cast<float>(&value))
      parameter["double"] = static_cast<double>(*f);
    else if (const auto* d = std::any_cast<double>(&value))
      parameter["double"] = *d;
    else if (const auto* i = std::any_cast<int>(&value))
      parameter["long"] = static_cast<int64_t>(*i);
    else if (const auto* l = std::any_cast<int64_t>(&value))
      parameter["long"] = *l;
    else
      parameter["string"] = AnalyticsValueText(value);
    // An array keeps the caller's order and also repeated names, each as its own parameter.
    parameters.push_back(parameter);
    printed += key + "=" + AnalyticsValueText(value) + " ";
  }
  _file.Append({{"event", eventName}, {"parameters", parameters}});
  ZbLog::Log("app analytics event " + eventName + " " + printed);
}

AttributionAnalyticsManager::AttributionAnalyticsManager(const std::filesystem::path& dataFolder, std::string appToken,
                                                         bool sandbox, int64_t secretId, int64_t info1, int64_t info2,
                                                         int64_t info3, int64_t info4)
    : _file(dataFolder / "analytics-attribution.jsonl"),
      _appToken(std::move(appToken)),
      _environment(sandbox ? "sandbox" : "production"),
      _secretId(secretId),
      _secretInfo{info1, info2, info3, info4} {}

// The state changes in this call itself, not when the returned task runs. A missing token is no
// failure to the caller: the task still answers true, and `Started()` tells the difference.
std::shared_ptr<ZbTask<bool>> AttributionAnalyticsManager::Init() {
  // The stand-in's start: the configuration is taken (token, environment, secret) and kept in memory.
  _started = !_appToken.empty();
  if (!_started) ZbLog::Error("attribution app token is not set; milestones are not tracked");
  ZbLog::Log("attribution started in " + _environment);
  return Finished(true);
}

// The event name is written as the milestone's token. Before `Init`, or without an app token, the
// event is dropped without a log line.
void AttributionAnalyticsManager::SendCustomEvent(const std::string& eventName) {
  if (!_started) return;
  _file.Append({{"token", eventName}, {"app", _appToken}, {"environment", _environment}});
  ZbLog::Log("attribution event " + eventName);
}

// Custom data is not supported, as `SupportCustomParams` answers, so the call is dropped whole
// instead of being recorded without its data.
void AttributionAnalyticsManager::SendCustomEvent(const std::string&, const CustomData&) {}

}  // namespace Zorbel::Analytics
