// The run of a task: the order of status changes, events, the cancellation waiter and the
// continuation; errors; cancellation, own and shared; single use.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/tasks/task_test_support.h"

namespace tasks_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using TaskCore = TaskTest;

// Drives tasks through their runs and checks the order in which events, body notes, the caller's
// continuation and the final status appear. A body given to MakeTask does nothing until its task
// is awaited or started; Start then runs it up to its first wait, and Frame moves on what waits
// for time. Watch and Note write to one journal, so its order is the order of events. Many bodies
// capture locals by reference, so those locals must outlive the run.
TEST_F(TaskCore, EmptyTaskStartsFinishesAndResumesTheCallerInTheSameFrame) {
  auto inner = ZbTask<bool>::Empty();
  Watch(*inner, "inner");
  auto caller = MakeTask<int>([&](CancelTokenPtr) -> ZbAsync<int> {
    const bool result = co_await inner;
    Note(std::string("caller resumed with ") + (result ? "true" : "false"));
    co_return 1;
  });
  Frames(2);  // nothing runs until it is awaited or started
  EXPECT_EQ(inner->Status(), ZbTaskStatus::CREATED);
  EXPECT_EQ(caller->Status(), ZbTaskStatus::CREATED);
  // The awaited task, its events and the caller all complete inside Start, so the frame counter
  // must not move. The empty task's result is false, the default for bool.
  const int64_t frame = FrameCount();
  TaskExtensions::Start(caller);

  EXPECT_THAT(journal, ElementsAre("inner start", "inner finished SUCCESS", "caller resumed with false"));
  EXPECT_EQ(caller->Status(), ZbTaskStatus::SUCCESS);
  EXPECT_EQ(FrameCount(), frame);
}

TEST_F(TaskCore, BodyErrorsEndTheRunInErrorAndTheCallerStillResumes) {
  struct Case {
    const char* name;
    bool afterAFrame;
    bool unexpected;  // not a ZbException
  };
  // The four cases cross the two kinds of exception with the moment they are raised: before the
  // first wait, inside the caller's await, or after it, when a frame resumes the body.
  for (const Case& c : {Case{"zb at once", false, false}, Case{"zb after a frame", true, false},
                        Case{"other at once", false, true}, Case{"other after a frame", true, true}}) {
    SCOPED_TRACE(c.name);
    log.Errors().clear();
    auto failing = MakeTask<int>([&](CancelTokenPtr) -> ZbAsync<int> {
      if (c.afterAFrame) co_await FrameUpdate::NextUpdate();
      if (c.unexpected) throw std::runtime_error("disk full");
      ZbException error("no row named bonus_3");
      error.ErrorCode = 7;
      throw error;
    });
    journal.clear();
    Watch(*failing, "failing");
    // Starts at -1 so that 0 shows the await really returned: a failed task yields the default
    // value of its result type and does not raise in the caller.
    int result = -1;
    auto caller = MakeTask<int>([&](CancelTokenPtr) -> ZbAsync<int> {
      result = co_await failing;
      Note("caller resumed");
      co_return 0;
    });
    TaskExtensions::Start(caller);
    Frames(2);

    EXPECT_THAT(journal, ElementsAre("failing start", "failing finished ERROR", "caller resumed"));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(failing->Status(), ZbTaskStatus::ERROR);
    ASSERT_TRUE(failing->HasError());
    EXPECT_EQ(failing->Error()->Message(), c.unexpected ? "disk full" : "no row named bonus_3");
    EXPECT_EQ(failing->Error()->ErrorCode, c.unexpected ? 0 : 7);
    // Only the unexpected kind is a fault worth an error log.
    EXPECT_EQ(log.Errors().size(), c.unexpected ? 1u : 0u);
    try {
      TaskExtensions::EnsureSuccess(*failing);
      ADD_FAILURE() << "EnsureSuccess let a failed task pass";
    } catch (const ZbException& raised) {
      EXPECT_EQ(raised.Message(), failing->Error()->Message());
    }
  }
}

