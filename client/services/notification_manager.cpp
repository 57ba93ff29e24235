#include "services/notification_manager.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "foundation/zb_log.h"
#include "platform/engine.h"
#include "platform/engine_log.h"

namespace Zorbel::Notification {

using Zorbel::Base::ZbLog;
using Zorbel::Platform::Engine;

namespace {

int64_t ToMs(Zorbel::Base::DateTime time) { return Zorbel::Base::ZbDateTime::GetEpochTime(time); }

std::vector<DesktopNotificationService::Scheduled> Read(Engine& engine) {
  std::vector<DesktopNotificationService::Scheduled> list;
  const auto text = engine.files().ReadAllText(DesktopNotificationService::FILE_NAME);
  if (!text) return list;
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_array()) {
    Zorbel::Platform::Debug::LogError("notifications.json is damaged; scheduled notifications are dropped");
    return list;
  }
  for (const auto& item : json) {
    try {
      list.push_back({item.value("id", 0), item.value("channel", ""), item.value("title", ""), item.value("text", ""),
                      item.value("intentData", ""), item.value("fireTime", int64_t{0})});
    } catch (const nlohmann::json::exception&) {
      Zorbel::Platform::Debug::LogError("notifications.json holds an unreadable entry " + item.dump() +
                                        "; it is dropped");
    }
  }
  return list;
}

void Write(Engine& engine, const std::vector<DesktopNotificationService::Scheduled>& list) {
  nlohmann::json json = nlohmann::json::array();
  for (const auto& n : list) {
    json.push_back({{"id", n.id},
                    {"channel", n.channel},
                    {"title", n.title},
                    {"text", n.text},
                    {"intentData", n.intentData},
                    {"fireTime", n.fireTimeMs}});
  }
  engine.files().WriteAllText(DesktopNotificationService::FILE_NAME, json.dump(1));
}

Engine& CurrentEngine() {
  auto* engine = Engine::Current();
  if (engine == nullptr) throw Zorbel::Base::ZbException("the notification service needs a running engine");
  return *engine;
}

}  // namespace

Zorbel::Base::ZbEvent<int> DesktopNotificationService::NotificationReceived;

std::string NotificationData::ToString() const {
  return fmt::format(
      "title {}, text {}, subtitle {}, large icon {}, small icon {}, custom data {}, repeat {}, "
      "fire time {}, interval {}",
      Title, Text, SubTitle, LargeIcon, SmallIcon, CustomData, Repeat ? "True" : "False", ToMs(FireTime),
      Interval.count());
}

void DesktopNotificationService::RegisterChannel(const std::string& channelId) {
  Engine& engine = CurrentEngine();
  // Due notifications are looked for once a second while the game runs.
  auto elapsed = std::make_shared<float>(0.0f);
  Engine* owner = &engine;
  engine.scheduler().AddPerFrameItem(Zorbel::Platform::FramePhase::Update, [owner, elapsed] {
    if (Engine::Current() != owner) return false;
    *elapsed += owner->clock().unscaledDeltaTime();
    if (*elapsed >= 1.0f) {
      *elapsed = 0.0f;
      ShowDue(Zorbel::Base::ZbDateTime::EpochNow());
    }
    return true;
  });
  ZbLog::Log("notification channel " + channelId + " registered");
}

int DesktopNotificationService::Send(Scheduled notification) {
  Engine& engine = CurrentEngine();
  auto list = Read(engine);
  if (notification.id < 0) {
    int next = 1000;
    for (const auto& n : list) next = std::max(next, n.id + 1);
    notification.id = next;
  }
  std::erase_if(list, [&](const Scheduled& n) { return n.id == notification.id; });
  list.push_back(notification);
  Write(engine, list);
  return notification.id;
}

void DesktopNotificationService::Cancel(int id) {
  Engine& engine = CurrentEngine();
  auto list = Read(engine);
  if (std::erase_if(list, [&](const Scheduled& n) { return n.id == id; }) > 0) Write(engine, list);
}

std::vector<DesktopNotificationService::Scheduled> DesktopNotificationService::Pending() {
  return Read(CurrentEngine());
}

void DesktopNotificationService::ShowDue(int64_t nowMs) {
  Engine& engine = CurrentEngine();
  auto list = Read(engine);
  std::vector<Scheduled> due;
  for (const auto& n : list) {
    if (n.fireTimeMs <= nowMs) due.push_back(n);
  }
  if (due.empty()) return;
  std::erase_if(list, [&](const Scheduled& n) { return n.fireTimeMs <= nowMs; });
  Write(engine, list);
  for (const auto& n : due) {
    Zorbel::Platform::Debug::Log(fmt::format("[notification {}] {}: {}", n.id, n.title, n.text));
    NotificationReceived.Invoke(n.id);
  }
}

