// Serial and parallel groups, delays, timers, time-outs and event tasks, stepped by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/tasks/task_test_support.h"

namespace tasks_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr float kEighth = 0.125f;  // a frame length that adds up exactly

class Containers : public TaskTest {
 protected:
  // Notes "<label> start@<frame>" and "<label> <STATUS>@<frame>".
  void WatchFrames(ZbTaskBase& task, const std::string& label) {
    task.OnTaskStart().AddListener(Zorbel::Base::ZbAction<ZbTaskBase&>::FromCallable(
        [this, label](ZbTaskBase&) { Note(label + " start@" + std::to_string(FrameCount())); }));
    task.OnTaskFinished().AddListener(Zorbel::Base::ZbAction<ZbTaskBase&>::FromCallable([this, label](ZbTaskBase& t) {
      Note(label + " " + ToString(t.Status()) + "@" + std::to_string(FrameCount()));
    }));
  }

  static std::shared_ptr<ZbTask<int>> Failing(const std::string& message) {
    return MakeTask<int>([message](CancelTokenPtr) -> ZbAsync<int> {
      co_await FrameUpdate::NextUpdate();
      throw ZbException(message);
    });
  }
};

TEST_F(Containers, SerialTaskRunsChildrenOneAfterAnother) {
  auto serial = std::make_shared<SerialTask>();
  for (const char* label : {"a", "b", "c"}) {
    auto delay = std::make_shared<DelayTask>(0.5f);
    WatchFrames(*delay, label);
    serial->AddTask(delay);
  }
  TaskExtensions::Start(serial);
  Frames(20, kEighth);

  // 0.5 s at 1/8 s frames: each delay resumes at its fifth step, from the frame after it started.
  EXPECT_THAT(journal,
              ElementsAre("a start@0", "a SUCCESS@5", "b start@5", "b SUCCESS@10", "c start@10", "c SUCCESS@15"));
  EXPECT_EQ(serial->Status(), ZbTaskStatus::SUCCESS);
  EXPECT_TRUE(serial->GetResult());
}

TEST_F(Containers, SerialTaskStopsAtAChildsErrorButNotAtAChildsCancel) {
  auto serial = std::make_shared<SerialTask>();
  auto cancelled = std::make_shared<DelayTask>(10.0f);
  auto failing = Failing("second failed");
  auto never = std::make_shared<DelayTask>(0.0f);
  WatchFrames(*never, "third");
  serial->AddTask(cancelled);
  serial->AddTask(failing);
  serial->AddTask(never);
  // The first child is cancelled on its own (with a source of its own, so the group's stays clear).
  cancelled->UseOwnCancelToken();
  TaskExtensions::Start(serial);
  cancelled->Cancel();
  Frames(3);

  EXPECT_EQ(cancelled->Status(), ZbTaskStatus::CANCEL);
  EXPECT_EQ(failing->Status(), ZbTaskStatus::ERROR);
  EXPECT_TRUE(journal.empty());  // the third never started
  EXPECT_EQ(serial->Status(), ZbTaskStatus::ERROR);
  EXPECT_EQ(serial->Error()->Message(), "second failed");
}

TEST_F(Containers, SerialTaskCancelledBetweenChildrenYieldsFalse) {
  auto serial = std::make_shared<SerialTask>();
  auto first = std::make_shared<DelayTask>(0.125f);
  auto second = std::make_shared<DelayTask>(0.125f);
  WatchFrames(*second, "second");
  serial->AddTask(first);
  serial->AddTask(second);
  // Replaced after the children took the first source: cancelling it reaches only the group.
  serial->UseOwnCancelToken();
  TaskExtensions::Start(serial);
  serial->Cancel();
  Frames(4, kEighth);

  EXPECT_EQ(first->Status(), ZbTaskStatus::SUCCESS);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(serial->Status(), ZbTaskStatus::CANCEL);
  EXPECT_FALSE(serial->GetResult());
}

