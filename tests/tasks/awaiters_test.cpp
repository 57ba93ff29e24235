// The awaiters on the frame loop, events, tokens, frame routines and threads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/engine_log.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "tests/tasks/task_test_support.h"

namespace tasks_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Zorbel::Base::ZbAction;
using Zorbel::Base::ZbEvent;
using Zorbel::Platform::FrameRoutine;

using Awaiters = TaskTest;

TEST_F(Awaiters, DelayResumesAtTheFirstStepWhoseAccumulatedTimeHasReachedTheDuration) {
  struct Case {
    float duration;
    int64_t resumesAt;  // frames after the one it started in; 0: without waiting
  };
  // With 0.05 s frames, a positive delay resumes one frame after its duration divided by the frame
  // length: 0.1 / 0.05 = 2 gives frame 3, and 0.05 / 0.05 = 1 gives frame 2. Zero does not wait at
  // all, while a negative delay still takes one frame.
  for (const Case& c : {Case{0.1f, 3}, Case{0.0f, 0}, Case{-0.5f, 1}, Case{0.05f, 2}}) {
    SCOPED_TRACE(c.duration);
    // The cases share one engine whose frame count keeps rising, so each measures from its own
    // start.
    const int64_t start = FrameCount();
    // Frame 0 is a valid answer here, so -1 marks a delay that has not resumed.
    int64_t resumedAt = -1;
    EXPECT_EQ(FrameUpdate::Delay(c.duration).IsCompleted(), c.duration == 0.0f);
    auto body = MakeTask<int>([&](CancelTokenPtr) -> ZbAsync<int> {
      co_await FrameUpdate::Delay(c.duration);
      resumedAt = FrameCount() - start;
      co_return 0;
    });
    TaskExtensions::Start(body);
    Frames(5, 0.05f);
    EXPECT_EQ(resumedAt, c.resumesAt);
  }
}

TEST_F(Awaiters, CancelledDelayResumesAtItsNextStepWithoutAnError) {
  auto source = std::make_shared<CancelTokenSource>();
  int64_t resumedAt = -1;
  auto body = MakeTask<int>([&](CancelTokenPtr) -> ZbAsync<int> {
    // The delay gets a separate source, not the body's own token. Cancelling it therefore ends
    // only the wait, and the task still finishes with SUCCESS.
    co_await FrameUpdate::Delay(100.0f, source);
    resumedAt = FrameCount();
    co_return 0;
  });
  TaskExtensions::Start(body);
  Frames(2);
  source->Cancel();
  // Cancel() alone does not resume the delay; it is noticed when the next frame steps it, which is
  // frame 3.
  EXPECT_EQ(resumedAt, -1);
  Frame();
  EXPECT_EQ(resumedAt, 3);
  EXPECT_EQ(body->Status(), ZbTaskStatus::SUCCESS);
}

TEST_F(Awaiters, NextUpdateResumesAtTheNextRunOfThePhase) {
  std::vector<int64_t> resumed;
  auto body = MakeTask<int>([&](CancelTokenPtr) -> ZbAsync<int> {
    co_await FrameUpdate::NextUpdate();  // registered outside a frame: the next frame
    resumed.push_back(FrameCount());
    co_await FrameUpdate::NextUpdate();  // registered inside the update phase: the frame after
    resumed.push_back(FrameCount());
    co_await FrameUpdate::NextUpdate(Zorbel::Platform::FramePhase::LastPostLateUpdate);  // later this frame
    resumed.push_back(FrameCount());
    co_return 0;
  });
  TaskExtensions::Start(body);
  Frames(3);
  // The first wait ends in frame 1 and the second in frame 2. The third also ends in frame 2,
  // because its phase comes after the update phase of the same frame.
  EXPECT_THAT(resumed, ElementsAre(1, 2, 2));
}

