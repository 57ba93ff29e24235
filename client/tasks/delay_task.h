#pragma once
// DelayTask: waits `durationInSeconds` of scaled game time in the main update phase, then yields true.
// TimerTask: the same on a chosen frame-loop phase.
// A duration of exactly 0 completes at once. A cancel request resumes the wait at its next step
// without an error: the task ends CANCEL when its own Cancel was called and SUCCESS when the request
// came through a source shared from a parent.
#include "tasks/frame_update.h"
#include "tasks/zb_task.h"

namespace Zorbel::Task {

class DelayTask : public ZbTask<bool> {
 public:
  explicit DelayTask(float durationInSeconds) : _durationInSeconds(durationInSeconds) {}
  float DurationInSeconds() const { return _durationInSeconds; }

 protected:
  ZbAsync<bool> Main() override {
    co_await FrameUpdate::Delay(_durationInSeconds, CancelToken(), kMainUpdate);
    co_return true;
  }

 private:
  float _durationInSeconds;
};

class TimerTask : public ZbTask<bool> {
 public:
  TimerTask(float durationInSecouds, Platform::FramePhase timing)
      : _durationInSeconds(durationInSecouds), _timing(timing) {}

 protected:
  ZbAsync<bool> Main() override {
    co_await FrameUpdate::Delay(_durationInSeconds, CancelToken(), _timing);
    co_return true;
  }

 private:
  float _durationInSeconds;
  Platform::FramePhase _timing;
};

}  // namespace Zorbel::Task