TEST_F(Containers, ParallelAndTaskWaitsForAllAndReportsTheFirstErrorInListOrder) {
  auto empty = std::make_shared<ParallelAndTask>();
  TaskExtensions::Start(empty);
  EXPECT_EQ(empty->Status(), ZbTaskStatus::SUCCESS);
  EXPECT_TRUE(empty->GetResult());

  auto group = std::make_shared<ParallelAndTask>();
  auto slow = std::make_shared<DelayTask>(0.5f);
  auto late = Failing("late failure");
  auto early = Failing("early failure");
  WatchFrames(*slow, "slow");
  WatchFrames(*late, "late");
  WatchFrames(*early, "early");
  group->AddTask(slow);
  group->AddTask(late);
  group->AddTask(early);
  WatchFrames(*group, "group");
  TaskExtensions::Start(group);
  Frames(8, kEighth);

  EXPECT_THAT(journal, ElementsAre("group start@0", "slow start@0", "late start@0", "early start@0", "late ERROR@1",
                                   "early ERROR@1", "slow SUCCESS@5", "group ERROR@5"));
  EXPECT_EQ(group->Error()->Message(), "late failure");
}

TEST_F(Containers, ParallelOrTaskEndsWithTheFirstAfterTheOthersHaveStopped) {
  auto group = std::make_shared<ParallelOrTask>();
  auto quick = MakeTask<int>([](CancelTokenPtr token) -> ZbAsync<int> {
    co_await FrameUpdate::Delay(1.0f, token);
    co_return 11;
  });
  auto slow = std::make_shared<DelayTask>(3.0f);
  WatchFrames(*quick, "quick");
  WatchFrames(*slow, "slow");
  group->AddTask(quick);
  group->AddTask(slow);
  WatchFrames(*group, "group");
  TaskExtensions::Start(group);
  Frames(12, kEighth);

  // 1 s is the 9th step; the slow delay, stepped after the quick one, notices its cancel in the same
  // frame, and the group ends only after it has stopped.
  EXPECT_THAT(journal, ElementsAre("group start@0", "quick start@0", "slow start@0", "quick SUCCESS@9",
                                   "slow CANCELLING@9", "group SUCCESS@9"));
  EXPECT_EQ(slow->Status(), ZbTaskStatus::CANCEL);
  EXPECT_EQ(std::any_cast<int>(group->GetResult()), 11);
}

TEST_F(Containers, ParallelOrTaskCancelReachesEveryChildAlsoThroughAParentsSource) {
  for (bool throughParent : {false, true}) {
    SCOPED_TRACE(throughParent ? "parent source" : "own cancel");
    auto group = std::make_shared<ParallelOrTask>();
    auto a = std::make_shared<DelayTask>(10.0f);
    Zorbel::Base::ZbEvent<> never;
    auto b = std::make_shared<EventTask<>>(never);  // stops at once, inside the cancel request
    group->AddTask(a);
    group->AddTask(b);
    EXPECT_NE(a->CancelToken(), group->CancelToken());  // children keep their own sources
    auto parentSource = std::make_shared<CancelTokenSource>();
    if (throughParent) group->SetCancelToken(parentSource);
    TaskExtensions::Start(group);
    if (throughParent) {
      parentSource->Cancel();
    } else {
      group->Cancel();
    }
    Frames(2);
    EXPECT_EQ(a->Status(), ZbTaskStatus::CANCEL);
    EXPECT_EQ(b->Status(), ZbTaskStatus::CANCEL);
    EXPECT_EQ(group->Status(), ZbTaskStatus::CANCEL);
  }
}

TEST_F(Containers, ParallelOrTaskWithoutChildrenFailsClearly) {
  auto group = std::make_shared<ParallelOrTask>();
  TaskExtensions::Start(group);
  EXPECT_EQ(group->Status(), ZbTaskStatus::ERROR);
  EXPECT_THAT(group->Error()->Message(), HasSubstr("no child task"));
}

