#include "services/slot_analytics_manager.h"

#include <fmt/format.h>

#include "foundation/zb_exception.h"
#include "foundation/zb_log.h"
#include "platform/engine.h"

namespace Zorbel::Analytics {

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
  _backends = {std::make_shared<EngineAnalyticsManager>(folder), std::make_shared<AppAnalyticsManager>(folder),
               std::make_shared<AttributionAnalyticsManager>(folder, Attribution.appToken, Attribution.sandbox,
                                                             Attribution.secretId, Attribution.secretInfo[0],
                                                             Attribution.secretInfo[1], Attribution.secretInfo[2],
                                                             Attribution.secretInfo[3])};
  auto all = std::make_shared<Zorbel::Task::ParallelAndTask>();
  for (const auto& backend : _backends) all->AddTask(backend->Init());
  return all;
}

void SlotAnalyticsManager::SendCustomEvent(const std::string& eventName) {
  for (const auto& backend : _backends) {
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
  for (std::size_t i = 0; i < values.size(); ++i) data.emplace_back(fmt::format("value_{:02}", i + 1), values[i]);
  data.emplace_back(TITLE_ID_KEY, TitleId);
  std::string printed;
  for (const auto& [key, value] : data) printed += fmt::format("{}: {},", key, AnalyticsValueText(value));
  Zorbel::Base::ZbLog::Log(fmt::format("[Analytics] send event {} with value {}", eventName, printed));
  SendCustomEvent(eventName, data);
}

}  // namespace Zorbel::Analytics