TEST_F(TaskCore, OwnCancelDuringADelayEndsCancelThenResumesTheCancelWaiterThenTheCaller) {
  auto delayed = MakeTask<int>([&](CancelTokenPtr token) -> ZbAsync<int> {
    // A cancelled delay returns early and does not raise, so the body runs on and its 5 becomes
    // the result.
    co_await FrameUpdate::Delay(10.0f, token);
    Note("body completed");
    co_return 5;
  });
  Watch(*delayed, "delayed");
  auto caller = MakeTask<int>([&](CancelTokenPtr) -> ZbAsync<int> {
    const int result = co_await delayed;
    Note("caller resumed with " + std::to_string(result) + " in " + ToString(delayed->Status()));
    co_return 0;
  });
  TaskExtensions::Start(caller);
  Frames(3);
  auto canceller = MakeTask<int>([&](CancelTokenPtr) -> ZbAsync<int> {
    // Cancel changes the status at once, but the delay notices only in the next frame, which is
    // why the request is noted before the body completes. The awaiter it returns completes after
    // the finish event.
    IAwaiter<>* stopped = delayed->Cancel();
    Note(std::string("cancel asked, status ") + ToString(delayed->Status()));
    co_await *stopped;
    Note(std::string("cancel waiter resumed in ") + ToString(delayed->Status()));
    co_return 0;
  });
  TaskExtensions::Start(canceller);
  Frame();

  // Finish listeners still see CANCELLING; CANCEL is set after them and before the cancel waiter
  // and the caller resume. A body that completes does not turn a task whose own Cancel was called
  // into a success.
  EXPECT_THAT(journal, ElementsAre("delayed start", "cancel asked, status CANCELLING", "body completed",
                                   "delayed finished CANCELLING", "cancel waiter resumed in CANCEL",
                                   "caller resumed with 5 in CANCEL"));
  EXPECT_EQ(delayed->GetResult(), 5);  // the body completed, so its result is kept
}

TEST_F(TaskCore, CancellingAParentReachesItsBlockingChildThroughTheSharedSource) {
  struct Case {
    const char* name;
    bool childChecksTheSource;
    ZbTaskStatus childEnds;
  };
  // Cancelling the parent cancels the shared source, not the child task itself. The child ends in
  // CANCEL if its body raises through the check; if it merely returns after the shortened delay,
  // it ends in SUCCESS. The parent ends in CANCEL both times, because its own Cancel was called.
  for (const Case& c :
       {Case{"child checks", true, ZbTaskStatus::CANCEL}, Case{"child only waits", false, ZbTaskStatus::SUCCESS}}) {
    SCOPED_TRACE(c.name);
    journal.clear();
    auto child = MakeTask<bool>([&](CancelTokenPtr token) -> ZbAsync<bool> {
      co_await FrameUpdate::Delay(10.0f, token);
      if (c.childChecksTheSource) token->ThrowIfCancellationRequested();
      co_return true;
    });
    Watch(*child, "child");
    // Declared before it is assigned because the body names parent. The capture is by reference,
    // so the task does not own itself through its own body.
    std::shared_ptr<ZbTask<bool>> parent;
    parent = MakeTask<bool>([&](CancelTokenPtr) -> ZbAsync<bool> {
      co_await parent->RunBlockingChild(child);
      Note("parent after child");
      co_return true;
    });
    Watch(*parent, "parent");
    TaskExtensions::Start(parent);
    Frames(2);
    parent->Cancel();
    Frame();

    EXPECT_THAT(journal,
                ElementsAre("parent start", "child start",
                            std::string("child finished ") + (c.childChecksTheSource ? "CANCELLING" : "SUCCESS"),
                            "parent after child", "parent finished CANCELLING"));
    EXPECT_EQ(child->Status(), c.childEnds);
    EXPECT_EQ(parent->Status(), ZbTaskStatus::CANCEL);
  }
}