TEST_F(Containers, ContainerProgressIsTheWeightedMeanAndChildEventsAreRaised) {
  struct Steps : ZbTask<bool> {
    explicit Steps(float first) : firstReport(first) {}
    float firstReport;
    ZbAsync<bool> Main() override {
      OnProgressChange(firstReport);
      co_await FrameUpdate::NextUpdate();
      OnProgressChange(1.0f);
      co_return true;
    }
  };
  auto inner = std::make_shared<ParallelAndTask>();
  auto light = std::make_shared<Steps>(0.5f);
  inner->AddTask(light);
  auto outer = std::make_shared<ParallelAndTask>();
  auto heavy = std::make_shared<Steps>(0.0f);
  heavy->Weight = 3;
  outer->AddTask(inner);
  outer->AddTask(heavy);
  std::vector<std::string> reports;
  outer->OnProgressChanged().AddListener(
      Zorbel::Base::ZbAction<ZbTaskBase&, float>::FromCallable([&](ZbTaskBase& t, float reported) {
        reports.push_back(std::to_string(t.Progress()).substr(0, 5) + "/" + std::to_string(reported).substr(0, 4));
      }));
  outer->OnChildFinished().AddListener(
      Zorbel::Base::ZbAction<ZbTaskBase&>::FromCallable([&](ZbTaskBase& child) { Note(child.Name); }));
  inner->Name = "inner";
  heavy->Name = "heavy";
  TaskExtensions::Start(outer);
  Frame();

  // Nested containers chain: the inner group passes on its child's report; the outer one weighs
  // inner (weight 1) and heavy (weight 3).
  EXPECT_THAT(reports, ElementsAre("0.125/0.50", "0.125/0.00", "0.250/1.00", "1.000/1.00"));
  EXPECT_THAT(journal, ElementsAre("inner", "heavy"));
}

TEST_F(Containers, DelaysCountScaledFrameTimeAndAZeroDelayDoesNotWait) {
  struct Case {
    float duration;
    float frame;
    float timeScale;
    int64_t resumesAt;
  };
  for (const Case& c : {Case{0.1f, 0.05f, 1.0f, 3}, Case{0.0f, 0.05f, 1.0f, 0}, Case{-1.0f, 0.05f, 1.0f, 1},
                        Case{0.5f, 0.125f, 2.0f, 3}, Case{0.25f, 0.125f, 0.0f, -1}}) {
    SCOPED_TRACE(std::to_string(c.duration) + "s at scale " + std::to_string(c.timeScale));
    engine->engine().clock().SetTimeScale(c.timeScale);
    const int64_t startFrame = FrameCount();
    int64_t resumedAt = -1;
    auto delay = std::make_shared<DelayTask>(c.duration);
    delay->OnTaskFinished().AddListener(
        Zorbel::Base::ZbAction<ZbTaskBase&>::FromCallable([&](ZbTaskBase&) { resumedAt = FrameCount() - startFrame; }));
    TaskExtensions::Start(delay);
    Frames(6, c.frame);
    EXPECT_EQ(resumedAt, c.resumesAt);
    if (delay->IsRunning()) delay->Cancel();
    Frame();
  }
}

TEST_F(Containers, TimerTaskIsSteppedInItsOwnPhase) {
  using Zorbel::Platform::FramePhase;
  auto late = std::make_shared<TimerTask>(0.125f, FramePhase::LastPostLateUpdate);
  auto early = std::make_shared<TimerTask>(0.125f, FramePhase::Initialization);
  Watch(*late, "late");
  Watch(*early, "early");
  TaskExtensions::Start(late);
  TaskExtensions::Start(early);
  journal.clear();
  Frames(3, kEighth);
  EXPECT_THAT(journal, ElementsAre("early finished SUCCESS", "late finished SUCCESS"));
}

