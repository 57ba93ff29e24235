// Rewarded adverts over the mediation stand-in: retries with growing delays, shows that end on their
// own ad unit's notices only, failures, unknown placements and banners.
#include <gtest/gtest.h>

#include "platform/ui/selectable.h"
#include "services/ad_mediation_sdk.h"
#include "services/ads_button_pressed.h"
#include "services/ads_manager.h"
#include "tasks/task_extensions.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_engine.h"

namespace {

using namespace Zorbel::Ads;
using test_support::TestEngine;

// The mediation SDK and the ad unit table are static and outlive a test, so the constructor resets
// and configures them each time and the destructor puts the default settings back.
class AdsTest : public ::testing::Test {
 protected:
  AdsTest() {
    AdMediationSdk::Reset();
    AdMediationSdk::Settings = AdMediationSettings{0.0f, 0.0f, 3.0f, 1.0f, 0.0f};
    AdMediationSdk::SetSdkKey("key");
    AdMediationSdk::InitializeSdk();
    test.Run(2);
    MediatedAdsManager::AdUnits = {{"AdsforCoin", "00000000000000c1"}, {"doublecoin", "00000000000000d2"}};
  }
  ~AdsTest() override { AdMediationSdk::Settings = {}; }
  TestEngine test{3, ZORBEL_CONTENT_DIR};
  test_support::LogCapture log;
  MediatedAdsManager ads;
};

TEST_F(AdsTest, FailedLoadsRetryAfterTwoFourEightUpToSixtyFourSeconds) {
  // The delay is 2 to the power of the failure count, with the power capped at 6: failure 3 waits
  // 8 seconds, failures 7 and 12 both wait 64.
  const std::vector<std::pair<int, float>> delays = {{1, 2},  {2, 4},  {3, 8},  {4, 16},
                                                     {5, 32}, {6, 64}, {7, 64}, {12, 64}};
  for (const auto& [failures, seconds] : delays) EXPECT_EQ(RewardedAdLoadTask::RetryDelayFor(failures), seconds);

  // With a fill rate of 0 each load fails, so the task keeps retrying and the request times show
  // its real delays.
  AdMediationSdk::Settings.fillRate = 0.0f;
  auto load = std::make_shared<RewardedAdLoadTask>("00000000000000c1");
  Zorbel::Task::TaskExtensions::Start(load);
  std::vector<float> loadTimes;
  int seen = 0;
  // At 60 frames a second this covers 200 seconds. The six delays add up to 126, so the seventh
  // request falls well inside the loop.
  for (int frame = 0; frame < 60 * 200; ++frame) {
    if (AdMediationSdk::LoadRequests() > seen) {
      seen = AdMediationSdk::LoadRequests();
      loadTimes.push_back(test.engine().clock().time());
    }
    test.Run(1);
  }
  // Six gaps need seven request times; the loop below reads one element past each index.
  ASSERT_GE(loadTimes.size(), 7u);
  const std::vector<float> expected = {2, 4, 8, 16, 32, 64};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(loadTimes[i + 1] - loadTimes[i], expected[i], 0.1f) << "after failure " << i + 1;
  }
  EXPECT_TRUE(load->IsRunning());  // no attempt limit
  AdMediationSdk::Settings.fillRate = 1.0f;
  // The longest wait is 64 seconds, so 70 are enough for the pending retry to come round and find
  // an advert.
  test.RunSeconds(70.0f);
  EXPECT_TRUE(load->IsSuccess());
}

// The listener asks for a new load while the failure notice is still being delivered. That load
// must not be shortened by the update that is already under way, so the two failures have to lie a
// full second apart.
TEST_F(AdsTest, ALoadAskedForFromInsideANoticeTakesTheFullLoadTime) {
  AdMediationSdk::Settings.fillRate = 0.0f;
  AdMediationSdk::Settings.loadSeconds = 1.0f;
  std::vector<float> failedAt;
  auto retry = Zorbel::Base::ZbAction<std::string, int>::FromCallable([&](const std::string& unit, int) {
    failedAt.push_back(test.engine().clock().time());
    // Only the first failure asks again, so the three seconds below hold exactly two failures, at
    // about 1 and 2 seconds.
    if (failedAt.size() == 1) AdMediationSdk::LoadRewardedAd(unit);
  });
  AdMediationSdk::OnRewardedAdLoadFailedEvent.AddListener(retry);
  AdMediationSdk::LoadRewardedAd("00000000000000c1");
  test.RunSeconds(3.0f);
  // The event is static and the listener refers to this test's locals, so it must leave before
  // they go.
  AdMediationSdk::OnRewardedAdLoadFailedEvent.RemoveListener(retry);
  ASSERT_EQ(failedAt.size(), 2u);
  EXPECT_NEAR(failedAt[1] - failedAt[0], 1.0f, 0.05f);
}

