// Tasks, frames, events and futures in recycled memory: what is handed out again must come back clean,
// and nothing that still refers to a finished wait or a let-go future may reach what took its place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/tasks/task_test_support.h"

namespace tasks_test {
namespace {

using ::testing::ElementsAre;
using Zorbel::Base::ZbAction;
using Zorbel::Base::ZbEvent;

using Recycling = TaskTest;

template <class Body>
std::shared_ptr<ZbTask<int>> MakeRecycledTask(Body body) {
  return MakeRecycled<ZbTask<int>>(AsyncFunc<int>(std::move(body)));
}

TEST_F(Recycling, ARecycledTaskKeepsItselfAliveWhileItWaitsAndCanBeRunAgain) {
  int runs = 0;
  std::weak_ptr<ZbTask<int>> watched;
  {
    auto task = MakeRecycledTask([&](CancelTokenPtr token) -> ZbAsync<int> {
      co_await FrameUpdate::Delay(0.1f, token);
      co_return ++runs;
    });
    watched = task;
    TaskExtensions::Start(task);
  }
  EXPECT_FALSE(watched.expired()) << "a started task holds itself until its run ends";
  Frames(3);
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(runs, 1);

  auto again = MakeRecycledTask([&](CancelTokenPtr) -> ZbAsync<int> { co_return ++runs; });
  TaskExtensions::Start(again);
  again->UseOwnCancelToken();
  TaskExtensions::Start(again);
  EXPECT_EQ(again->GetResult(), 3);
  EXPECT_EQ(again->Status(), ZbTaskStatus::SUCCESS);
}

TEST_F(Recycling, ATasksEventsComeBackEmptyForTheNextTask) {
  auto first = MakeRecycledTask([](CancelTokenPtr) -> ZbAsync<int> { co_return 1; });
  Watch(*first, "first");
  TaskExtensions::Start(first);

  auto second = MakeRecycledTask([](CancelTokenPtr) -> ZbAsync<int> { co_return 2; });
  EXPECT_EQ(second->OnTaskStart().ListenerCount(), 0);
  EXPECT_EQ(second->OnTaskFinished().ListenerCount(), 0);
  Watch(*second, "second");
  TaskExtensions::Start(second);
  EXPECT_THAT(journal, ElementsAre("first start", "first finished SUCCESS", "second start", "second finished SUCCESS"));
}

// A finish listener that raises leaves its event inside an invocation that never ended; handing that
// event to another task would call the broken listener again and hold back the new one.
TEST_F(Recycling, AnEventWhoseListenerRaisedIsNotHandedOn) {
  int broken = 0;
  auto first = MakeRecycledTask([](CancelTokenPtr) -> ZbAsync<int> { co_return 1; });
  first->OnTaskFinished().AddListener(ZbAction<ZbTaskBase&>::FromCallable([&](ZbTaskBase&) {
    ++broken;
    throw std::runtime_error("listener broke");
  }));
  TaskExtensions::Start(first);

  for (int i = 0; i < 3; ++i) {
    auto next = MakeRecycledTask([](CancelTokenPtr) -> ZbAsync<int> { co_return 2; });
    Watch(*next, "next");
    TaskExtensions::Start(next);
  }
  EXPECT_EQ(broken, 1);
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(journal.size(), 6u);
}

// The first wait ends inside the invocation and its frames go back; the wait started from a later
// listener of the same invocation takes that memory. The nested invocation still reaches the first
// wait's listener (its removal waits for the invocation's end): it must call nobody.
TEST_F(Recycling, AWaitEndedInsideAnInvocationDoesNotReachTheWaitThatTookItsMemory) {
  ZbEvent<int> event;
  std::vector<std::string> got;
  auto waitOnce = [&](const std::string& label) {
    return MakeRecycledTask([&got, &event, label](CancelTokenPtr token) -> ZbAsync<int> {
      const int value = co_await EventAwaiter<int>(event, token);
      got.push_back(label + " " + std::to_string(value));
      co_return value;
    });
  };
  TaskExtensions::Start(waitOnce("first"));
  auto startSecond = ZbAction<int>::FromCallable([&](int value) {
    if (value != 1) return;
    TaskExtensions::Start(waitOnce("second"));
    event.Invoke(2);
  });
  event.AddListener(startSecond);
  event.Invoke(1);
  event.Invoke(3);
  EXPECT_THAT(got, ElementsAre("first 1", "second 3"));
}

TEST_F(Recycling, AFutureLetGoOfBeforeItsTaskEndsIsStillFilledSafely) {
  auto slow = MakeRecycled<DelayTask>(0.1f);
  { ZbFuture dropped = TaskExtensions::ToFuture(slow); }
  auto other = MakeRecycled<DelayTask>(0.0f);
  ZbFuture kept = TaskExtensions::ToFuture(other);
  EXPECT_TRUE(kept.IsDone());
  Frames(3);
  EXPECT_EQ(slow->Status(), ZbTaskStatus::SUCCESS);

  auto running = MakeRecycled<DelayTask>(1.0f);
  TaskExtensions::Start(running);
  EXPECT_THROW(TaskExtensions::ToFuture(running), ZbException) << "a failed start leaves no future waiting";
}

}  // namespace
}  // namespace tasks_test