AndroidNotificationManager::~AndroidNotificationManager() {
  if (_subscribed) {
    DesktopNotificationService::NotificationReceived.RemoveListener(
        Zorbel::Base::ZbAction<int>(this, &AndroidNotificationManager::OnNotificationReceived));
  }
}

std::shared_ptr<Zorbel::Task::ZbTaskBase> AndroidNotificationManager::Init() {
  return std::make_shared<Zorbel::Task::ZbTask<bool>>(
      [this](Zorbel::Task::CancelTokenPtr) -> Zorbel::Task::ZbAsync<bool> {
        ZbLog::Log(fmt::format("channel id {}, channel name {}, channel description {}", CHANNEL_ID, CHANNEL_NAME,
                               CHANNEL_DESCRIPTION));
        _repeatingNotifications.clear();
        DesktopNotificationService::RegisterChannel(CHANNEL_ID);
        if (!_subscribed) {
          DesktopNotificationService::NotificationReceived.AddListener(
              Zorbel::Base::ZbAction<int>(this, &AndroidNotificationManager::OnNotificationReceived));
          _subscribed = true;
        }
        co_return true;
      });
}

std::shared_ptr<Zorbel::Task::ZbTaskBase> AndroidNotificationManager::RequestPermission() {
  return Zorbel::Task::ZbTask<bool>::Empty();
}

int AndroidNotificationManager::SendNotification(const NotificationData& data, int notificationId) {
  DesktopNotificationService::Scheduled scheduled{notificationId, CHANNEL_ID,      data.Title,
                                                  data.Text,      data.CustomData, ToMs(data.FireTime)};
  const int id = DesktopNotificationService::Send(scheduled);
  if (data.Repeat && !_repeatingNotifications.contains(id)) _repeatingNotifications.emplace(id, data);
  ZbLog::Log(data.ToString());
  return id;
}

void AndroidNotificationManager::CancelNotification(int id) { DesktopNotificationService::Cancel(id); }

void AndroidNotificationManager::OnNotificationReceived(const int& id) {
  const auto repeating = _repeatingNotifications.find(id);
  if (repeating == _repeatingNotifications.end()) return;
  NotificationData next = repeating->second;
  next.FireTime = std::chrono::system_clock::now() + next.Interval;
  DesktopNotificationService::Send({id, CHANNEL_ID, next.Title, next.Text, next.CustomData, ToMs(next.FireTime)});
}

}  // namespace Zorbel::Notification

namespace Zorbel::InAppReview {

using Zorbel::Base::ZbLog;

namespace {
void NextFrame(std::function<void(int)> done) {
  auto* engine = Zorbel::Platform::Engine::Current();
  if (engine == nullptr) return;
  engine->scheduler().AddContinuation(Zorbel::Platform::FramePhase::Update, [done = std::move(done)] { done(0); });
}
}  // namespace

void DesktopReviewService::RequestReviewFlow(std::function<void(int)> done) { NextFrame(std::move(done)); }

void DesktopReviewService::LaunchReviewFlow(std::function<void(int)> done) { NextFrame(std::move(done)); }

Zorbel::Platform::FrameRoutine AndroidInAppReviewManager::OpenReviewWindow() {
  ZbLog::Log("[RATE] start request flow");
  auto requestCode = std::make_shared<std::optional<int>>();
  DesktopReviewService::RequestReviewFlow([requestCode](int code) { *requestCode = code; });
  while (!requestCode->has_value()) co_await Zorbel::Platform::NextFrame{};
  if (**requestCode != 0) {
    ZbLog::Error(fmt::format("review manager request flow error {}", **requestCode));
    co_return;
  }
  ZbLog::Log(fmt::format("[RATE] request flow finished {}, start launch flow", **requestCode));
  auto launchCode = std::make_shared<std::optional<int>>();
  DesktopReviewService::LaunchReviewFlow([launchCode](int code) { *launchCode = code; });
  while (!launchCode->has_value()) co_await Zorbel::Platform::NextFrame{};
  ZbLog::Log(fmt::format("[RATE] launch review finished {}", **launchCode));
  if (**launchCode != 0) ZbLog::Error(fmt::format("review manager flow error {}", **launchCode));
}

}  // namespace Zorbel::InAppReview
