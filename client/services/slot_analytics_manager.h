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

#include <deque>
#include <set>

#include "data/data_field.h"
#include "foundation/zb_event.h"
#include "platform/component.h"
#include "services/analytics_events.h"
#include "services/analytics_manager.h"
#include "tasks/parallel_and_task.h"

namespace Zorbel::Analytics {

// A held-back event: sent once the combined building request that carried it is confirmed.
struct EventRequest {
  EventEnum AnalyticsEvent;
  std::vector<std::any> Builder;
};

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

  static constexpr const char* INSUFFICIENT_COIN = "insufficient_coin";
  static constexpr const char* INSUFFICIENT_SPIN = "insufficient_spin";
  static constexpr const char* MENU_OPEN_ADS = "menu_open_ads";
  static constexpr const char* COIN_ADS_BUTTON = "coin_ads_button";
  static constexpr const char* SPIN_ADS_BUTTON = "spin_ads_button";
  static constexpr const char* COIN = "coin";
  static constexpr const char* SPIN = "spin";
  static const std::set<int> MILESTONE_LEVELS;
  static const std::set<std::string> MILESTONE_BUILDING_TYPES;

  ~SlotAnalyticsManager() override;

  // Set before Init: the attribution configuration and its 28 milestone tokens, the backend title
  // id, and the player data fields every event carries (the same assets as the models').
  AttributionSettings Attribution;
  std::vector<std::string> AttributionTokens;
  std::string TitleId;
  Zorbel::Data::DataFieldInt* PlayerLevel = nullptr;
  Zorbel::Data::DataFieldString* PlayerId = nullptr;
  Zorbel::Data::DataFieldInt* PlayerSpins = nullptr;
  Zorbel::Data::DataFieldString* PlayerCoins = nullptr;

  // Creates the backends (engine, app, attribution), joins the combined building request's events and
  // the advert buttons' presses, and returns one task that runs the backends' initialisations side by side.
  std::shared_ptr<Zorbel::Task::ParallelAndTask> Init();

  // The common five values: now in whole seconds since 1970, level, player id, spins, coins.
  std::vector<std::any> CreateEventValues() const;
  void SendEventWithValue(EventEnum event, const std::vector<std::any>& values);
  // Sends the milestone's token to the attribution backend (nothing without a token for it).
  void SendMilestone(EventEnumWithoutParam milestone);
  // The level-up and new-building-type milestones, when the level or type is one of them.
  void SendLevelUpMilestone(int level);
  void SendBuildingTypeMilestone(const std::string& type);
  // An advert opened from `origin` (one of the advert origins above): remembered as the last advert
  // origin, which the advert's completion reports, then sent as OPEN_ADS.
  void SendOpenAds(const std::string& origin);
  const std::string& LastAdsOrigin() const { return _lastAdsOrigin; }
  // Holds a building event back until the combined request carrying it is confirmed.
  void QueueHeldEvent(EventEnum event, std::vector<std::any> values);
  std::size_t HeldBatchCount() const { return _heldBatches.size(); }

  void SendCustomEvent(const std::string& eventName);
  void SendCustomEvent(const std::string& eventName, const CustomData& customData);
  // Sends `values` as "value_01", "value_02", ... plus the title id under "value_15".
  void SendEventWithValue(const std::string& eventName, const std::vector<std::any>& values);

  const std::vector<std::shared_ptr<AnalyticsManager>>& Backends() const { return _backends; }

 private:
  void OnMergeRequestSent();
  void OnMergeRequestReceived();
  void OnAdsCoinButtonPressed();
  void OnAdsSpinButtonPressed();
  void OnAdsMenuButtonPressed();
  void JoinEvents();
  void LeaveEvents();

  std::vector<std::shared_ptr<AnalyticsManager>> _backends;
  std::string _lastAdsOrigin;
  std::deque<std::deque<EventRequest>> _heldBatches;
  bool _joined = false;
};

}  // namespace Zorbel::Analytics