TEST_F(TaskCore, CancelBeforeARunStopsItAtItsFirstCheckAndWithoutASourceChangesNothing) {
  bool bodyRan = false;
  auto task = MakeTask<int>([&](CancelTokenPtr) -> ZbAsync<int> {
    bodyRan = true;
    co_return 3;
  });
  Watch(*task, "task");
  ASSERT_NE(task->Cancel(), nullptr);
  EXPECT_EQ(task->Status(), ZbTaskStatus::CANCELLING);

  // Start still raises both events, but the body is skipped and the result stays at the default 0.
  TaskExtensions::Start(task);
  EXPECT_FALSE(bodyRan);
  EXPECT_THAT(journal, ElementsAre("task start", "task finished CANCELLING"));
  EXPECT_EQ(task->Status(), ZbTaskStatus::CANCEL);
  EXPECT_EQ(task->GetResult(), 0);

  // The run dropped the source: Cancel now has nothing to act on.
  EXPECT_EQ(task->Cancel(), nullptr);
  EXPECT_EQ(task->Status(), ZbTaskStatus::CANCEL);
}

TEST_F(TaskCore, CancelledBodyThatRaisesEndsErrorAndStillReleasesTheCancelWaiter) {
  auto task = MakeTask<int>([&](CancelTokenPtr token) -> ZbAsync<int> {
    // This awaiter resumes inside the Cancel call, not at the next frame, so the exception below
    // ends the run before Cancel returns.
    co_await CancelTokenAwaiter(token);
    throw ZbException("could not roll back");
  });
  TaskExtensions::Start(task);
  bool waiterResumed = false;
  IAwaiter<>* stopped = task->Cancel();  // the body resumes and fails inside this call
  ASSERT_NE(stopped, nullptr);
  EXPECT_TRUE(stopped->IsCompleted());
  stopped->OnCompleted([&] { waiterResumed = true; });

  EXPECT_EQ(task->Status(), ZbTaskStatus::ERROR);
  EXPECT_EQ(task->Error()->Message(), "could not roll back");

  // A waiter registered while the task stops is released even though the run ends in ERROR.
  auto slow = std::make_shared<DelayTask>(10.0f);
  TaskExtensions::Start(slow);
  slow->Cancel()->OnCompleted([&] { waiterResumed = true; });
  Frame();
  EXPECT_TRUE(waiterResumed);
}

TEST_F(TaskCore, ListenersAddedAfterTheRunHaveEndedAreNeverCalled) {
  auto task = std::make_shared<DelayTask>(0.1f);
  TaskExtensions::Start(task);
  Frames(4);
  ASSERT_EQ(task->Status(), ZbTaskStatus::SUCCESS);
  // The finish is not replayed for late listeners, so code that may come late must check the
  // status instead.
  Watch(*task, "late");
  Frames(4);
  EXPECT_TRUE(journal.empty());
}