TEST_F(Awaiters, EventAwaiterResumesInsideTheFirstInvocationWithItsArguments) {
  ZbEvent<int, std::string> event;
  event.AddListener(ZbAction<int, std::string>::FromCallable([&](int, std::string) { Note("earlier listener"); }));
  auto body = MakeTask<int>([&](CancelTokenPtr token) -> ZbAsync<int> {
    EventResult<int, std::string> got = co_await TaskExtensions::ToAwaiter(event, token);
    Note("resumed with " + std::to_string(got.Param1) + " " + got.Param2);
    co_return 0;
  });
  // Started between the two AddListener calls, so the wait's own listener sits between theirs. The
  // journal can then show that the body resumes inside Invoke, in listener order, and not at a
  // later frame.
  TaskExtensions::Start(body);
  event.AddListener(ZbAction<int, std::string>::FromCallable([&](int, std::string) { Note("later listener"); }));
  event.Invoke(7, "seven");
  // Shows that the wait is used up by the first invocation: only the two plain listeners note
  // anything this time.
  event.Invoke(8, "eight");
  EXPECT_THAT(journal, ElementsAre("earlier listener", "resumed with 7 seven", "later listener", "earlier listener",
                                   "later listener"));
}

TEST_F(Awaiters, EventAwaiterCancelledResumesWithDefaultsAndEveryWaitResumesOnce) {
  ZbEvent<int> event;
  auto waitSource = std::make_shared<CancelTokenSource>();
  std::vector<int> got;
  auto body = MakeTask<int>([&](CancelTokenPtr) -> ZbAsync<int> {
    got.push_back(co_await EventAwaiter<int>(event, waitSource));  // cancelled below
    auto second = std::make_shared<CancelTokenSource>();
    got.push_back(co_await EventAwaiter<int>(event, second));  // fired below, then its source cancelled
    second->Cancel();
    got.push_back(co_await EventAwaiter<int>(event, second));  // already cancelled: goes on at once
    // Parks the body after the last wait. If an earlier wait resumed it a second time, the -1
    // below would turn up in the results.
    co_await FrameUpdate::Delay(100.0f);
    got.push_back(-1);
    co_return 0;
  });
  TaskExtensions::Start(body);
  EXPECT_EQ(event.ListenerCount(), 1);
  // Cancelling resumes the body inside this call. It stores the default 0 and goes straight on to
  // the second wait, so the listener count is 1 before and after, though the listener is a
  // different one.
  waitSource->Cancel();
  EXPECT_EQ(event.ListenerCount(), 1);  // the second wait's listener
  event.Invoke(5);
  Frames(2);
  // 0 comes from the cancelled wait, 5 from the invocation, and the last 0 from the wait whose
  // source was already cancelled.
  EXPECT_THAT(got, ElementsAre(0, 5, 0));
  EXPECT_EQ(event.ListenerCount(), 0);
  body->Cancel();
  Frame();
}

TEST_F(Awaiters, CodeResumedByAnEventMayInvokeTheSameEventAgain) {
  ZbEvent<int> event;
  std::vector<int> got;
  auto body = MakeTask<int>([&](CancelTokenPtr token) -> ZbAsync<int> {
    got.push_back(co_await EventAwaiter<int>(event, token));
    event.Invoke(2);  // the first wait is over: its listener, still held until the outer invocation ends,
                      // must reach nobody
    got.push_back(co_await EventAwaiter<int>(event, token));
    co_return 0;
  });
  TaskExtensions::Start(body);
  event.Invoke(1);
  event.Invoke(3);
  // A 2 here would mean that the finished wait was resumed again by the nested call. A second 1
  // would mean that the new wait, registered while the outer invocation was still running, had
  // joined that invocation.
  EXPECT_THAT(got, ElementsAre(1, 3));
}

TEST_F(Awaiters, CancelTokenAwaiterWaitsForTheCancelRequest) {
  auto source = std::make_shared<CancelTokenSource>();
  bool resumed = false;
  auto body = MakeTask<int>([&](CancelTokenPtr) -> ZbAsync<int> {
    co_await CancelTokenAwaiter(source);
    resumed = true;
    co_return 0;
  });
  TaskExtensions::Start(body);
  Frames(2);
  EXPECT_FALSE(resumed);
  source->Cancel();
  // No frame is run between the request and this check: unlike a cancelled delay, this wait
  // resumes inside Cancel().
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(CancelTokenAwaiter(source).IsCompleted());
  // A null source counts as not cancelled.
  EXPECT_FALSE(CancelTokenAwaiter(nullptr).IsCompleted());
}

