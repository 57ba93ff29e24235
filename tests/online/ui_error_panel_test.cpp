// The error panel: one open at a time, reload quitting after too many errors or a log-in failure,
// and the support link from the localisation table.
#include <gtest/gtest.h>

#include "data/content_loader.h"
#include "data/language_data.h"
#include "online/backend_connector.h"
#include "online/ui_error_panel.h"
#include "platform/engine_log.h"
#include "tests/online/online_test_support.h"

namespace {

using namespace Zorbel::Online;

// Each test gets its own engine and panel, wired by hand, and reads results from the shared
// tracker and the hook counters.
class ErrorPanelTest : public ::testing::Test {
 protected:
  ErrorPanelTest() {
    auto& object = test.engine().scene().CreateGameObject("ErrorPanel");
    panel = &object.AddComponent<UIErrorPanel>();
    panel->_errorTracker = tracker;
    panel->_supportButton = &test.engine().scene().CreateGameObject("Support", &object);
    panel->_playerIdText = &test.engine().scene().CreateGameObject("PlayerId", &object);
    panel->_hookReload.AddListener([this] { ++reloads; });
  }
  online_test::TestEngine test;
  std::shared_ptr<GameError> tracker = std::make_shared<GameError>();
  UIErrorPanel* panel = nullptr;
  int reloads = 0;
};

TEST_F(ErrorPanelTest, OpensOnceUntilReloadIsPressed) {
  int fades = 0;
  panel->_hookFadeIn.AddListener([&] { ++fades; });
  // The first call marks the panel visible in the tracker. The second finds it open and must not
  // fade in again, hence one fade for two calls.
  panel->Open();
  panel->Open();
  EXPECT_EQ(fades, 1);
  EXPECT_TRUE(tracker->PanelVisible);
  panel->OnReloadPress();
  EXPECT_FALSE(tracker->PanelVisible);
  EXPECT_EQ(reloads, 1);
  // Reload has cleared PanelVisible, so this call opens the panel again. The count is 2 after
  // three calls because the ignored one is not counted.
  panel->Open();
  EXPECT_EQ(panel->OpenCount(), 2);
}

TEST_F(ErrorPanelTest, ReloadQuitsAtTheRetryLimitOrAfterALoginFailure) {
  struct Case {
    ErrorType type;
    int retries;
    bool quits;
  };
  // Two and three retries on a data error put the limit at three. The log-in cases stay below it,
  // with 0 and 1 retries, so their quit comes from the error type alone.
  const std::vector<Case> cases = {{ErrorType::DATA_ERROR, 2, false},
                                   {ErrorType::DATA_ERROR, 3, true},
                                   {ErrorType::LOGIN_ERROR, 0, true},
                                   {ErrorType::LOGIN_TIMEOUT, 1, true}};
  for (const auto& expected : cases) {
    // A fresh engine for each case keeps a quit requested in one from being read in the next.
    online_test::TestEngine run;
    auto& panelHere = run.engine().scene().CreateGameObject("ErrorPanel").AddComponent<UIErrorPanel>();
    auto errors = std::make_shared<GameError>();
    panelHere._errorTracker = errors;
    errors->Type.SetValue(expected.type);
    errors->NoOfRetries = expected.retries;
    panelHere.OnReloadPress();
    EXPECT_EQ(run.engine().application().quitRequested(), expected.quits)
        << ErrorTypeName(expected.type) << " after " << expected.retries;
    EXPECT_EQ(run.engine().application().restartRequested(), expected.quits) << "the quit is a restart";
  }
}

TEST_F(ErrorPanelTest, SupportShowsBothPartsAndOpensTheLocalisedSupportPage) {
  panel->ShowSupport(false);
  EXPECT_FALSE(panel->_supportButton->activeSelf());
  EXPECT_FALSE(panel->_playerIdText->activeSelf());
  panel->ShowSupport(true);
  EXPECT_TRUE(panel->_supportButton->activeSelf() && panel->_playerIdText->activeSelf());

  auto assets = Zorbel::Data::ContentLoader::LoadDataAssets(ZORBEL_CONTENT_DIR);
  // The panel gets a bare pointer into `assets`, which has to live until the press below is done.
  panel->_localisation = &assets.Language("LanguageData");
  int supports = 0;
  panel->_hookSupport.AddListener([&] { ++supports; });
  // The capture has to exist before the press, since the address is checked through the log.
  Zorbel::Platform::LogCapture log;
  panel->OnSupportPress();
  EXPECT_TRUE(log.Contains(Zorbel::Platform::LogLevel::Log, "https://support.zorbel.example/park"));
  EXPECT_EQ(supports, 1);
}

}  // namespace