TEST_F(Containers, TimeOutTaskYieldsTheWinnerAndLetsTheLoserRunOn) {
  struct Case {
    float work;
    float timeout;
    bool timesOut;
    int result;
  };
  for (const Case& c : {Case{0.25f, 1.0f, false, 42}, Case{1.0f, 0.25f, true, 0}}) {
    SCOPED_TRACE(c.timesOut ? "times out" : "in time");
    auto work = MakeTask<int>([duration = c.work](CancelTokenPtr token) -> ZbAsync<int> {
      co_await FrameUpdate::Delay(duration, token);
      co_return 42;
    });
    auto guarded = std::make_shared<TimeOutTask<int>>(work, c.timeout);
    int result = -1;
    auto caller = MakeTask<int>([&](CancelTokenPtr) -> ZbAsync<int> {
      result = co_await guarded;
      co_return 0;
    });
    TaskExtensions::Start(caller);
    Frames(4, kEighth);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(guarded->IsTimeOut(), c.timesOut);
    EXPECT_EQ(guarded->Status(), ZbTaskStatus::SUCCESS);
    // The one that lost was not cancelled.
    EXPECT_EQ(work->IsRunning(), c.timesOut);
    Frames(8, kEighth);
    EXPECT_EQ(work->Status(), ZbTaskStatus::SUCCESS);
    EXPECT_EQ(work->GetResult(), 42);
  }
}

TEST_F(Containers, EventTasksYieldTheArgumentsOfTheFirstInvocationAfterTheyStart) {
  Zorbel::Base::ZbEvent<int> coins;
  Zorbel::Base::ZbEvent<int, std::string> named;
  coins.Invoke(1);  // before the task starts: does not count
  auto single = TaskExtensions::ToReTask(coins);
  auto pair = TaskExtensions::ToReTask(named);
  TaskExtensions::Start(single);
  TaskExtensions::Start(pair);
  coins.Invoke(2);
  coins.Invoke(3);
  named.Invoke(4, "four");
  EXPECT_EQ(single->GetResult(), 2);
  EXPECT_EQ(pair->GetResult().Param1, 4);
  EXPECT_EQ(pair->GetResult().Param2, "four");
  EXPECT_EQ(coins.ListenerCount(), 0);

  // A task's own events pass the task by reference: the wait gives a pointer to it.
  auto delay = std::make_shared<DelayTask>(0.0f);
  auto finished = TaskExtensions::ToReTask(delay->OnTaskFinished());
  TaskExtensions::Start(finished);
  TaskExtensions::Start(delay);
  EXPECT_EQ(finished->GetResult(), delay.get());

  // Cancelled before any invocation: ends at once with the default and leaves the event.
  auto waiting = TaskExtensions::ToReTask(coins);
  TaskExtensions::Start(waiting);
  EXPECT_EQ(coins.ListenerCount(), 1);
  waiting->Cancel();
  EXPECT_EQ(waiting->Status(), ZbTaskStatus::CANCEL);
  EXPECT_EQ(waiting->GetResult(), 0);
  EXPECT_EQ(coins.ListenerCount(), 0);
}

TEST_F(Containers, EventTasksOnAnotherTasksEventsMayBeCancelledAfterThatTaskEnded) {
  // The watched task's events are dropped when its run ends; cancelling the waits afterwards must
  // not reach back into them.
  auto watched = MakeTask<int>([](CancelTokenPtr) -> ZbAsync<int> {
    co_await FrameUpdate::NextUpdate();
    co_return 1;
  });
  auto progress = TaskExtensions::ToReTask(watched->OnProgressChanged());
  TaskExtensions::Start(progress);
  TaskExtensions::Start(watched);
  auto started = TaskExtensions::ToReTask(watched->OnTaskStart());  // after the start: still waiting
  TaskExtensions::Start(started);
  Frames(2);
  ASSERT_EQ(watched->Status(), ZbTaskStatus::SUCCESS);
  EXPECT_EQ(watched->CreatedOnProgressChanged(), nullptr);

  progress->Cancel();
  started->Cancel();
  EXPECT_EQ(progress->Status(), ZbTaskStatus::CANCEL);
  EXPECT_EQ(started->Status(), ZbTaskStatus::CANCEL);
  EXPECT_EQ(started->GetResult(), nullptr);
  EXPECT_TRUE(log.Warnings().empty()) << log.Warnings().front();
}

}  // namespace
}  // namespace tasks_test

