/*
 * Opens the rating prompt and suspends the task until the prompt is finished, or goes straight to
 * the result when the stored flag is set.
 */
#include "common/rate_game_task.h"

#include "common/common_c.h"
#include "foundation/zb_exception.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "tasks/event_awaiter.h"

Zorbel::Task::ZbAsync<bool> RateGameTask::Main() {
  // A preference not stored yet reads as 0, so the prompt opens.
  if (_preferences.GetInt(PLAYER_RATED, 0) < 1) {
    Zorbel::Task::CancelTokenPtr token = CancelToken();
    _controller.OpenRateGameEvent().Invoke();
    co_await Zorbel::Task::EventAwaiter<>(CommonC::RateGameFinishedEvent, token);
  }
  co_return true;
}

std::shared_ptr<Zorbel::Task::ZbTaskBase> RateGameTaskFactory::CreateTask() {
  auto* controller = scene().FindObjectOfType<CommonC>(true);
  if (controller == nullptr) throw Zorbel::Base::ZbException("RateGameTaskFactory: the scene has no CommonC");
  return controller->CreateRateGameTask();
}
