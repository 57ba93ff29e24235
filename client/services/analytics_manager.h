#pragma once
// The analytics backends the hub reports to. On the desktop each one is a stand-in for its service
// that records what it is sent as JSON lines in the data folder:
//   EngineAnalyticsManager      -> "analytics-engine.jsonl"
//   AppAnalyticsManager         -> "analytics-app.jsonl"
//   AttributionAnalyticsManager -> "analytics-attribution.jsonl" (milestones by token)
#include <any>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/event_log_file.h"
#include "tasks/zb_task.h"

namespace Zorbel::Analytics {

// Custom data: key -> value (int, int64_t, float, double, bool, std::string or anything printable).
using CustomData = std::vector<std::pair<std::string, std::any>>;

class AnalyticsManager {
 public:
  virtual ~AnalyticsManager() = default;
  virtual std::shared_ptr<Zorbel::Task::ZbTask<bool>> Init() = 0;
  virtual bool SupportCustomParams() const = 0;
  virtual void SendCustomEvent(const std::string& eventName) = 0;
  virtual void SendCustomEvent(const std::string& eventName, const CustomData& customData) = 0;
};

class EngineAnalyticsManager : public AnalyticsManager {
 public:
  explicit EngineAnalyticsManager(const std::filesystem::path& dataFolder);
  std::shared_ptr<Zorbel::Task::ZbTask<bool>> Init() override;
  bool SupportCustomParams() const override { return true; }
  void SendCustomEvent(const std::string& eventName) override;
  void SendCustomEvent(const std::string& eventName, const CustomData& customData) override;

 private:
  EventLogFile _file;
};

class AppAnalyticsManager : public AnalyticsManager {
 public:
  explicit AppAnalyticsManager(const std::filesystem::path& dataFolder);
  std::shared_ptr<Zorbel::Task::ZbTask<bool>> Init() override;
  bool SupportCustomParams() const override { return true; }
  void SendCustomEvent(const std::string& eventName) override;
  void SendCustomEvent(const std::string& eventName, const CustomData& customData) override;

 private:
  EventLogFile _file;
};

class AttributionAnalyticsManager : public AnalyticsManager {
 public:
  // The app secret is kept for the SDK configuration only; it is never logged nor written.
  AttributionAnalyticsManager(const std::filesystem::path& dataFolder, std::string appToken, bool sandbox,
                              int64_t secretId, int64_t info1, int64_t info2, int64_t info3, int64_t info4);
  std::shared_ptr<Zorbel::Task::ZbTask<bool>> Init() override;
  bool SupportCustomParams() const override { return false; }
  void SendCustomEvent(const std::string& eventName) override;
  void SendCustomEvent(const std::string& eventName, const CustomData& customData) override;
  bool Started() const { return _started; }

 private:
  EventLogFile _file;
  std::string _appToken;
  std::string _environment;
  int64_t _secretId;
  std::array<int64_t, 4> _secretInfo;
  bool _started = false;
};

// The text of one custom value as the services receive it.
std::string AnalyticsValueText(const std::any& value);

}  // namespace Zorbel::Analytics
