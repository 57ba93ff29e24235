#include "tasks/thread_awaiter.h"

#include <thread>
#include <utility>

#include "platform/engine.h"

namespace Zorbel::Task {

void ThreadAwaiter::SwitchToThreadPoolAwaiter::OnCompleted(Continuation continuation) {
  std::thread(std::move(continuation)).detach();
}

void ThreadAwaiter::SwitchToMainThreadAwaitor::OnCompleted(Continuation continuation) {
  detail::RunningEngine("switching to the main thread").scheduler().Post(_timing, std::move(continuation));
}

}  // namespace Zorbel::Task
