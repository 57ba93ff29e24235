// The whole start of the game, headless with a hand-stepped clock: log-in through the embedded
// backend, the player-data sync, the loading bar, the version check and the main scene; and what
// happens when the backend is silent, refuses, or holds incomplete data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "online/backend_connector.h"
#include "online/ui_error_panel.h"
#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/engine_log.h"
#include "platform/game_runner.h"
#include "scenes/game_scenes.h"
#include "startup/log_in.h"
#include "startup/zorbel_managers.h"
#include "tests/support/pass_through_sdk.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_game.h"

namespace {

using namespace Zorbel::Platform;
using Zorbel::Online::BackendConnector;
using Zorbel::Online::ErrorType;

// Passes calls to the real SDK, and can instead stay silent on log-in, refuse it, or drop a key
// from player-data answers. Records the server functions called.
class SteeredSdk : public test_support::PassThroughSdk {
 public:
  using PassThroughSdk::PassThroughSdk;
  // Late holds the log-in back until ReleaseLogin.
  enum class Login { Pass, Silent, Refuse, Late } login = Login::Pass;
  // Taken out of the answers on their way to the game; the data stored in the backend stays whole.
  std::string dropKey;
  // When set, "versionRequest" is answered with this instead of the backend's answer; a discarded
  // value means no answer at all.
  std::optional<nlohmann::json> versionAnswer;
  // Counted when the read is asked for, before the backend answers.
  int dataReads = 0;
  // Names and arguments in call order, including version requests that are answered here and never
  // reach the backend.
  std::vector<std::pair<std::string, nlohmann::json>> functions;

  void LoginWithAndroidDeviceID(const std::string& deviceId, bool create, std::function<void(const LoginResult&)> ok,
                                BackendErrorCallback error) override {
    // Neither callback runs, so only the client's own time-out can end the wait.
    if (login == Login::Silent) return;
    if (login == Login::Late) {
      // The arguments are copied because the references end with this call, while the held log-in
      // may run many frames later. There is one slot, so a second held log-in would replace the
      // first.
      _heldLogin = [this, deviceId, create, ok, error] {
        inner().LoginWithAndroidDeviceID(deviceId, create, ok, error);
      };
      return;
    }
    if (login == Login::Refuse) {
      // The refusal is delivered from the scheduler's Update phase, after this call has returned,
      // so the caller never sees its error callback run inside its own request.
      Engine::Current()->scheduler().AddContinuation(FramePhase::Update, [error] {
        error(BackendError{Zorbel::Contract::ErrorCode::NOT_ALLOWED, "this device is banned"});
      });
      return;
    }
    inner().LoginWithAndroidDeviceID(deviceId, create, std::move(ok), std::move(error));
  }
  void ExecuteFunction(const std::string& name, const nlohmann::json& args,
                       std::function<void(const nlohmann::json&)> ok, BackendErrorCallback error) override {
    // Recorded before the version answer is steered, so tests see the request even when it gets no
    // reply.
    functions.emplace_back(name, args);
    if (name == "versionRequest" && versionAnswer) {
      if (versionAnswer->is_discarded()) return;
      // The answer is copied into the continuation, which keeps it independent of later changes to
      // versionAnswer.
      Engine::Current()->scheduler().AddContinuation(FramePhase::Update, [ok, answer = *versionAnswer] { ok(answer); });
      return;
    }
    inner().ExecuteFunction(name, args, std::move(ok), std::move(error));
  }
  void GetUserData(const std::string& playerId, const std::vector<std::string>& keys,
                   std::function<void(const DataResult&)> ok, BackendErrorCallback error) override {
    ++dataReads;
    inner().GetUserData(
        playerId, keys,
        [this, ok](const DataResult& answer) {
          // The answer arrives as const, so the key is dropped from a copy and that copy is passed
          // on.
          DataResult changed = answer;
          if (changed.Data) changed.Data->erase(dropKey);
          ok(changed);
        },
        std::move(error));
  }
  void ReleaseLogin() {
    // The slot is emptied before the call runs, so a second release does nothing and a log-in held
    // during the call is not wiped out afterwards.
    if (_heldLogin) std::exchange(_heldLogin, nullptr)();
  }