TEST_F(TaskCore, ATaskIsForOneRunAndMisuseFailsClearly) {
  auto delay = std::make_shared<DelayTask>(0.1f);
  auto twice = MakeTask<int>([&](CancelTokenPtr) -> ZbAsync<int> {
    co_await delay;
    // This second run fails at once for want of a source and overwrites the first SUCCESS with
    // ERROR; the awaiting body still goes on to its return.
    co_await delay;  // its source went with the first run
    co_return 1;
  });
  TaskExtensions::Start(twice);
  Frames(4);
  EXPECT_EQ(twice->Status(), ZbTaskStatus::SUCCESS);  // a child's failure is the child's to report
  EXPECT_EQ(delay->Status(), ZbTaskStatus::ERROR);
  EXPECT_THAT(delay->Error()->Message(), HasSubstr("no cancellation source"));
  EXPECT_THROW(delay->IsCancelRequested(), ZbException);

  // Awaiting a task that is running elsewhere fails the awaiting body; the first run goes on.
  auto running = std::make_shared<DelayTask>(0.1f);
  TaskExtensions::Start(running);
  auto intruder = MakeTask<int>([&](CancelTokenPtr) -> ZbAsync<int> {
    // Here the exception is raised in the awaiting body, unlike a child's own failure, so the
    // intruder ends in ERROR and the running task keeps its state.
    co_await running;
    co_return 1;
  });
  TaskExtensions::Start(intruder);
  EXPECT_EQ(intruder->Status(), ZbTaskStatus::ERROR);
  EXPECT_THAT(intruder->Error()->Message(), HasSubstr("already running"));
  Frames(3);
  EXPECT_EQ(running->Status(), ZbTaskStatus::SUCCESS);

  // A task must be shared-owned: a run keeps it alive until it ends.
  DelayTask onTheStack(0.1f);
  // OnCompleted starts the run, so it needs a shared owner to hold. The refusal comes before the
  // status changes, hence CREATED.
  EXPECT_THROW(onTheStack.OnCompleted(nullptr), ZbException);
  EXPECT_EQ(onTheStack.Status(), ZbTaskStatus::CREATED);

  // Without a body.
  auto bodiless = std::make_shared<ZbTask<int>>();
  TaskExtensions::Start(bodiless);
  EXPECT_EQ(bodiless->Status(), ZbTaskStatus::ERROR);
  EXPECT_EQ(bodiless->Error()->Message(), "empty async function");
}

TEST_F(TaskCore, CodeResumedByARunMayRunTheTaskAgainWithANewSource) {
  auto delay = std::make_shared<DelayTask>(0.1f);
  bool secondFinished = false;
  auto caller = MakeTask<int>([&](CancelTokenPtr) -> ZbAsync<int> {
    co_await delay;
    // The first run has dropped its source, so the second await would fail without a new one. This
    // code is resumed from within the first run's ending.
    delay->UseOwnCancelToken();
    delay->OnTaskFinished().AddListener(
        Zorbel::Base::ZbAction<ZbTaskBase&>::FromCallable([&](ZbTaskBase&) { secondFinished = true; }));
    co_await delay;
    co_return 1;
  });
  TaskExtensions::Start(caller);
  Frames(4);
  ASSERT_TRUE(delay->IsRunning());
  // The first run's clean-up must not have taken the second run's source or listeners.
  ASSERT_NE(delay->Cancel(), nullptr);
  Frame();
  EXPECT_TRUE(secondFinished);
  EXPECT_EQ(delay->Status(), ZbTaskStatus::CANCEL);
  EXPECT_EQ(caller->Status(), ZbTaskStatus::SUCCESS);
}

TEST_F(TaskCore, FixedArgumentsReachTheBodyAfterTheSource) {
  // The first template argument is the result type; the others are the types of the fixed values.
  // Here 3, x, 1.5 * 10 = 15 and true give 3x15!, and a null source would add a suffix.
  auto four = std::make_shared<ZbTask<std::string, int, std::string, float, bool>>(
      [](CancelTokenPtr token, int count, std::string name, float scale, bool flag) -> ZbAsync<std::string> {
        co_return std::to_string(count) + name + std::to_string(static_cast<int>(scale * 10)) + (flag ? "!" : "?") +
            (token ? "" : " no source");
      },
      3, "x", 1.5f, true);
  TaskExtensions::Start(four);
  EXPECT_EQ(four->GetResult(), "3x15!");
  EXPECT_EQ(std::any_cast<std::string>(four->GetBoxedResult()), "3x15!");
}

TEST_F(TaskCore, ProgressIsStoredAndReportedWithTheTask) {
  struct Reporting : ZbTask<bool> {
    ZbAsync<bool> Main() override {
      OnProgressChange(0.25f);
      co_await FrameUpdate::NextUpdate();
      OnProgressChange(1.0f);
      co_return true;
    }
  };
  auto task = std::make_shared<Reporting>();
  std::vector<float> reported;
  // Adds 100 when the event names another task, so the two plain values below prove both the
  // amounts and the sender.
  task->OnProgressChanged().AddListener(Zorbel::Base::ZbAction<ZbTaskBase&, float>::FromCallable(
      [&](ZbTaskBase& t, float p) { reported.push_back(p + (&t == task.get() ? 0.0f : 100.0f)); }));
  TaskExtensions::Start(task);
  EXPECT_FLOAT_EQ(task->Progress(), 0.25f);
  Frame();
  EXPECT_THAT(reported, ElementsAre(0.25f, 1.0f));
}

