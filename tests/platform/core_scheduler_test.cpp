// The frame-loop scheduler: phase order, one-shot continuations, per-frame items, and work queued
// while a phase runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "tests/platform/core_test_support.h"

namespace core_test {
namespace {

using ::testing::ElementsAre;

// The members are public because the Probe component in the first test calls Note through a plain
// CoreScheduler pointer.
class CoreScheduler : public ::testing::Test {
 public:
  TempFolder folder;
  Engine engine{SettingsIn(folder)};
  Scheduler& scheduler = engine.scheduler();
  std::vector<std::string> notes;

  // Puts the frame number in front, so "2:late" means LateUpdate in the second tick. One list can
  // then check both the order and the frame.
  void Note(const std::string& text) { notes.push_back(std::to_string(Time::frameCount()) + ":" + text); }
};

TEST_F(CoreScheduler, PhasesRunInOrderBetweenRoutinesAndLateUpdate) {
  struct Probe : Component {
    CoreScheduler* test = nullptr;
    void Update() override { test->Note("update"); }
    void LateUpdate() override { test->Note("late"); }
  };
  engine.scene().CreateGameObject("P").AddComponent<Probe>().test = this;
  // Queued in the reverse of the expected order, so the result can only come from the phases and
  // not from the order of adding.
  scheduler.AddContinuation(FramePhase::LastPostLateUpdate, [this] { Note("phase 13"); });
  scheduler.AddContinuation(FramePhase::Update, [this] { Note("phase 8"); });
  scheduler.AddContinuation(FramePhase::Initialization, [this] { Note("phase 0"); });
  engine.Tick(0.1f);
  engine.Tick(0.1f);
  // All phases run after Update and before LateUpdate, even the one named for the time after it.
  EXPECT_THAT(notes, ElementsAre("1:update", "1:phase 0", "1:phase 8", "1:phase 13", "1:late", "2:update", "2:late"))
      << "a continuation runs once";
}

TEST_F(CoreScheduler, WorkQueuedDuringItsPhaseRunsAtTheNextRun) {
  scheduler.AddContinuation(FramePhase::Update, [this] {
    // Work added to the phase that is running waits for its next run, while phase 12 is still
    // ahead and runs in this frame. Otherwise a callback that queues itself again could keep the
    // phase from ending.
    Note("first");
    scheduler.AddContinuation(FramePhase::Update, [this] { Note("queued in phase 8"); });
    scheduler.AddContinuation(FramePhase::PostLateUpdate, [this] { Note("queued for phase 12"); });
    scheduler.AddPerFrameItem(FramePhase::Update, [this] {
      Note("item");
      // False ends the item after one step, so the third tick adds no note.
      return false;
    });
  });
  engine.Tick(0.1f);
  engine.Tick(0.1f);
  engine.Tick(0.1f);
  EXPECT_THAT(notes, ElementsAre("1:first", "1:queued for phase 12", "2:queued in phase 8", "2:item"));
}

TEST_F(CoreScheduler, PerFrameItemStepsUntilItAnswersFalse) {
  int steps = 0;
  // Answers true at steps 1 and 2 and false at step 3, so the last two of the five ticks do not
  // call it.
  scheduler.AddPerFrameItem(FramePhase::Update, [&steps] { return ++steps < 3; });
  for (int i = 0; i < 5; ++i) engine.Tick(0.1f);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(scheduler.PendingCount(FramePhase::Update), 0u);
}

TEST_F(CoreScheduler, FailingWorkIsLoggedAndDroppedWhileTheRestRuns) {
  LogCapture log;
  int later = 0;
  // The return type is written out because a body that only throws would be taken as returning
  // void.
  scheduler.AddPerFrameItem(FramePhase::Update, []() -> bool { throw std::runtime_error("bad step"); });
  scheduler.AddContinuation(FramePhase::Update, [] { throw std::runtime_error("bad callback"); });
  scheduler.AddContinuation(FramePhase::Update, [&later] { ++later; });
  engine.Tick(0.1f);
  // A second tick shows that the failed work is not tried again.
  engine.Tick(0.1f);
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Scheduled item in phase 8 failed: bad step"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Scheduled callback in phase 8 failed: bad callback"));
  EXPECT_EQ(scheduler.PendingCount(FramePhase::Update), 0u);
}

TEST_F(CoreScheduler, UnknownPhaseIsReportedAndRunsAsTheMainUpdate) {
  LogCapture log;
  bool ran = false;
  // One past the last phase, 13. The work is reported but not lost.
  scheduler.AddContinuation(static_cast<FramePhase>(14), [&ran] { ran = true; });
  engine.Tick(0.1f);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Frame phase 14 does not exist"));
}

TEST_F(CoreScheduler, PostFromAnotherThreadRunsOnTheMainThreadNextTick) {
  std::thread::id ranOn;
  std::thread worker([&] { scheduler.Post(FramePhase::Update, [&ranOn] { ranOn = std::this_thread::get_id(); }); });
  // Joining first makes sure the work is queued before the tick begins.
  worker.join();
  engine.Tick(0.1f);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace core_test