 private:
  // Empty unless a Late log-in is waiting.
  std::function<void()> _heldLogin;
};

// One run of the game from the login scene, its backend steered by a SteeredSdk.
class GameRun : public test_support::WholeGame {
 public:
  // The default version passes the embedded backend's minimum, while 0.0.9, used by the update
  // tests, falls below it.
  explicit GameRun(const std::filesystem::path& folder, const std::string& version = "0.1.0")
      : WholeGame(Settings(folder, version)) {
    // Wraps the SDK the base class has set up. The swap belongs before StartLogin, so that the
    // log-in already goes through the steered one.
    sdk = std::make_shared<SteeredSdk>(assets->Sdk);
    assets->Sdk = sdk;
  }
  LogInM* Model() const { return engine->scene().FindObjectOfType<LogInM>(true); }
  Zorbel::Online::GameError& Errors() const { return *assets->ErrorTracker; }
  Zorbel::Online::UIErrorPanel* Panel() const {
    return engine->scene().FindObjectOfType<Zorbel::Online::UIErrorPanel>(true);
  }
  std::string PlayerId() const { return assets->Data.Field<Zorbel::Data::DataFieldString>("PlayerId").Value(); }

  std::shared_ptr<SteeredSdk> sdk;

 private:
  // Static because its result is an argument of the base class constructor, which runs before this
  // object's own members exist.
  static test_support::WholeGameSettings Settings(const std::filesystem::path& folder, const std::string& version) {
    test_support::WholeGameSettings settings;
    settings.seed = 5;
    settings.version = version;
    settings.dataFolder = folder;
    return settings;
  }
};

class LoginFlow : public ::testing::Test {
 protected:
  LogCapture engineLog;
  test_support::TempFolder dataFolder;
  // Initialised from dataFolder, so it has to be declared after it. Runs in one test that share
  // this folder act as the same device.
  const std::filesystem::path folder = dataFolder.path();
};

TEST_F(LoginFlow, ANewDeviceLogsInSyncsFillsTheBarAndLoadsTheMainScene) {
  GameRun run(folder);
  run.StartLogin();
  std::vector<int> percents;
  // The condition doubles as a probe: it notes the loading percentage whenever it is checked.
  // Model and value are tested first, as neither need exist before the login scene is set up or
  // after it has gone.
  ASSERT_TRUE(run.RunUntil(
      [&] {
        if (auto* model = run.Model(); model && model->LoadingPercent)
          percents.push_back(model->LoadingPercent->Value());
        return run.InMainScene();
      },
      10.0f));
  EXPECT_FALSE(run.PlayerId().empty());
  EXPECT_EQ(run.assets->Data.Field<Zorbel::Data::DataFieldBool>("IsLogIn").Value(), true);
  EXPECT_EQ(run.assets->Data.Field<Zorbel::Data::DataFieldInt>("PlayerLevel").Value(), 1);
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(percents.back(), 100);
  // Equal neighbours are fine, a step back is not: the bar may wait but must not shrink.
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  // The log-in itself is no server function, so the first one recorded is the call that follows
  // it.
  EXPECT_EQ(run.sdk->functions.front().first, "returnPlayer");
  EXPECT_EQ(run.Errors().Type.Value(), ErrorType::NONE);
  EXPECT_TRUE(engineLog.Has(LogLevel::Log, "MainThemePark loaded"));
  // The connector and the analytics hub survive the scene change.
  EXPECT_NE(run.engine->scene().FindObjectOfType<BackendConnector>(), nullptr);
  EXPECT_NE(ZorbelManagers::Of(run.engine->scene()).AnalyticsManager, nullptr);
  EXPECT_NE(ZorbelManagers::Of(run.engine->scene()).NotificationManager, nullptr);
  // The log-in reached analytics once, with the player's id among its values.
  std::ifstream events(folder / "analytics-engine.jsonl");
  int logins = 0;
  // The file holds one JSON object per line, and events other than the log-in are skipped.
  for (std::string line; std::getline(events, line);) {
    const auto event = nlohmann::json::parse(line);
    if (event["event"] != "LOGIN") continue;
    ++logins;
    EXPECT_EQ(event["data"]["value_03"], run.PlayerId());
  }
  EXPECT_EQ(logins, 1);
}

TEST_F(LoginFlow, AReturningPlayerKeepsTheSameAccount) {
  std::string first;
  {
    // The inner scope ends the first run before the second opens the same folder, like closing and
    // restarting the game.
    GameRun run(folder);
    run.StartLogin();
    ASSERT_TRUE(run.RunUntil([&] { return run.InMainScene(); }, 10.0f));
    first = run.PlayerId();
  }
  GameRun again(folder);
  again.StartLogin();
  ASSERT_TRUE(again.RunUntil([&] { return again.InMainScene(); }, 10.0f));
  // The id can only match if the second start found the account of the first instead of creating a
  // new one.
  EXPECT_EQ(again.PlayerId(), first);
}

TEST_F(LoginFlow, ASilentBackendTimesOutAfterTwentySecondsAndOpensThePanelOnce) {
  GameRun run(folder);
  run.sdk->login = SteeredSdk::Login::Silent;
  run.StartLogin();
  // 19.5 s is just short of the limit and the next second ends at 20.5 s, so the time-out is
  // pinned between the two.
  run.RunSeconds(19.5f);
  EXPECT_EQ(run.Errors().Type.Value(), ErrorType::NONE);
  run.RunSeconds(1.0f);
  EXPECT_EQ(run.Errors().Type.Value(), ErrorType::LOGIN_TIMEOUT);
  EXPECT_EQ(run.Errors().NoOfRetries, 1);
  ASSERT_NE(run.Panel(), nullptr);
  EXPECT_EQ(run.Panel()->OpenCount(), 1);
  // Further waiting must neither raise the bar above 90 nor let the game in.
  run.RunSeconds(5.0f);
  EXPECT_EQ(run.Model()->LoadingPercent->Value(), 90);  // the bar stays short of full
  EXPECT_FALSE(run.InMainScene());
}

TEST_F(LoginFlow, ALoginAnswerAfterTheTimeOutStillLogsInAndLoadsTheMainScene) {
  GameRun run(folder);
  run.sdk->login = SteeredSdk::Login::Late;
  run.StartLogin();
  // One second past the time-out, so the error is already up when the held answer is let through.
  run.RunSeconds(21.0f);
  ASSERT_EQ(run.Errors().Type.Value(), ErrorType::LOGIN_TIMEOUT);
  run.sdk->ReleaseLogin();
  // The time-out does not cancel the log-in: the late answer still leads through the sync to the
  // main scene.
  ASSERT_TRUE(run.RunUntil([&] { return run.InMainScene(); }, 10.0f));
  EXPECT_FALSE(run.PlayerId().empty());
  EXPECT_EQ(run.assets->Data.Field<Zorbel::Data::DataFieldBool>("IsLogIn").Value(), true);
}

TEST_F(LoginFlow, ARefusedLoginRaisesLoginErrorAndReloadQuits) {
  GameRun run(folder);
  run.sdk->login = SteeredSdk::Login::Refuse;
  run.StartLogin();
  run.RunSeconds(1.0f);
  EXPECT_EQ(run.Errors().Type.Value(), ErrorType::LOGIN_ERROR);
  ASSERT_NE(run.Panel(), nullptr);
  EXPECT_TRUE(run.Errors().PanelVisible);
  // After a failed log-in the reload button ends the application instead of trying again, and
  // closes the panel as well.
  run.Panel()->OnReloadPress();
  EXPECT_TRUE(run.engine->application().quitRequested());
  EXPECT_FALSE(run.Errors().PanelVisible);
}

TEST_F(LoginFlow, AHeadlessRunExitsNonZeroWithTheReasonWhenItCannotReachTheGame) {
  struct Case {
    SteeredSdk::Login login;
    std::string version;
    int exitCode;
    std::string reason;
  };
  const Case cases[] = {{SteeredSdk::Login::Pass, "0.1.0", 0, ""},
                        {SteeredSdk::Login::Refuse, "0.1.0", 1, "the log-in failed (LOGIN_ERROR)"},
                        {SteeredSdk::Login::Pass, "0.0.9", 1, "this version is too old, an update is needed"}};
  // The exit code, the scene reached and the logged reason have to agree: the good case gives 0
  // and the main scene, the other two give 1 and stay out of it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // A folder of its own makes each case a new device, so no account carries over.
    test_support::TempFolder caseFolder;
    RunnerOptions options;
    options.frames = 600;
    options.contentFolder = ZORBEL_CONTENT_DIR;
    options.dataFolder = caseFolder.path();
    options.version = c.version;
    options.seed = 5;
    options.startScene = GameScenes::LOGIN_SCENE;
    // The capture belongs to the fixture and would still hold the previous case's messages.
    engineLog.Clear();
    {
      GameRunner runner(options);
      ASSERT_TRUE(runner.LoadArt());
      auto assets = GameScenes::RegisterGameScenes(runner.engine());
      auto sdk = std::make_shared<SteeredSdk>(assets->Sdk);
      sdk->login = c.login;
      // The runner is driven directly here, without GameRun, so the SDK has to be swapped by hand
      // before the headless run starts.
      assets->Sdk = sdk;
      EXPECT_EQ(runner.RunHeadless(), c.exitCode);
      EXPECT_EQ(runner.engine().scene().name() == GameScenes::MAIN_SCENE, c.exitCode == 0);
    }
    // In the good case the reason is empty, so the check is that the bare prefix was not logged.
    EXPECT_EQ(engineLog.Contains(LogLevel::Error, "zorbel-park: the game was not reached: " + c.reason),
              c.exitCode != 0);
  }
}

