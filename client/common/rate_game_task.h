#pragma once
// The rating prompt as a task: unless the player has rated or declined already (the preference
// "PLAYER_RATED" is 1), it opens the common controller's rating prompt and waits, with the task's
// cancellation, until the prompt flow is over. It always finishes with true, also when nothing was
// shown. RateGameTaskFactory lets the content create one for the scene's common controller.
#include <memory>

#include "tasks/task_factory.h"
#include "tasks/zb_task.h"

class CommonC;

namespace Zorbel::Platform {
class Preferences;
}

class RateGameTask : public Zorbel::Task::ZbTask<bool> {
 public:
  static constexpr const char* PLAYER_RATED = "PLAYER_RATED";

  RateGameTask(CommonC& controller, Zorbel::Platform::Preferences& preferences)
      : _controller(controller), _preferences(preferences) {}

 protected:
  Zorbel::Task::ZbAsync<bool> Main() override;

 private:
  CommonC& _controller;
  Zorbel::Platform::Preferences& _preferences;
};

class RateGameTaskFactory : public Zorbel::Task::MonoTaskFactory {
 public:
  // Finds the scene's common controller; throws a ZbException when the scene has none.
  std::shared_ptr<Zorbel::Task::ZbTaskBase> CreateTask() override;
};
