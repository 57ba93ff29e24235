#pragma once
// TimeOutTask<T>: runs a monitored task against a timer and yields the monitored task's result, or
// the default of T (with IsTimeOut set) when the timer ends first. Both take the time-out task's
// source at construction. Neither is cancelled: the one that lost goes on until it ends by itself.
#include <memory>
#include <vector>

#include "tasks/delay_task.h"
#include "tasks/zb_future.h"
#include "tasks/zb_task.h"

namespace Zorbel::Task {

template <class T>
class TimeOutTask : public ZbTask<T> {
 public:
  TimeOutTask(std::shared_ptr<ZbTask<T>> monitoredTask, float timeoutInSeconds,
              Platform::FramePhase timing = kMainUpdate)
      : _monitoredTask(std::move(monitoredTask)),
        _timeoutInSeconds(timeoutInSeconds),
        _timing(timing),
        _timer(MakeRecycled<TimerTask>(timeoutInSeconds, timing)) {
    _timer->SetCancelToken(this->CancelToken());
    _monitoredTask->SetCancelToken(this->CancelToken());
  }

  bool IsTimeOut() const { return _isTimeOut; }

 protected:
  ZbAsync<T> Main() override {
    _isTimeOut = false;
    std::vector<ZbFuture> both;
    both.push_back(ZbFuture::Start(_timer));
    both.push_back(ZbFuture::Start(_monitoredTask));
    co_await ZbFuture::WhenAny(std::move(both));
    if (_timer->Status() == ZbTaskStatus::SUCCESS) {
      _isTimeOut = true;
      co_return T{};
    }
    co_return _monitoredTask->GetResult();
  }

 private:
  std::shared_ptr<ZbTask<T>> _monitoredTask;
  float _timeoutInSeconds;
  Platform::FramePhase _timing;
  std::shared_ptr<TimerTask> _timer;
  bool _isTimeOut = false;
};

}  // namespace Zorbel::Task