TEST_F(LoginFlow, AMinimumVersionAboveOursAsksForAnUpdate) {
  GameRun run(folder, "0.0.9");
  run.StartLogin();
  int needUpdate = 0;
  // The controller exists only once the login scene is up, and the listener must be on it before
  // the version answer arrives.
  run.RunUntil([&] { return run.engine->scene().FindObjectOfType<LogInC>() != nullptr; }, 1.0f);
  run.engine->scene().FindObjectOfType<LogInC>()->_needUpdate.AddListener([&] { ++needUpdate; });
  run.RunSeconds(6.0f);
  EXPECT_EQ(needUpdate, 1);
  EXPECT_FALSE(run.InMainScene());
}

TEST_F(LoginFlow, AMissingTutorialIdKeepsTheSyncAskingEveryThreeSeconds) {
  GameRun run(folder);
  run.sdk->dropKey = "current_tutorial_id";
  run.StartLogin();
  run.RunSeconds(3.0f);
  // Reads made during the start are subtracted. With one read every 3 s, the next 9 s must add
  // exactly 3.
  const int early = run.sdk->dataReads;
  run.RunSeconds(9.0f);
  EXPECT_EQ(run.sdk->dataReads - early, 3);
  // Without the tutorial id the sync never counts as complete, so the player is not marked as
  // logged in and the bar waits at 90.
  EXPECT_FALSE(run.Model()->IsLogIn->Value());
  EXPECT_FALSE(run.InMainScene());
  EXPECT_EQ(run.Model()->LoadingPercent->Value(), 90);
}

