// The headless runner and the demo content it starts by default.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/demo_scene.h"
#include "platform/game_runner.h"
#include "platform/quit_work.h"
#include "tests/platform/core_test_support.h"

namespace core_test {
namespace {

// Builds the options shared by the runner tests: a frame limit, a temporary data folder, a fixed
// seed and the demo's start scene, which most of the tests replace with a scene of their own. Each
// test registers its scene with the runner's engine, calls RunHeadless and then checks the exit
// code, the frame count and the log. Together they cover the ways a run can end: at its frame
// limit, by the game quitting, after work left over at quit, or at once because the start scene is
// unknown. A limit of 0 means that the run goes on until the game quits.
RunnerOptions OptionsIn(const TempFolder& folder, int64_t frames) {
  RunnerOptions options;
  options.frames = frames;
  options.dataFolder = folder.path();
  options.seed = 1;
  options.startScene = DemoSceneName;
  return options;
}

TEST(CoreRunner, HeadlessRunTicksTheGivenFramesAtASixtiethOfASecond) {
  TempFolder folder;
  GameRunner runner(OptionsIn(folder, 241));
  // Has to come before the run, which looks up the start scene by name.
  RegisterDemoContent(runner.engine());
  LogCapture log;
  EXPECT_EQ(runner.RunHeadless(), 0);
  EXPECT_EQ(runner.engine().clock().frameCount(), 241);
  // Each headless frame advances the clock by 1/60 s whatever the real time, so 241 frames make
  // about 4.017 s.
  EXPECT_NEAR(runner.engine().clock().time(), 241.0f / 60.0f, 1e-3f);
  // The demo: one report per second of game time, and the park scene arrives after three.
  EXPECT_THAT(log.Messages(LogLevel::Log),
              ::testing::ElementsAre(::testing::StartsWith("[demo] 1 s of game time, frame 61, scene \"EngineDemo\""),
                                     ::testing::StartsWith("[demo] 2 s"), ::testing::StartsWith("[demo] 3 s"),
                                     "[demo] scene \"EngineDemoPark\" loaded on frame 182",
                                     ::testing::StartsWith("[demo] 4 s of game time, frame 241"),
                                     "zorbel-park: ran 241 frames headless (4.0 s of game time)"));
}

TEST(CoreRunner, RunStopsWhenTheGameQuits) {
  struct Quitter : Component {
    int* quits = nullptr;
    void Update() override {
      if (Time::frameCount() == 5) engine().application().Quit();
    }
    void OnApplicationQuit() override { ++*quits; }
  };
  // Declared before the runner, so the counter outlives the component that holds a pointer to it.
  int quits = 0;
  TempFolder folder;
  RunnerOptions options = OptionsIn(folder, 0);  // until the game quits
  options.startScene = "Quick";
  GameRunner runner(options);
  runner.engine().scenes().Register(
      "Quick", [&quits](Scene& scene) { scene.CreateGameObject("Q").AddComponent<Quitter>().quits = &quits; });
  LogCapture log;
  EXPECT_EQ(runner.RunHeadless(), 0);
  // The frame in which the game quits is the last one ticked.
  EXPECT_EQ(runner.engine().clock().frameCount(), 5);
  EXPECT_EQ(quits, 1) << "the quit notice is not repeated at the end of the run";
}

TEST(CoreRunner, ARunWithoutAFrameLimitSaysSoAndReportsEveryMinuteOfGameTime) {
  struct Quitter : Component {
    void Update() override {
      // Two progress reports of 3600 frames each and ten frames more give 7210 frames, which at 60
      // per second is the 120.2 s in the closing line.
      if (Time::frameCount() == 2 * GameRunner::ProgressFrames + 10) engine().application().Quit();
    }
  };
  TempFolder folder;
  RunnerOptions options = OptionsIn(folder, 0);
  options.startScene = "Long";
  GameRunner runner(options);
  runner.engine().scenes().Register("Long", [](Scene& scene) { scene.CreateGameObject("Q").AddComponent<Quitter>(); });
  LogCapture log;
  EXPECT_EQ(runner.RunHeadless(), 0);
  EXPECT_THAT(log.Messages(LogLevel::Log),
              ::testing::ElementsAre(::testing::StartsWith("zorbel-park: running headless until the game quits"),
                                     "zorbel-park: 3600 frames headless (60 s of game time)",
                                     "zorbel-park: 7200 frames headless (120 s of game time)",
                                     "zorbel-park: ran 7210 frames headless (120.2 s of game time)"));
}

TEST(CoreRunner, EndOfAFixedRunIsAQuit) {
  struct SavesOnQuit : Component {
    void OnApplicationQuit() override { engine().files().WriteAllText("saved", "yes"); }
  };
  TempFolder folder;
  // Nothing in this scene calls Quit; reaching the limit of three frames must bring the quit
  // notice by itself.
  RunnerOptions options = OptionsIn(folder, 3);
  options.startScene = "Saver";
  GameRunner runner(options);
  runner.engine().scenes().Register("Saver",
                                    [](Scene& scene) { scene.CreateGameObject("S").AddComponent<SavesOnQuit>(); });
  LogCapture log;
  EXPECT_EQ(runner.RunHeadless(), 0);
  EXPECT_EQ(runner.engine().files().ReadAllText("saved"), "yes");
}

// What a game sends at quit is answered on later frames: the runner keeps ticking until it is, and
// gives up at the deadline when it never is.
TEST(CoreRunner, AQuitWaitsForItsPendingWorkWithinADeadline) {
  struct SendsOnQuit : Component {
    int pending = 0;
    bool answers = true;
    void Awake() override {
      // The engine is given a function to ask, not a number, so each check sees how many requests
      // are open at that moment.
      engine().application().quitWork().Add("request", [this] { return static_cast<std::size_t>(pending); });
    }
    // Work appears only at the quit, so the two frames of the normal run have nothing to answer.
    void OnApplicationQuit() override { pending = 3; }
    void Update() override {
      if (answers && pending > 0) --pending;
    }
  };
  TempFolder folder;
  RunnerOptions options = OptionsIn(folder, 2);
  options.startScene = "Sender";
  GameRunner runner(options);
  runner.engine().scenes().Register("Sender",
                                    [](Scene& scene) { scene.CreateGameObject("S").AddComponent<SendsOnQuit>(); });
  LogCapture log;
  EXPECT_EQ(runner.RunHeadless(), 0);
  auto* sender = runner.engine().scene().FindObjectOfType<SendsOnQuit>();
  EXPECT_EQ(sender->pending, 0);
  // The two frames of the run, then three more that each answer one request: 3, 2, 1, 0.
  EXPECT_EQ(runner.engine().clock().frameCount(), 2 + 3);
  EXPECT_TRUE(log.Has(LogLevel::Log, "quit: waiting up to 5.0 s for 3 request(s) to reach the backend"));
  EXPECT_TRUE(log.Contains(LogLevel::Log, "quit: everything queued reached the backend after "));

  // From here on no request is answered, so the wait can end only at its deadline and must report
  // failure.
  sender->answers = false;
  sender->pending = 2;
  QuitWaitSettings soon;
  // Shorter than the 5 s limit seen in the log above, so the test does not have to sit that out.
  soon.deadline = std::chrono::milliseconds(50);
  soon.tickInterval = std::chrono::milliseconds(5);
  EXPECT_FALSE(FinishQuitWork(runner.engine(), soon));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "with 2 request(s) not answered by the backend"));
}