TEST_F(AdsTest, AShowEndsFinishedOnItsOwnHiddenNoticeOnly) {
  auto show = ads.ShowAd("AdsforCoin");
  Zorbel::Task::TaskExtensions::Start(show);
  test.Run(3);                                                         // loaded, now showing
  // The show belongs to the AdsforCoin unit; these two notices name the doublecoin unit, and
  // neither a hidden nor a failed one may end it.
  AdMediationSdk::OnRewardedAdHiddenEvent.Invoke("00000000000000d2");  // another ad unit
  AdMediationSdk::OnRewardedAdFailedToDisplayEvent.Invoke("00000000000000d2", -1);
  test.Run(3);
  EXPECT_TRUE(show->IsRunning());
  test.RunSeconds(3.5f);
  ASSERT_TRUE(show->IsSuccess());
  EXPECT_EQ(show->GetResult(), ShowAdResult::Finished);
}

TEST_F(AdsTest, ACancelledShowStopsRetryingItsLoad) {
  AdMediationSdk::Settings.fillRate = 0.0f;
  auto show = ads.ShowAd("AdsforCoin");
  Zorbel::Task::TaskExtensions::Start(show);
  test.RunSeconds(5.0f);  // two loads failed, waiting to retry
  show->Cancel();
  test.Run(2);
  EXPECT_FALSE(show->IsRunning());
  // The count is taken after the cancel has settled. The third load was due at about 6 seconds (2
  // + 4), so a retry loop still alive would raise it during the 130 seconds that follow.
  const int loads = AdMediationSdk::LoadRequests();
  test.RunSeconds(130.0f);
  EXPECT_EQ(AdMediationSdk::LoadRequests(), loads);
}

TEST_F(AdsTest, ADisplayFailureEndsTheShowFailed) {
  AdMediationSdk::Settings.displayFailureRate = 1.0f;
  auto show = ads.ShowAd("doublecoin");
  Zorbel::Task::TaskExtensions::Start(show);
  test.Run(5);
  // A failed display is a result, not a task error: the task itself succeeds and the failure is
  // read from GetResult.
  ASSERT_TRUE(show->IsSuccess());
  EXPECT_EQ(show->GetResult(), ShowAdResult::Failed);
}

TEST_F(AdsTest, UnknownPlacementsFailAndBannersCompleteAtOnce) {
  try {
    // The fixture's table has no AdsforSpin entry, so the call itself throws, before there is a
    // task to start.
    ads.ShowAd("AdsforSpin");
    FAIL() << "no error";
  } catch (const Zorbel::Base::ZbException& error) {
    EXPECT_EQ(error.Message(), "can not find Ad Unit Id with placement id AdsforSpin");
  }
  for (auto task : {ads.LoadBanner("x"), ads.ShowBanner("x"), ads.LoadAd("x")}) {
    // No frame runs between Start and the check, so these tasks must complete inside Start.
    Zorbel::Task::TaskExtensions::Start(task);
    EXPECT_TRUE(task->IsSuccess());
  }
}

TEST_F(AdsTest, AdvertButtonsReportEachClickThroughTheirOwnEvent) {
  auto& object = test.engine().scene().CreateGameObject("CoinAdsButton");
  auto& button = object.AddComponent<Zorbel::Platform::Button>();
  auto& pressed = object.AddComponent<AdsCoinButtonPressed>();
  int coin = 0, spin = 0;
  auto onCoin = Zorbel::Base::ZbAction<>::FromCallable([&] { ++coin; });
  auto onSpin = Zorbel::Base::ZbAction<>::FromCallable([&] { ++spin; });
  AdsCoinButtonPressed::Event.AddListener(onCoin);
  AdsSpinButtonPressed::Event.AddListener(onSpin);
  test.Run(1);
  button.onClick.Invoke();
  button.onClick.Invoke();
  EXPECT_EQ(coin, 2);
  EXPECT_EQ(spin, 0);
  // Only the component is destroyed; the button stays alive, so its listener count shows whether
  // the component took its own listener away.
  test.engine().scene().Destroy(pressed);
  test.Run(1);
  EXPECT_EQ(button.onClick.ListenerCount(), 0) << "the component's listener leaves with it";
  button.onClick.Invoke();
  EXPECT_EQ(coin, 2);
  AdsCoinButtonPressed::Event.RemoveListener(onCoin);
  AdsSpinButtonPressed::Event.RemoveListener(onSpin);
}

}  // namespace