// A component whose frame routines count frames.
class Stepper : public Zorbel::Platform::Component {
 public:
  // The wait comes before each note, so nothing is written when the routine starts. The journal is
  // held by reference across frames and must outlive the routine.
  static FrameRoutine CountFrames(int frames, std::vector<std::string>& journal) {
    for (int i = 0; i < frames; ++i) {
      co_await Zorbel::Platform::NextFrame{};
      journal.push_back("routine step " + std::to_string(i + 1));
    }
  }
};

TEST_F(Awaiters, EnumeratorAwaiterWaitsForARoutineAndCancelStopsIt) {
  auto& object = engine->scene().CreateGameObject("stepper");
  auto& stepper = object.AddComponent<Stepper>();
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "to its end");
    journal.clear();
    auto body = MakeTask<int>([&](CancelTokenPtr token) -> ZbAsync<int> {
      co_await EnumeratorAwaiter(stepper, Stepper::CountFrames(3, journal), token);
      Note("resumed");
      co_return 0;
    });
    TaskExtensions::Start(body);
    Frames(2);
    // By now steps 1 and 2 are noted. Cancelling here must stop the routine before step 3,
    // although three more frames follow.
    if (cancel) body->Cancel();
    Frames(3);
    if (cancel) {
      EXPECT_THAT(journal, ElementsAre("routine step 1", "routine step 2", "resumed"));
      // The body runs on to its co_return after the wait, yet ends as CANCEL because its own token
      // was cancelled.
      EXPECT_EQ(body->Status(), ZbTaskStatus::CANCEL);
    } else {
      EXPECT_THAT(journal, ElementsAre("routine step 1", "routine step 2", "routine step 3", "resumed"));
    }
  }

  // A source cancelled after the routine ended does not resume the wait again.
  journal.clear();
  auto source = std::make_shared<CancelTokenSource>();
  auto body = MakeTask<int>([&](CancelTokenPtr token) -> ZbAsync<int> {
    // Waits on the outer source, not on the body's token, so that the source can be cancelled
    // later without cancelling the body.
    co_await EnumeratorAwaiter(stepper, Stepper::CountFrames(1, journal), source);
    Note("resumed");
    // Keeps the body suspended after the routine has ended, so it is still there to be wrongly
    // resumed when the source is cancelled.
    co_await CancelTokenAwaiter(token);
    co_return 0;
  });
  TaskExtensions::Start(body);
  Frames(2);
  source->Cancel();
  EXPECT_THAT(journal, ElementsAre("routine step 1", "resumed"));
  body->Cancel();

  // An inactive component cannot run the routine: the wait fails instead of hanging.
  object.SetActive(false);
  auto refused = MakeTask<int>([&](CancelTokenPtr token) -> ZbAsync<int> {
    co_await EnumeratorAwaiter(stepper, Stepper::CountFrames(1, journal), token);
    co_return 0;
  });
  Zorbel::Platform::LogCapture quiet;
  TaskExtensions::Start(refused);
  // Checked without running a frame: the refusal already reaches the task during Start.
  EXPECT_EQ(refused->Status(), ZbTaskStatus::ERROR);
  EXPECT_THAT(refused->Error()->Message(), HasSubstr("not active"));
}

TEST_F(Awaiters, ToEnumeratorRunsATaskFromAFrameRoutineAndRaisesItsError) {
  auto& stepper = engine->scene().CreateGameObject("stepper").AddComponent<Stepper>();
  auto delay = std::make_shared<DelayTask>(0.1f);
  auto handle = stepper.StartCoroutine(TaskExtensions::ToEnumerator(delay));
  // The task is started by StartCoroutine itself, before any frame runs.
  EXPECT_TRUE(delay->IsRunning());
  Frames(3);
  EXPECT_TRUE(delay->IsSuccess());
  // One more frame lets the routine see that the task has finished and end itself.
  Frame();
  EXPECT_FALSE(handle.IsRunning());

  // Without a co_ keyword this lambda is a plain function, not a coroutine: it throws when called,
  // before there is a ZbAsync to return. The error must still reach the routine.
  auto failing = MakeTask<int>([](CancelTokenPtr) -> ZbAsync<int> { throw ZbException("broken clip"); });
  Zorbel::Platform::LogCapture capture;
  stepper.StartCoroutine(TaskExtensions::ToEnumerator(failing));
  EXPECT_TRUE(capture.Contains(Zorbel::Platform::LogLevel::Error, "broken clip"));
}

