// Frame routines: each kind of wait, nesting, and stopping by disable, destroy and handle.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "tests/platform/core_test_support.h"

namespace core_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs routines on request and writes "<frame>:<text>" notes.
class Runner : public Component {
 public:
  std::vector<std::string> notes;
  std::vector<std::string>* alsoTo = nullptr;  // a journal that outlives the component

  // The frame number is 0 until the first tick, so notes written by a routine started before it
  // begin with "0:".
  void Note(const std::string& text) {
    notes.push_back(std::to_string(Time::frameCount()) + ":" + text);
    if (alsoTo) alsoTo->push_back(notes.back());
  }

  // Writes one note per frame and the closing note one frame after the last of them: Frames(2)
  // started in frame 1 writes in frames 1, 2 and 3. With a count of zero it would finish without
  // waiting.
  FrameRoutine Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Note("frame " + std::to_string(i));
      co_await NextFrame{};
    }
    Note("frames done");
  }
  FrameRoutine Seconds(float seconds) {
    Note("wait");
    co_await WaitForSeconds{seconds};
    Note("waited");
  }
  FrameRoutine EndOfFrames() {
    co_await EndOfFrame{};
    Note("end 1");
    co_await EndOfFrame{};
    Note("end 2");
  }
  // Keeps a reference to the caller's flag across its wait, so the flag must live as long as the
  // routine does.
  FrameRoutine Until(const bool& flag) {
    co_await WaitUntil([&flag] { return flag; });
    Note("condition met");
  }
  // Awaiting another routine runs it as part of this one; the zero wait after it still costs one
  // frame.
  FrameRoutine Outer() {
    Note("outer start");
    co_await Frames(2);
    Note("outer after inner");
    co_await Seconds(0.0f);
    Note("outer done");
  }
  FrameRoutine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("broken routine");
  }
  // Stops its own component from inside a step: 0 disables it, 1 stops all its routines, 2
  // destroys its object. The step under way is not cut short, so the note after the stop is still
  // written, but the wait that follows is not resumed.
  FrameRoutine StopsItself(int how) {
    co_await NextFrame{};
    if (how == 0) SetEnabled(false);
    if (how == 1) StopAllCoroutines();
    if (how == 2) scene().Destroy(gameObject());
    Note("rest of the step");
    co_await NextFrame{};
    Note("never");
  }
  // Has no end of its own, so it falls silent only when something stops it.
  FrameRoutine Forever() {
    while (true) {
      Note("tick");
      co_await NextFrame{};
    }
  }
};

// Each member is initialised from the one before it, so their order matters. The engine is also
// destroyed before the folder it was set up with.
class CoreRoutine : public ::testing::Test {
 protected:
  TempFolder folder;
  Engine engine{SettingsIn(folder)};
  GameObject& object = engine.scene().CreateGameObject("R");
  Runner& runner = object.AddComponent<Runner>();
};