TEST_F(LoginFlow, SixBuildingActionsWithinFiveSecondsGoAsOneMergeRequest) {
  GameRun run(folder);
  run.StartLogin();
  ASSERT_TRUE(run.RunUntil([&] { return run.InMainScene(); }, 10.0f));
  // The first screen's transition and the daily bonus request (which sends the queue first).
  run.RunSeconds(3.0f);
  BackendConnector& connector = BackendConnector::Instance(run.engine->scene());
  // Empties the queue, so that actions left from the start cannot slip into the batch counted
  // below.
  connector.ForceSendRequests();
  connector.BuildingItemRequest("merge", "1_1");  // more than 5 s since the start: sent alone
  run.RunSeconds(0.5f);
  // Forgets the calls so far, including the request sent alone, which leaves only what the six
  // actions cause.
  run.sdk->functions.clear();
  // Six actions half a second apart: the last is made 3 s after the lone request and the check
  // follows at 3.5 s, so the batch is out before five seconds have passed.
  for (int i = 0; i < 6; ++i) {
    connector.BuildingItemRequest("merge", "1_1");
    run.RunSeconds(0.5f);
  }
  ASSERT_EQ(run.sdk->functions.size(), 1u);
  EXPECT_EQ(run.sdk->functions[0].first, "mergeRequest");
  EXPECT_EQ(run.sdk->functions[0].second["requests"].size(), 6u);
  // The batch holds merges only, so the flag for buying or selling stays false.
  EXPECT_EQ(run.sdk->functions[0].second["hasBuySell"], false);
}