TEST(CoreRunner, UnknownStartSceneFailsWithAClearMessage) {
  TempFolder folder;
  RunnerOptions options = OptionsIn(folder, 10);
  options.startScene = "Nowhere";
  GameRunner runner(options);
  LogCapture log;
  EXPECT_EQ(runner.RunHeadless(), 1);
  EXPECT_TRUE(log.Has(LogLevel::Error, "The start scene could not be loaded: No scene is named \"Nowhere\"."));
  // The scene is loaded before the first tick, so a failed load ends the run without a single
  // frame.
  EXPECT_EQ(runner.engine().clock().frameCount(), 0);
}

TEST(CoreRunner, DefaultDataFolderFollowsTheUsersDataHome) {
  const char* savedData = std::getenv("XDG_DATA_HOME");
  // Copied at once, because a later setenv may invalidate the pointer that getenv returned.
  const std::string saved = savedData ? savedData : "";
  ::setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(DefaultDataFolder(), std::filesystem::path("/srv/data/zorbel-park"));
  ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
  const char* home = std::getenv("HOME");
  // The fallback can be checked only where HOME is itself an absolute path.
  if (home != nullptr && home[0] == '/') {
    EXPECT_EQ(DefaultDataFolder(), std::filesystem::path(home) / ".local/share/zorbel-park");
  }
  // The environment belongs to the whole process, so later tests must find it as it was: the old
  // value is put back, or the variable removed if there was none.
  if (savedData) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
}  // namespace core_test