TEST_F(Awaiters, ThreadAwaiterMovesToAWorkerAndBackToTheMainThread) {
  const auto mainThread = std::this_thread::get_id();
  std::thread::id workerThread;
  std::thread::id backThread;
  auto body = MakeTask<int>([&](CancelTokenPtr token) -> ZbAsync<int> {
    co_await ThreadAwaiter::SwitchToThreadPool();
    workerThread = std::this_thread::get_id();
    co_await ThreadAwaiter::SwitchToMainThread(token);
    backThread = std::this_thread::get_id();
    co_return 0;
  });
  TaskExtensions::Start(body);
  // The way back to the main thread is taken during a frame, so the loop has to keep ticking while
  // the worker runs. The limit of 5000 rounds of at least 1 ms makes a lost switch fail the test
  // after some seconds and not hang it.
  for (int i = 0; i < 5000 && body->IsRunning(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Frame();
  }
  EXPECT_EQ(body->Status(), ZbTaskStatus::SUCCESS);
  EXPECT_NE(workerThread, mainThread);
  EXPECT_EQ(backThread, mainThread);
}

TEST_F(Awaiters, TheWayBackGoesToTheEngineThatSwitchedEvenWhenAnotherIsCurrent) {
  // The two flags fix the order between the threads: onWorker tells the test that the body has
  // left the main thread, and mayReturn holds the worker until the second engine exists.
  std::atomic<bool> onWorker{false};
  std::atomic<bool> mayReturn{false};
  // A plain bool is enough, since the body sets it only after switching back to the thread that
  // reads it.
  bool back = false;
  auto body = MakeTask<int>([&](CancelTokenPtr token) -> ZbAsync<int> {
    co_await ThreadAwaiter::SwitchToThreadPool();
    onWorker = true;
    while (!mayReturn) std::this_thread::yield();
    co_await ThreadAwaiter::SwitchToMainThread(token);
    back = true;
    co_return 0;
  });
  TaskExtensions::Start(body);
  while (!onWorker) std::this_thread::yield();
  // A second engine, made while the first one's worker runs, is now Engine::Current().
  Zorbel::Platform::EngineSettings settings;
  // A subfolder of its own keeps the second engine's data apart from the first one's.
  settings.dataFolder = engine->dataFolder() / "second";
  Zorbel::Platform::Engine second(settings);
  ASSERT_EQ(Zorbel::Platform::Engine::Current(), &second);
  // Released only now, so the switch back is asked for while the second engine is current. If it
  // went to the current engine, it would wait on one that is not ticked, and `back` would stay
  // false.
  mayReturn = true;
  for (int i = 0; i < 5000 && !back; ++i) {  // only the first engine is ticked
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Frame();
  }
  EXPECT_TRUE(back);
  EXPECT_EQ(body->Status(), ZbTaskStatus::SUCCESS);
}

TEST_F(Awaiters, AnEngineGoingWaitsForItsWorkerAndDropsTheWayBack) {
  std::atomic<bool> onWorker{false};
  std::atomic<bool> finished{false};
  bool back = false;
  auto body = MakeTask<int>([&](CancelTokenPtr token) -> ZbAsync<int> {
    co_await ThreadAwaiter::SwitchToThreadPool();
    onWorker = true;
    // Gives the reset below time to begin while the job is still busy, so that `finished` shows
    // whether the engine waited for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    finished = true;
    co_await ThreadAwaiter::SwitchToMainThread(token);
    back = true;
    co_return 0;
  });
  TaskExtensions::Start(body);
  while (!onWorker) std::this_thread::yield();
  engine.reset();  // joins the worker: the job has ended when this returns
  EXPECT_TRUE(finished);
  // The switch back needs a frame of the engine, and none runs after the job asks for it, so the
  // rest of the body must not run.
  EXPECT_FALSE(back);
}

}  // namespace
}  // namespace tasks_test
