/*
 * Keeps scheduled notifications in a JSON file and shows the due ones while the game runs, by
 * logging them and raising `NotificationReceived`. `Send` and `Cancel` read the whole list, change
 * it and write it back, so the file is the only store. Once a second a per-frame item started by
 * `RegisterChannel` checks whether the file changed or its earliest entry is due. The Android
 * manager listens to the event and schedules repeating notifications again under the same id. The
 * second namespace runs a review request and then its launch as a frame routine, waiting for each
 * answer.
 */
#include "services/notification_manager.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <limits>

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
  // No file yet means nothing is scheduled, which is no error.
  if (!text) return list;
  // Parsing with exceptions off yields a discarded value on bad text. That is not an array, so
  // broken JSON and valid JSON of another shape take the same path below.
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_array()) {
    Zorbel::Platform::Debug::LogError("notifications.json is damaged; scheduled notifications are dropped");
    return list;
  }
  for (const auto& item : json) {
    // A missing field takes its default, while a field of the wrong type or an entry that is not
    // an object throws and costs only that entry. So {"id": 7} is kept with fire time 0 and is due
    // at once.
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

// Writes of the stored file by this service, in any engine (a watch that sees a change reads again; a
// file system's coarse time stamps could hide a quick second write).
std::atomic<uint64_t> g_writes{0};

void Write(Engine& engine, const std::vector<DesktopNotificationService::Scheduled>& list) {
  // Relaxed order is enough: only the count is compared, and no other data is handed over through
  // it.
  g_writes.fetch_add(1, std::memory_order_relaxed);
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

// Shows the notifications due at `nowMs` (each logged, removed and reported); answers the earliest fire
// time still scheduled (INT64_MAX: none).
int64_t ShowDueAndAnswerNext(Engine& engine, int64_t nowMs) {
  auto list = Read(engine);
  std::vector<DesktopNotificationService::Scheduled> due;
  int64_t next = std::numeric_limits<int64_t>::max();
  for (const auto& n : list) {
    // At 5000, entries for 4000 and 5000 are due and one for 9000 stays. With only the last one
    // stored, nothing is written and 9000 is returned.
    if (n.fireTimeMs <= nowMs)
      due.push_back(n);
    else
      next = std::min(next, n.fireTimeMs);
  }
  if (due.empty()) return next;
  std::erase_if(list, [&](const DesktopNotificationService::Scheduled& n) { return n.fireTimeMs <= nowMs; });
  // Must come before the listeners run. A listener may call `Send`, which reads and rewrites the
  // file; writing this list afterwards would wipe out what it scheduled.
  Write(engine, list);
  for (const auto& n : due) {
    Zorbel::Platform::Debug::Log(fmt::format("[notification {}] {}: {}", n.id, n.title, n.text));
    DesktopNotificationService::NotificationReceived.Invoke(n.id);
  }
  return std::numeric_limits<int64_t>::min();  // a shown one may have been scheduled again: look again
}

// What the once-a-second look at the stored file saw: the file is read again only when it changed
// (written by this service, or by hand) or when its earliest notification falls due, so the frame loop
// neither reads the disk nor allocates while nothing is due.
struct StoredFileWatch {
  std::string path;
  // Makes the first call report a change even when there is no file and every other field still
  // matches.
  bool looked = false;
  bool existed = false;
  struct stat last {};
  uint64_t writes = 0;
  // The lowest value means "look now", the same answer `ShowDueAndAnswerNext` gives after showing
  // something.
  int64_t nextDueMs = std::numeric_limits<int64_t>::min();

  // Whether the file was made, removed or written since the last call (true on the first).
  bool Changed() {
    struct stat now {};
    const bool exists = ::stat(path.c_str(), &now) == 0;
    const uint64_t written = g_writes.load(std::memory_order_relaxed);
    // The write counter catches this service's own writes. The inode, size and time stamps catch
    // changes from outside, including a file replaced by another of equal size.
    const bool changed =
        !looked || exists != existed || written != writes ||
        (exists && (now.st_ino != last.st_ino || now.st_size != last.st_size ||
                    now.st_mtim.tv_sec != last.st_mtim.tv_sec || now.st_mtim.tv_nsec != last.st_mtim.tv_nsec));
    // The record is refreshed on every call, whatever the answer, so one change is reported once.
    looked = true;
    existed = exists;
    last = now;
    writes = written;
    return changed;
  }
};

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
  auto watch = std::make_shared<StoredFileWatch>();
  watch->path = engine.files().PathOf(FILE_NAME).string();
  // Kept to recognise the engine this item belongs to. The comparison with the current engine
  // comes before any use of the pointer, and a mismatch ends the item.
  Engine* owner = &engine;
  engine.scheduler().AddPerFrameItem(Zorbel::Platform::FramePhase::Update, [owner, elapsed, watch] {
    if (Engine::Current() != owner) return false;
    *elapsed += owner->clock().unscaledDeltaTime();
    // The count restarts from 0 and drops the surplus, so looks are at least one second apart: two
    // frames of 0.6 give 1.2, one look and a fresh start. Unscaled time keeps this independent of
    // the game's time scale.
    if (*elapsed >= 1.0f) {
      *elapsed = 0.0f;
      const int64_t now = Zorbel::Base::ZbDateTime::EpochNow();
      // `Changed()` stands first so that it runs at every look and keeps its record current;
      // behind the due test it would be skipped whenever something is due.
      if (watch->Changed() || now >= watch->nextDueMs) {
        watch->nextDueMs = ShowDueAndAnswerNext(*owner, now);
        // The answer is dropped on purpose. A repeat scheduled by a listener is not lost by this,
        // since showing anything leaves `nextDueMs` at the lowest value and the next look reads
        // the file again.
        watch->Changed();  // what the look itself wrote is known now
      }
    }
    return true;
  });
  ZbLog::Log("notification channel " + channelId + " registered");
}

int DesktopNotificationService::Send(Scheduled notification) {
  Engine& engine = CurrentEngine();
  auto list = Read(engine);
  // A negative id asks for a new one: one above the highest stored id, but at least 1000. With 3
  // and 1004 stored it becomes 1005, with only 3 stored it becomes 1000. Shown entries no longer
  // count, so a number can come round again.
  if (notification.id < 0) {
    int next = 1000;
    for (const auto& n : list) next = std::max(next, n.id + 1);
    notification.id = next;
  }
  // An id is scheduled at most once: sending it again replaces the earlier entry and moves it to
  // the end of the list.
  std::erase_if(list, [&](const Scheduled& n) { return n.id == notification.id; });
  list.push_back(notification);
  Write(engine, list);
  return notification.id;
}

void DesktopNotificationService::Cancel(int id) {
  Engine& engine = CurrentEngine();
  auto list = Read(engine);
  // Written only when something was removed, so cancelling an unknown id leaves the file alone and
  // wakes no watch.
  if (std::erase_if(list, [&](const Scheduled& n) { return n.id == id; }) > 0) Write(engine, list);
}

std::vector<DesktopNotificationService::Scheduled> DesktopNotificationService::Pending() {
  return Read(CurrentEngine());
}

// The next fire time can be ignored here, because any write made by this call raises the counter
// and the watch then reads the file again.
void DesktopNotificationService::ShowDue(int64_t nowMs) { ShowDueAndAnswerNext(CurrentEngine(), nowMs); }

// The event is static and outlives this object, so the listener must be removed or a later
// notification would call into a destroyed manager. Object and method must be the same as those
// added in `Init`.
AndroidNotificationManager::~AndroidNotificationManager() {
  if (_subscribed) {
    DesktopNotificationService::NotificationReceived.RemoveListener(
        Zorbel::Base::ZbAction<int>(this, &AndroidNotificationManager::OnNotificationReceived));
  }
}

// The work happens when the task runs, not in this call, and the lambda keeps a plain `this`, so
// the manager must still exist then.
std::shared_ptr<Zorbel::Task::ZbTaskBase> AndroidNotificationManager::Init() {
  return std::make_shared<Zorbel::Task::ZbTask<bool>>(
      [this](Zorbel::Task::CancelTokenPtr) -> Zorbel::Task::ZbAsync<bool> {
        ZbLog::Log(fmt::format("channel id {}, channel name {}, channel description {}", CHANNEL_ID, CHANNEL_NAME,
                               CHANNEL_DESCRIPTION));
        _repeatingNotifications.clear();
        DesktopNotificationService::RegisterChannel(CHANNEL_ID);
        // A second `Init` must not add the listener again, or each notification would be handled
        // twice.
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
  // Callers must keep the returned id, not the one they passed: a negative one is replaced in
  // `Send`. Repeat data is stored under the returned id because that is what the event reports.
  const int id = DesktopNotificationService::Send(scheduled);
  if (data.Repeat && !_repeatingNotifications.contains(id)) _repeatingNotifications.emplace(id, data);
  ZbLog::Log(data.ToString());
  return id;
}

// Removing the stored entry also ends a repeat, since the next round is scheduled only when the
// current one is shown.
void AndroidNotificationManager::CancelNotification(int id) { DesktopNotificationService::Cancel(id); }

void AndroidNotificationManager::OnNotificationReceived(const int& id) {
  const auto repeating = _repeatingNotifications.find(id);
  if (repeating == _repeatingNotifications.end()) return;
  NotificationData next = repeating->second;
  // Counted from now and not from the planned time, so a late showing brings no burst of catch-up
  // notifications. With an interval of 60000 ms, one planned for 100000 but shown at 100700 is
  // next due at about 160700.
  next.FireTime = std::chrono::system_clock::now() + next.Interval;
  DesktopNotificationService::Send({id, CHANNEL_ID, next.Title, next.Text, next.CustomData, ToMs(next.FireTime)});
}

}  // namespace Zorbel::Notification

namespace Zorbel::InAppReview {

using Zorbel::Base::ZbLog;

namespace {
// Answers through the scheduler instead of calling `done` directly, so callers get their result
// asynchronously. The code is 0, which `OpenReviewWindow` takes as success; without a current
// engine `done` is not called.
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
  // The optional tells "no answer yet" from the valid answer 0. It is shared so that the callback
  // can still write to it if the routine has been dropped meanwhile.
  auto requestCode = std::make_shared<std::optional<int>>();
  DesktopReviewService::RequestReviewFlow([requestCode](int code) { *requestCode = code; });
  while (!requestCode->has_value()) co_await Zorbel::Platform::NextFrame{};
  // A failed request ends the routine here, and the launch is not attempted.
  if (**requestCode != 0) {
    ZbLog::Error(fmt::format("review manager request flow error {}", **requestCode));
    co_return;
  }
  ZbLog::Log(fmt::format("[RATE] request flow finished {}, start launch flow", **requestCode));
  auto launchCode = std::make_shared<std::optional<int>>();
  DesktopReviewService::LaunchReviewFlow([launchCode](int code) { *launchCode = code; });
  while (!launchCode->has_value()) co_await Zorbel::Platform::NextFrame{};
  ZbLog::Log(fmt::format("[RATE] launch review finished {}", **launchCode));
  // Nothing follows the launch, so a failure is only logged and the routine ends the same way in
  // both cases.
  if (**launchCode != 0) ZbLog::Error(fmt::format("review manager flow error {}", **launchCode));
}

}  // namespace Zorbel::InAppReview
