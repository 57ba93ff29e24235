/*
 * Turns game events into numbered values or bare tokens and hands them to the backends that accept
 * each form. Create builds the scene object, its public settings are then filled in, and Init
 * makes the backends from them and subscribes to the request and advert events. Until Init has run
 * the backend list is empty, so sends reach nobody. Building events can wait in batches: a sent
 * request opens a new batch, and a received one drains the oldest through the ordinary send path.
 */
#include "services/slot_analytics_manager.h"

#include <fmt/format.h>

#include "foundation/zb_exception.h"
#include "foundation/zb_log.h"
#include "foundation/zb_date_time.h"
#include "online/backend_connector.h"
#include "platform/engine.h"
#include "services/ads_button_pressed.h"

namespace Zorbel::Analytics {

const std::set<int> SlotAnalyticsManager::MILESTONE_LEVELS = {3, 5, 6, 7, 8, 9, 10, 15, 20, 25, 30, 40, 50, 55};
const std::set<std::string> SlotAnalyticsManager::MILESTONE_BUILDING_TYPES = {"2", "3", "4"};

namespace {
using Zorbel::Ads::AdsCoinButtonPressed;
using Zorbel::Ads::AdsMenuButtonPressed;
using Zorbel::Ads::AdsSpinButtonPressed;
using Zorbel::Online::BackendConnector;
}  // namespace

SlotAnalyticsManager::~SlotAnalyticsManager() {
  // The listeners carry this object's pointer and the events outlive it, so a hub that subscribed
  // must unsubscribe here; one that never ran Init has nothing to remove.
  if (_joined) LeaveEvents();
}

void SlotAnalyticsManager::JoinEvents() {
  BackendConnector::MergeRequestSent.AddListener({this, &SlotAnalyticsManager::OnMergeRequestSent});
  BackendConnector::MergeRequestReceived.AddListener({this, &SlotAnalyticsManager::OnMergeRequestReceived});
  AdsCoinButtonPressed::Event.AddListener({this, &SlotAnalyticsManager::OnAdsCoinButtonPressed});
  AdsSpinButtonPressed::Event.AddListener({this, &SlotAnalyticsManager::OnAdsSpinButtonPressed});
  AdsMenuButtonPressed::Event.AddListener({this, &SlotAnalyticsManager::OnAdsMenuButtonPressed});
}

void SlotAnalyticsManager::LeaveEvents() {
  BackendConnector::MergeRequestSent.RemoveListener({this, &SlotAnalyticsManager::OnMergeRequestSent});
  BackendConnector::MergeRequestReceived.RemoveListener({this, &SlotAnalyticsManager::OnMergeRequestReceived});
  AdsCoinButtonPressed::Event.RemoveListener({this, &SlotAnalyticsManager::OnAdsCoinButtonPressed});
  AdsSpinButtonPressed::Event.RemoveListener({this, &SlotAnalyticsManager::OnAdsSpinButtonPressed});
  AdsMenuButtonPressed::Event.RemoveListener({this, &SlotAnalyticsManager::OnAdsMenuButtonPressed});
}

SlotAnalyticsManager& SlotAnalyticsManager::Create() {
  auto* engine = Zorbel::Platform::Engine::Current();
  if (engine == nullptr || !engine->templates().Has(ANALYTICS_MANAGER)) {
    throw Zorbel::Base::ZbException(std::string("can not find ") + ANALYTICS_MANAGER + " inside the resource folder.");
  }
  auto& object = engine->scene().Instantiate(ANALYTICS_MANAGER);
  engine->scene().DontDestroyOnLoad(object);
  object.SetName(ANALYTICS_MANAGER);
  auto* hub = object.GetComponent<SlotAnalyticsManager>();
  if (hub == nullptr) {
    throw Zorbel::Base::ZbException(std::string("the template ") + ANALYTICS_MANAGER +
                                    " has no SlotAnalyticsManager component.");
  }
  return *hub;
}

std::shared_ptr<Zorbel::Task::ParallelAndTask> SlotAnalyticsManager::Init() {
  const auto& folder = engine().settings().dataFolder;
  // Attribution is read here, so it has to be filled in before the call; calling Init again
  // replaces the whole list.
  _backends = {std::make_shared<EngineAnalyticsManager>(folder), std::make_shared<AppAnalyticsManager>(folder),
               std::make_shared<AttributionAnalyticsManager>(
                   folder, Attribution.appToken, Attribution.sandbox, Attribution.secretId, Attribution.secretInfo[0],
                   Attribution.secretInfo[1], Attribution.secretInfo[2], Attribution.secretInfo[3])};
  // A second Init must not subscribe again, or one press or request could be handled twice.
  if (!_joined) {
    JoinEvents();
    _joined = true;
  }
  auto all = std::make_shared<Zorbel::Task::ParallelAndTask>();
  for (const auto& backend : _backends) all->AddTask(backend->Init());
  return all;
}

void SlotAnalyticsManager::SendCustomEvent(const std::string& eventName) {
  for (const auto& backend : _backends) {
    // Bare names go only to backends without custom parameters; the overload below takes exactly
    // the others, so one call never reaches both kinds.
    if (!backend->SupportCustomParams()) backend->SendCustomEvent(eventName);
  }
}

void SlotAnalyticsManager::SendCustomEvent(const std::string& eventName, const CustomData& customData) {
  for (const auto& backend : _backends) {
    if (backend->SupportCustomParams()) backend->SendCustomEvent(eventName, customData);
  }
}

void SlotAnalyticsManager::SendEventWithValue(const std::string& eventName, const std::vector<std::any>& values) {
  CustomData data;
  data.reserve(values.size() + 1);
  // Keys count from 1 with two digits: six values become value_01 to value_06, then the title id
  // follows as value_15. Keep to 14 values at most, since a fifteenth would produce the title id's
  // key a second time.
  for (std::size_t i = 0; i < values.size(); ++i) data.emplace_back(fmt::format("value_{:02}", i + 1), values[i]);
  data.emplace_back(TITLE_ID_KEY, TitleId);
  std::string printed;
  for (const auto& [key, value] : data) printed += fmt::format("{}: {},", key, AnalyticsValueText(value));
  Zorbel::Base::ZbLog::Log(fmt::format("[Analytics] send event {} with value {}", eventName, printed));
  SendCustomEvent(eventName, data);
}

std::vector<std::any> SlotAnalyticsManager::CreateEventValues() const {
  // Position decides the key, so level is value_02 and coins value_05, and anything extra has to
  // be appended after these. An unset field gives 0 or an empty string, so the later positions do
  // not shift.
  return {Zorbel::Base::ZbDateTime::EpochNow() / 1000, PlayerLevel ? PlayerLevel->Value() : 0,
          PlayerId ? PlayerId->Value() : std::string(), PlayerSpins ? PlayerSpins->Value() : 0,
          PlayerCoins ? PlayerCoins->Value() : std::string()};
}

void SlotAnalyticsManager::SendEventWithValue(EventEnum event, const std::vector<std::any>& values) {
  SendEventWithValue(EventName(event), values);
}

void SlotAnalyticsManager::SendMilestone(EventEnumWithoutParam milestone) {
  const auto index = static_cast<std::size_t>(milestone);
  // The enum's number is the index into the tokens, so their order must follow the enum. A
  // negative number would become a huge index and is caught here as well.
  if (index >= AttributionTokens.size()) {
    Zorbel::Base::ZbLog::Error("no attribution token for " + MilestoneName(milestone));
    return;
  }
  SendCustomEvent(AttributionTokens[index]);
}

void SlotAnalyticsManager::SendLevelUpMilestone(int level) {
  if (!MILESTONE_LEVELS.contains(level)) return;
  if (const auto milestone = MilestoneNamed(fmt::format("LEVEL_UP_{}", level))) SendMilestone(*milestone);
}

void SlotAnalyticsManager::SendBuildingTypeMilestone(const std::string& type) {
  if (!MILESTONE_BUILDING_TYPES.contains(type)) return;
  if (const auto milestone = MilestoneNamed("UNLOCK_BUILDING_TYPE_" + type)) SendMilestone(*milestone);
}

void SlotAnalyticsManager::SendOpenAds(const std::string& origin) {
  _lastAdsOrigin = origin;
  auto values = CreateEventValues();
  // Lands after the five common values, as value_06.
  values.emplace_back(origin);
  SendEventWithValue(EventEnum::OPEN_ADS, values);
}

void SlotAnalyticsManager::OnAdsCoinButtonPressed() { SendOpenAds(COIN_ADS_BUTTON); }
void SlotAnalyticsManager::OnAdsSpinButtonPressed() { SendOpenAds(SPIN_ADS_BUTTON); }
void SlotAnalyticsManager::OnAdsMenuButtonPressed() { SendOpenAds(MENU_OPEN_ADS); }

void SlotAnalyticsManager::QueueHeldEvent(EventEnum event, std::vector<std::any> values) {
  if (_heldBatches.empty()) _heldBatches.emplace_back();
  // Events join the newest batch. With A and B queued, a sent request opens a second batch; C then
  // goes there, and the next confirmation sends only A and B.
  _heldBatches.back().push_back({event, std::move(values)});
  Zorbel::Base::ZbLog::Log("Queued analytics : " + EventName(event));
}

void SlotAnalyticsManager::OnMergeRequestSent() { _heldBatches.emplace_back(); }

void SlotAnalyticsManager::OnMergeRequestReceived() {
  if (_heldBatches.empty()) return;
  // Confirmations are matched to batches purely by order, oldest first. The batch leaves the queue
  // before anything is sent, and its values go out as they were queued, not read afresh.
  std::deque<EventRequest> oldest = std::move(_heldBatches.front());
  _heldBatches.pop_front();
  Zorbel::Base::ZbLog::Log(fmt::format("Sending analytics : {} queued", oldest.size()));
  for (const auto& request : oldest) SendEventWithValue(request.AnalyticsEvent, request.Builder);
}

}  // namespace Zorbel::Analytics