TEST_F(CoreRoutine, RoutineRunsAtOnceThenOncePerFrameAfterUpdate) {
  engine.Tick(0.1f);  // frame 1
  // StartCoroutine runs the routine up to its first wait before it returns, which puts "frame 0"
  // in frame 1 without another tick.
  RoutineHandle handle = runner.StartCoroutine(runner.Frames(2));
  EXPECT_TRUE(handle.IsRunning());
  engine.Tick(0.1f);
  engine.Tick(0.1f);
  EXPECT_THAT(runner.notes, ElementsAre("1:frame 0", "2:frame 1", "3:frames done"));
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(CoreRoutine, SecondsAccumulateScaledFrameTime) {
  struct Case {
    float seconds;
    float step;
    float timeScale;
    int resumeFrame;  // the frame in which the routine resumes (started before frame 1)
  };
  // At half speed each 0.25 s step counts as 0.125 s, so one second takes eight frames. Sixty
  // float additions of 1/60 need not give exactly 1, and that case makes sure no 61st frame is
  // needed. A negative or NaN duration behaves like zero and waits one frame.
  const Case cases[] = {
      {1.0f, 0.25f, 1.0f, 4},          // 0.25, 0.5, 0.75, 1.0
      {1.0f, 1.0f / 60.0f, 1.0f, 60},  // sixty steps of 1/60 s make one second
      {1.0f, 0.25f, 0.5f, 8},          // half speed
      {0.3f, 0.25f, 1.0f, 2},          // the first step past the duration
      {0.0f, 0.25f, 1.0f, 1},          // zero waits one frame
      {-1.0f, 0.25f, 1.0f, 1},        {std::numeric_limits<float>::quiet_NaN(), 0.25f, 1.0f, 1},
  };
  for (const Case& c : cases) {
    TempFolder caseFolder;
    // A fresh engine for each case starts again at frame 0 and carries over no time scale.
    Engine caseEngine(SettingsIn(caseFolder));
    caseEngine.clock().SetTimeScale(c.timeScale);
    auto& caseRunner = caseEngine.scene().CreateGameObject("R").AddComponent<Runner>();
    caseRunner.StartCoroutine(caseRunner.Seconds(c.seconds));
    int resumed = 0;
    // The limit of 200 frames ends the loop if the routine never resumes; resumed then stays 0,
    // which matches no case.
    for (int frame = 1; frame <= 200 && resumed == 0; ++frame) {
      caseEngine.Tick(c.step);
      // The first note is written at the start, the second when the wait is over.
      if (caseRunner.notes.size() == 2) resumed = frame;
    }
    EXPECT_EQ(resumed, c.resumeFrame) << c.seconds << " s in steps of " << c.step << " at scale " << c.timeScale;
  }
}

TEST_F(CoreRoutine, TimeScaleZeroHoldsSecondsButNotRealtime) {
  struct RealtimeRunner : Runner {
    FrameRoutine Realtime() {
      co_await WaitForSecondsRealtime{0.5f};
      Note("realtime");
    }
  };
  auto& realtime = engine.scene().CreateGameObject("T").AddComponent<RealtimeRunner>();
  engine.clock().SetTimeScale(0.0f);
  runner.StartCoroutine(runner.Seconds(0.1f));
  realtime.StartCoroutine(realtime.Realtime());
  // At scale zero the scaled wait gains nothing in five ticks, while the realtime one reaches 0.5
  // s in its second step of 0.25 s.
  for (int i = 0; i < 5; ++i) engine.Tick(0.25f);
  EXPECT_THAT(runner.notes, ElementsAre("0:wait"));
  EXPECT_THAT(realtime.notes, ElementsAre("2:realtime"));
}

TEST_F(CoreRoutine, EndOfFrameResumesAfterRenderOfTheSameFrame) {
  struct Probe : IRenderer {
    Runner* runner;
    explicit Probe(Runner* r) : runner(r) {}
    void Render(Engine&) override { runner->Note("render"); }
  };
  engine.SetRenderer(std::make_unique<Probe>(&runner));
  runner.StartCoroutine(runner.EndOfFrames());
  engine.Tick(0.1f);
  engine.Tick(0.1f);
  // The second EndOfFrame is awaited during the end of frame 1 and resumes in frame 2, not again
  // in the same frame.
  EXPECT_THAT(runner.notes, ElementsAre("1:render", "1:end 1", "2:render", "2:end 2"));
}

TEST_F(CoreRoutine, WaitUntilChecksEachFrameFromTheNextOn) {
  bool flag = true;
  runner.StartCoroutine(runner.Until(flag));
  EXPECT_THAT(runner.notes, IsEmpty()) << "a condition is not checked at the start";
  engine.Tick(0.1f);
  EXPECT_THAT(runner.notes, ElementsAre("1:condition met"));

  flag = false;
  runner.StartCoroutine(runner.Until(flag));
  engine.Tick(0.1f);
  engine.Tick(0.1f);
  flag = true;
  engine.Tick(0.1f);
  // The second routine starts in frame 1 and finds the flag false in frames 2 and 3, so it goes on
  // in frame 4.
  EXPECT_THAT(runner.notes, ElementsAre("1:condition met", "4:condition met"));
}

TEST_F(CoreRoutine, NestedRoutineRunsToItsEndBeforeTheOuterContinues) {
  runner.StartCoroutine(runner.Outer());
  for (int i = 0; i < 4; ++i) engine.Tick(0.1f);
  // The inner routine's first step runs in the same frame as the outer's start, and the outer
  // continues in the very frame in which the inner ends. Neither hand-over costs a frame; only the
  // waits do.
  EXPECT_THAT(runner.notes, ElementsAre("0:outer start", "0:frame 0", "1:frame 1", "2:frames done",
                                        "2:outer after inner", "2:wait", "3:waited", "3:outer done"));
}

TEST_F(CoreRoutine, RoutinesStopOnDisableDestroyHandleAndStopAll) {
  enum class Stop { Disable, Deactivate, Destroy, Handle, All };
  for (Stop stop : {Stop::Disable, Stop::Deactivate, Stop::Destroy, Stop::Handle, Stop::All}) {
    // The notes are counted here rather than in the component, whose own list is gone once the
    // Destroy case has run.
    std::vector<std::string> journal;
    TempFolder caseFolder;
    Engine caseEngine(SettingsIn(caseFolder));
    GameObject& host = caseEngine.scene().CreateGameObject("R");
    auto& caseRunner = host.AddComponent<Runner>();
    caseRunner.alsoTo = &journal;
    RoutineHandle handle = caseRunner.StartCoroutine(caseRunner.Forever());
    caseEngine.Tick(0.1f);
    switch (stop) {
      case Stop::Disable:
        caseRunner.SetEnabled(false);
        break;
      case Stop::Deactivate:
        host.SetActive(false);
        break;
      case Stop::Destroy:
        caseEngine.scene().Destroy(caseRunner);
        break;
      case Stop::Handle:
        caseRunner.StopCoroutine(handle);
        break;
      case Stop::All:
        caseRunner.StopAllCoroutines();
        break;
    }
    // Taken after the stop and before the next tick, so any further "tick" note would show.
    const std::size_t notesBefore = journal.size();
    caseEngine.Tick(0.1f);
    EXPECT_FALSE(handle.IsRunning()) << static_cast<int>(stop);
    EXPECT_EQ(journal.size(), notesBefore) << static_cast<int>(stop);
    if (stop == Stop::Disable) {
      caseRunner.SetEnabled(true);
      caseEngine.Tick(0.1f);
      EXPECT_EQ(journal.size(), notesBefore) << "a stopped routine does not come back";
    }
    // The engine must have dropped the routine altogether, not just have stopped resuming it.
    EXPECT_EQ(caseEngine.routines().Count(), 0u) << static_cast<int>(stop);
  }
}

TEST_F(CoreRoutine, RoutineThatStopsItselfEndsAtItsNextWait) {
  for (int how : {0, 1, 2}) {
    std::vector<std::string> journal;
    TempFolder caseFolder;
    Engine caseEngine(SettingsIn(caseFolder));
    auto& caseRunner = caseEngine.scene().CreateGameObject("R").AddComponent<Runner>();
    caseRunner.alsoTo = &journal;
    RoutineHandle handle = caseRunner.StartCoroutine(caseRunner.StopsItself(how));
    // The routine stops itself in frame 1; the two further ticks would bring out "never" if its
    // last wait were resumed.
    for (int i = 0; i < 3; ++i) caseEngine.Tick(0.1f);
    EXPECT_THAT(journal, ElementsAre("1:rest of the step")) << how;
    EXPECT_FALSE(handle.IsRunning()) << how;
  }
}

TEST_F(CoreRoutine, RoutineThatThrowsIsLoggedAndStopped) {
  LogCapture log;
  RoutineHandle handle = runner.StartCoroutine(runner.Throws());
  engine.Tick(0.1f);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(log.Has(LogLevel::Error, "Frame routine on \"R\" stopped: broken routine"));
}

TEST_F(CoreRoutine, StartOnInactiveComponentIsRefused) {
  LogCapture log;
  object.SetActive(false);
  RoutineHandle handle = runner.StartCoroutine(runner.Frames(1));
  EXPECT_FALSE(handle.IsRunning());
  // Calling Frames only creates the routine. Its body runs once it is started, so a refused start
  // leaves no "frame 0" note.
  EXPECT_THAT(runner.notes, IsEmpty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Frame routine not started"));
}

}  // namespace
}  // namespace core_test