TEST_F(TaskCore, StartedTasksKeepThemselvesAliveAndNonBlockingChildrenShareTheSource) {
  std::weak_ptr<ZbTaskBase> watched;
  {
    auto delay = std::make_shared<DelayTask>(0.1f);
    watched = delay;
    TaskExtensions::Start(delay);
  }
  EXPECT_FALSE(watched.expired());
  Frames(3);
  EXPECT_TRUE(watched.expired());  // let go of at the end of its run

  auto child = std::make_shared<DelayTask>(10.0f);
  auto parent = MakeTask<int>([&](CancelTokenPtr token) -> ZbAsync<int> {
    co_await CancelTokenAwaiter(token);
    co_return 1;
  });
  TaskExtensions::Start(parent);
  // Returns with the child still waiting; both tasks now hold the same source, so one cancel
  // reaches both.
  parent->RunNonBlockingChild(child);
  EXPECT_TRUE(child->IsRunning());
  EXPECT_EQ(child->CancelToken(), parent->CancelToken());
  parent->Cancel();
  Frame();
  EXPECT_EQ(child->Status(), ZbTaskStatus::SUCCESS);  // stopped early by the parent's source
}

TEST_F(TaskCore, ACallbackThatRaisesIsReportedAndTheRunStillEnds) {
  auto listened = std::make_shared<DelayTask>(0.0f);
  listened->OnTaskFinished().AddListener(Zorbel::Base::ZbAction<ZbTaskBase&>::FromCallable(
      [](ZbTaskBase&) { throw std::runtime_error("listener broke"); }));
  bool resumed = false;
  auto caller = MakeTask<int>([&](CancelTokenPtr) -> ZbAsync<int> {
    co_await listened;
    // Reached although the finish listener raised: the exception is logged and neither changes the
    // listened task's status nor stops its continuation.
    resumed = true;
    co_return 0;
  });
  TaskExtensions::Start(caller);
  EXPECT_TRUE(resumed);
  EXPECT_EQ(listened->Status(), ZbTaskStatus::SUCCESS);

  auto plain = std::make_shared<DelayTask>(0.0f);
  // OnCompleted starts the task, and the zero delay ends within the call, so the callback raises
  // before OnCompleted returns; the error is logged and not passed on.
  plain->OnCompleted([] { throw std::runtime_error("callback broke"); });
  EXPECT_EQ(plain->Status(), ZbTaskStatus::SUCCESS);
  ASSERT_EQ(log.Errors().size(), 2u);
  EXPECT_THAT(log.Errors()[0], HasSubstr("listener broke"));
  EXPECT_THAT(log.Errors()[1], HasSubstr("callback broke"));
}

// Runs still waiting when a test ends (their engine and event gone) are neither freed under the
// waiting code nor reported as leaked: the sanitizer run of the suite checks both.
TEST_F(TaskCore, RunsStillWaitingWhenEverythingElseEndsAreLeftAlone) {
  // Local to the test, so it is destroyed while the task made from it still waits on it.
  Zorbel::Base::ZbEvent<int> never;
  TaskExtensions::Start(TaskExtensions::ToReTask(never));
  TaskExtensions::Start(std::make_shared<DelayTask>(100.0f));
  auto serial = std::make_shared<SerialTask>();
  serial->AddTask(std::make_shared<DelayTask>(100.0f));
  TaskExtensions::Start(serial);
  Frame();
  SUCCEED();
}

}  // namespace
}  // namespace tasks_test
