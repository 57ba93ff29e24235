#include "tasks/thread_awaiter.h"

#include <utility>

#include "platform/engine.h"

namespace Zorbel::Task {

namespace {

// The scheduler of the engine whose worker runs this thread's current job (null on other threads).
thread_local Platform::Scheduler* homeScheduler = nullptr;

class HomeScope {
 public:
  explicit HomeScope(Platform::Scheduler& scheduler) : _previous(homeScheduler) { homeScheduler = &scheduler; }
  ~HomeScope() { homeScheduler = _previous; }
  HomeScope(const HomeScope&) = delete;
  HomeScope& operator=(const HomeScope&) = delete;

 private:
  Platform::Scheduler* _previous;
};

}  // namespace

ThreadAwaiter::SwitchToThreadPoolAwaiter::SwitchToThreadPoolAwaiter()
    : _engine(&detail::RunningEngine("switching to a worker thread")) {}

void ThreadAwaiter::SwitchToThreadPoolAwaiter::OnCompleted(Continuation continuation) {
  Platform::Scheduler& scheduler = _engine->scheduler();
  _engine->workers().Run([&scheduler, continuation = std::move(continuation)] {
    HomeScope home(scheduler);
    continuation();
  });
}

void ThreadAwaiter::SwitchToMainThreadAwaitor::OnCompleted(Continuation continuation) {
  // On a worker the way back is the scheduler carried there; on the main thread, the running engine's.
  Platform::Scheduler& scheduler =
      homeScheduler ? *homeScheduler : detail::RunningEngine("switching to the main thread").scheduler();
  scheduler.Post(_timing, std::move(continuation));
}

}  // namespace Zorbel::Task
