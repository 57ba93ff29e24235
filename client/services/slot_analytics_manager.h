#pragma once
// The analytics hub: one scene object "AnalyticsManager" (built from the content template of that
// name, kept across scene loads) that reports the game's events to the three analytics backends.
// Events with values go to the backends that take custom parameters, milestone tokens to the
// attribution backend.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "services/analytics_manager.h"
#include "tasks/parallel_and_task.h"

namespace Zorbel::Analytics {

// The attribution SDK's deployment settings.
struct AttributionSettings {
  std::string appToken;
  bool sandbox = false;
  int64_t secretId = 0;
  std::array<int64_t, 4> secretInfo{};
};

class SlotAnalyticsManager : public Zorbel::Platform::Component {
 public:
  static constexpr const char* ANALYTICS_MANAGER = "AnalyticsManager";
  static constexpr const char* TITLE_ID_KEY = "value_15";

  // Builds the hub from the content template "AnalyticsManager" on the current engine, keeps it
  // across scene loads and answers its component. Throws ZbException when the template or the
  // component is missing.
  static SlotAnalyticsManager& Create();

  // Set before Init: the attribution backend's configuration and the backend title id.
  AttributionSettings Attribution;
  std::string TitleId;

  // Creates the backends (engine, app, attribution) and returns one task that runs their
  // initialisations side by side.
  std::shared_ptr<Zorbel::Task::ParallelAndTask> Init();

  void SendCustomEvent(const std::string& eventName);
  void SendCustomEvent(const std::string& eventName, const CustomData& customData);
  // Sends `values` as "value_01", "value_02", ... plus the title id under "value_15".
  void SendEventWithValue(const std::string& eventName, const std::vector<std::any>& values);

  const std::vector<std::shared_ptr<AnalyticsManager>>& Backends() const { return _backends; }

 private:
  std::vector<std::shared_ptr<AnalyticsManager>> _backends;
};

}  // namespace Zorbel::Analytics