TEST_F(LoginFlow, TheVersionAnswerDecidesBetweenUpdateAndTheMainScene) {
  struct Case {
    nlohmann::json answer;
    int needUpdate, canUpdate;
    bool mainScene;
  };
  // The game runs as 1.2.3. A minimum of 1.2.4 demands an update, and a newer current version
  // merely offers one, but both hold back the main scene. Equal versions go straight on, and so do
  // an unreadable minimum and an answer lacking currentVersion, even with a minimum of 9.9.9.
  const std::vector<Case> cases = {
      {{{"minVersion", "1.2.4"}, {"currentVersion", "1.3.0"}}, 1, 0, false},
      {{{"minVersion", "1.2.3"}, {"currentVersion", "1.3.0"}}, 0, 1, false},
      {{{"minVersion", "1.2.3"}, {"currentVersion", "1.2.3"}}, 0, 0, true},
      {{{"minVersion", "one.two"}, {"currentVersion", "1.2.3"}}, 0, 0, true},
      {{{"minVersion", "9.9.9"}}, 0, 0, true},           // invalid version data
      {nlohmann::json::value_t::discarded, 0, 0, true},  // no answer: on after 10 s
  };
  for (const auto& expected : cases) {
    test_support::TempFolder caseFolder;
    {
      GameRun run(caseFolder.path(), "1.2.3");
      // Set before the log-in starts, so the first version request already gets the steered
      // answer.
      run.sdk->versionAnswer = expected.answer;
      run.StartLogin();
      run.RunUntil([&] { return run.engine->scene().FindObjectOfType<LogInC>() != nullptr; }, 1.0f);
      int needUpdate = 0, canUpdate = 0;
      auto* controller = run.engine->scene().FindObjectOfType<LogInC>();
      ASSERT_NE(controller, nullptr);
      controller->_needUpdate.AddListener([&] { ++needUpdate; });
      controller->_canUpdate.AddListener([&] { ++canUpdate; });
      // Without an answer the run is checked at about 9 s, when it must still be waiting, and
      // again 5 s later, when the 10 s limit has passed. With an answer, 5 s are enough.
      run.RunSeconds(expected.answer.is_discarded() ? 9.0f : 5.0f);
      if (expected.answer.is_discarded()) {
        EXPECT_FALSE(run.InMainScene()) << "left before the version check timed out";
        run.RunSeconds(5.0f);
        EXPECT_TRUE(engineLog.Has(LogLevel::Error, "version check timeout."));
      }
      EXPECT_EQ(needUpdate, expected.needUpdate) << expected.answer.dump();
      EXPECT_EQ(canUpdate, expected.canUpdate) << expected.answer.dump();
      EXPECT_EQ(run.InMainScene(), expected.mainScene) << expected.answer.dump();
    }
  }
}

TEST_F(LoginFlow, StartingTheLoginClearsOldErrorsButKeepsLoginFailures) {
  // An error left from play is wiped when the log-in starts, while a log-in time-out has to stay.
  for (const auto& [before, after] : std::vector<std::pair<ErrorType, ErrorType>>{
           {ErrorType::SPIN_ERROR, ErrorType::NONE}, {ErrorType::LOGIN_TIMEOUT, ErrorType::LOGIN_TIMEOUT}}) {
    GameRun run(folder);
    // Set before StartLogin, so the error is an old one from the login scene's point of view.
    run.Errors().Type.SetValue(before);
    run.StartLogin();
    run.RunUntil([&] { return run.engine->scene().FindObjectOfType<LogInC>() != nullptr; }, 1.0f);
    run.RunSeconds(0.2f);
    EXPECT_EQ(run.Errors().Type.Value(), after) << Zorbel::Online::ErrorTypeName(before);
  }
}

TEST_F(LoginFlow, TheErrorCounterCountsEveryErrorOfTheRunAndThePanelOpensOnce) {
  GameRun run(folder);
  run.StartLogin();
  ASSERT_TRUE(run.RunUntil([&] { return run.InMainScene(); }, 10.0f));
  run.Errors().Type.SetValue(ErrorType::MERGE_ERROR);
  // Setting the same type again still counts, so the counter follows each report and not just
  // changes of value.
  run.Errors().Type.SetValue(ErrorType::MERGE_ERROR);
  EXPECT_EQ(run.Errors().NoOfRetries, 2);  // still counting after the login scene has gone

  test_support::TempFolder otherFolder;
  // The first run is still alive here, so the second one gets its own data folder.
  GameRun other(otherFolder.path());
  // A silent backend keeps the game in the login scene, where this panel lives, while the errors
  // are raised.
  other.sdk->login = SteeredSdk::Login::Silent;
  other.StartLogin();
  other.RunUntil([&] { return other.Panel() != nullptr && other.Model()->LoadingPercent != nullptr; }, 1.0f);
  other.Errors().Type.SetValue(ErrorType::DATA_ERROR);
  other.Errors().Type.SetValue(ErrorType::DATA_ERROR);
  EXPECT_EQ(other.Errors().NoOfRetries, 2);
  // The second error finds the panel already open: it raises the counter but does not open the
  // panel again.
  EXPECT_EQ(other.Panel()->OpenCount(), 1);
}

}  // namespace
