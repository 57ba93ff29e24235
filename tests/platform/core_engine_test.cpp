// The frame loop's order of steps, its pluggable systems, and which engine is current.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/platform/core_test_support.h"

namespace core_test {
namespace {

using ::testing::ElementsAre;

using Journal = std::vector<std::string>;

// Drives Engine::Tick with small probes standing in for the input source, the trigger step and the
// renderer, all writing to one shared journal whose entries are then compared with the expected
// order. A component probe adds the entries for updates, routines, queued continuations and
// deferred destruction. The other tests cover a system that throws, which engine is current while
// several exist, a tick started inside a tick, and what the engine's end does to its objects.
struct InputProbe : IInputSource {
  Journal& journal;
  explicit InputProbe(Journal& j) : journal(j) {}
  void PollInput(Engine&) override { journal.push_back("input"); }
};
struct ContactProbe : ITriggerStep {
  Journal& journal;
  explicit ContactProbe(Journal& j) : journal(j) {}
  void StepContacts(Engine&) override { journal.push_back("contacts"); }
};
struct RenderProbe : IRenderer {
  Journal& journal;
  explicit RenderProbe(Journal& j) : journal(j) {}
  void Render(Engine&) override { journal.push_back("render"); }
};

// The journal is set only after AddComponent returns, so it is still null while the component is
// being added. Start is the first method to use it, and that runs during the first tick.
class FrameProbe : public Component {
 public:
  Journal* journal = nullptr;

 protected:
  void Start() override {
    journal->push_back("start");
    StartCoroutine(Waits());
  }
  void Update() override {
    journal->push_back("update");
    engine().scheduler().AddContinuation(FramePhase::Update, [this] { journal->push_back("phase 8"); });
    // Destroyed as soon as it is made, yet OnDestroy waits for the end of the frame: "destroyed"
    // comes last in the journal, after the render and the end-of-frame routines.
    scene().Destroy(scene().CreateGameObject("Doomed").AddComponent<DestroyProbe>(*journal));
  }
  void LateUpdate() override { journal->push_back("late update"); }

 private:
  struct DestroyProbe : Component {
    Journal& journal;
    explicit DestroyProbe(Journal& j) : journal(j) {}
    void OnDestroy() override { journal.push_back("destroyed"); }
  };
  // Needs two ticks: the first brings it from Start to the NextFrame wait, the second writes both
  // of its entries.
  FrameRoutine Waits() {
    co_await NextFrame{};
    journal->push_back("routine");
    co_await EndOfFrame{};
    journal->push_back("end of frame");
  }
};

TEST(CoreEngine, TickRunsItsStepsInTheDocumentedOrder) {
  Journal journal;
  TempFolder folder;
  Engine engine(SettingsIn(folder));
  engine.SetInputSource(std::make_unique<InputProbe>(journal));
  engine.SetTriggerStep(std::make_unique<ContactProbe>(journal));
  engine.SetRenderer(std::make_unique<RenderProbe>(journal));
  engine.scene().CreateGameObject("Probe").AddComponent<FrameProbe>().journal = &journal;

  engine.Tick(0.1f);  // the routine starts in Start
  // Drops the first tick, which holds the one-time "start" entry and has no "routine" entry yet.
  journal.clear();
  engine.Tick(0.1f);
  EXPECT_THAT(journal, ElementsAre("input", "update", "routine", "phase 8", "contacts", "late update", "render",
                                   "end of frame", "destroyed"));
}

TEST(CoreEngine, FailingSystemIsLoggedAndTheFrameGoesOn) {
  struct BrokenRenderer : IRenderer {
    void Render(Engine&) override { throw std::runtime_error("no surface"); }
  };
  TempFolder folder;
  Engine engine(SettingsIn(folder));
  engine.SetRenderer(std::make_unique<BrokenRenderer>());
  LogCapture log;
  engine.Tick(0.1f);
  engine.Tick(0.1f);
  EXPECT_EQ(engine.clock().frameCount(), 2);
  // One error for each of the two ticks: the renderer stays installed and is tried again after it
  // has failed.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Rendering failed: no surface"));
}

TEST(CoreEngine, CurrentIsTheNewestEngineAndTheOneTicking) {
  // Holds only if no engine from an earlier test is still alive.
  EXPECT_EQ(Engine::Current(), nullptr);
  TempFolder folder;
  auto older = std::make_unique<Engine>(SettingsIn(folder));
  EXPECT_EQ(Engine::Current(), older.get());
  {
    TempFolder otherFolder;
    Engine newer(SettingsIn(otherFolder));
    EXPECT_EQ(Engine::Current(), &newer);

    struct SeesEngine : Component {
      Engine* seen = nullptr;
      void Update() override { seen = Engine::Current(); }
    };
    auto& probe = older->scene().CreateGameObject("P").AddComponent<SeesEngine>();
    // Ticking the older engine makes it current for the length of the tick; afterwards the newer
    // one is current again.
    older->Tick(0.1f);
    EXPECT_EQ(probe.seen, older.get()) << "during its tick an engine is current";
    EXPECT_EQ(Engine::Current(), &newer);
  }
  EXPECT_EQ(Engine::Current(), older.get());
  older.reset();
  EXPECT_EQ(Engine::Current(), nullptr);
}

TEST(CoreEngine, TickInsideATickIsRefused) {
  struct Reenters : Component {
    void Update() override { engine().Tick(0.1f); }
  };
  TempFolder folder;
  Engine engine(SettingsIn(folder));
  engine.scene().CreateGameObject("R").AddComponent<Reenters>();
  LogCapture log;
  engine.Tick(0.1f);
  // The inner call does not count as a frame, and the outer tick still completes.
  EXPECT_EQ(engine.clock().frameCount(), 1);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Engine::Tick called during a tick; ignored."));
}

TEST(CoreEngine, ShutdownDisablesAndDestroysEverythingAndStopsRoutines) {
  // Lives outside the block because the components write to it while the engine is being
  // destroyed.
  Journal journal;
  {
    TempFolder folder;
    Engine engine(SettingsIn(folder));
    GameObject& parent = engine.scene().CreateGameObject("P");
    parent.AddComponent<Recorder>(journal);
    engine.scene().CreateGameObject("C", &parent).AddComponent<Recorder>(journal);
    engine.scene().CreateGameObject("FrameProbe").AddComponent<FrameProbe>().journal = &journal;
    engine.Tick(0.1f);
    journal.clear();
  }
  // Every disable comes before the first destroy, and the parent comes before its child.
  // FrameProbe's routine was still waiting for the next frame, so a "routine" entry here would
  // mean it had been resumed.
  EXPECT_THAT(journal, ElementsAre("P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"));
}

}  // namespace
}  // namespace core_test