namespace tasks_test {
namespace {

TEST_F(Containers, AParallelOrTaskThatEndsInsideACancelRequestIsLeftIntact) {
  // Children that wait only for their source stop inside the cancel request, so the group's run
  // ends there too, while the code that asked for the cancel is still running.
  auto waitForCancel = [] {
    return MakeTask<bool>([](CancelTokenPtr token) -> ZbAsync<bool> {
      co_await CancelTokenAwaiter(token);
      co_return true;
    });
  };

  // Asked by a listener of the group's own child-finished event, which that end drops.
  auto group = std::make_shared<ParallelOrTask>();
  group->AddTask(std::make_shared<DelayTask>(kEighth));
  group->AddTask(waitForCancel());
  group->AddTask(std::make_shared<DelayTask>(10.0f));
  group->OnChildFinished().AddListener(
      Zorbel::Base::ZbAction<ZbTaskBase&>::FromCallable([&](ZbTaskBase&) { group->Cancel(); }));
  TaskExtensions::Start(group);
  Frames(2, kEighth);
  EXPECT_EQ(group->Status(), ZbTaskStatus::CANCEL);

  // Asked through a shared source of a group that was started and let go of.
  auto source = std::make_shared<CancelTokenSource>();
  std::weak_ptr<ParallelOrTask> letGo;
  {
    auto dropped = std::make_shared<ParallelOrTask>();
    letGo = dropped;
    for (int i = 0; i < 3; ++i) dropped->AddTask(waitForCancel());
    dropped->SetCancelToken(source);
    TaskExtensions::Start(dropped);
  }
  ASSERT_FALSE(letGo.expired());
  source->Cancel();
  EXPECT_TRUE(letGo.expired());
}

TEST_F(Containers, ALongSerialGroupOfZeroDelaysRunsAtOnceWithoutDeepeningTheStack) {
  auto serial = std::make_shared<SerialTask>();
  for (int i = 0; i < 20000; ++i) serial->AddTask(std::make_shared<DelayTask>(0.0f));
  TaskExtensions::Start(serial);
  EXPECT_EQ(serial->Status(), ZbTaskStatus::SUCCESS);
}

}  // namespace
}  // namespace tasks_test

namespace tasks_test {
namespace {

TEST_F(Containers, AContainerLetsGoOfChildrenItNoLongerWaitsFor) {
  // A child that ignores its cancel goes on after the group has ended and been let go of: it must
  // not call back into the group.
  std::weak_ptr<ParallelOrTask> gone;
  auto stubborn = MakeTask<bool>([](CancelTokenPtr) -> ZbAsync<bool> {
    co_await FrameUpdate::Delay(0.5f);
    co_return true;
  });
  {
    auto group = std::make_shared<ParallelOrTask>();
    gone = group;
    group->AddTask(std::make_shared<DelayTask>(0.125f));
    group->AddTask(stubborn);
    group->OnChildFinished().AddListener(
        Zorbel::Base::ZbAction<ZbTaskBase&>::FromCallable([this](ZbTaskBase&) { Note("child finished"); }));
    TaskExtensions::Start(group);
    stubborn->Cancel();  // CANCELLING: the group will not wait for it
    Frames(2, kEighth);
    EXPECT_EQ(group->Status(), ZbTaskStatus::SUCCESS);
  }
  EXPECT_TRUE(gone.expired());
  Frames(4, kEighth);
  EXPECT_EQ(stubborn->Status(), ZbTaskStatus::CANCEL);
  EXPECT_THAT(journal, ElementsAre("child finished"));

  // RemoveAllTasks unsubscribes before it lets go of the children.
  auto serial = std::make_shared<SerialTask>();
  auto child = std::make_shared<DelayTask>(0.0f);
  serial->AddTask(child);
  serial->OnChildFinished().AddListener(
      Zorbel::Base::ZbAction<ZbTaskBase&>::FromCallable([this](ZbTaskBase&) { Note("serial child finished"); }));
  serial->RemoveAllTasks();
  EXPECT_TRUE(serial->Tasks.empty());
  TaskExtensions::Start(child);
  EXPECT_THAT(journal, ElementsAre("child finished"));
}

}  // namespace
}  // namespace tasks_test
