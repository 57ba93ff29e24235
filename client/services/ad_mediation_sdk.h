#pragma once
// The desktop stand-in for the ad-mediation SDK. It behaves like the real one for everything the
// game uses: it initialises after a moment, loads rewarded adverts (filled or not, by the fill rate),
// tells whether one is ready, and shows it for a few seconds before it is hidden, or fails to
// display it (by the display-failure rate). Its notices are class-wide events carrying the ad unit.
// Timings and rates are settings so that tests and demos can force each path. Main thread only.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/zb_event.h"

namespace Zorbel::Platform {
class Engine;
}

namespace Zorbel::Ads {

struct SdkConfiguration {
  std::string countryCode = "ZZ";
  bool isSuccessfullyInitialized = true;
};

struct AdMediationSettings {
  float initSeconds = 0.5f;
  float loadSeconds = 1.0f;
  float showSeconds = 3.0f;
  float fillRate = 1.0f;            // share of loads that get an advert
  float displayFailureRate = 0.0f;  // share of shows that fail to display
};

class AdMediationSdk {
 public:
  static AdMediationSettings Settings;

  static Zorbel::Base::ZbEvent<SdkConfiguration> OnSdkInitializedEvent;
  static Zorbel::Base::ZbEvent<std::string> OnRewardedAdLoadedEvent;
  static Zorbel::Base::ZbEvent<std::string, int> OnRewardedAdLoadFailedEvent;
  static Zorbel::Base::ZbEvent<std::string, int> OnRewardedAdFailedToDisplayEvent;
  static Zorbel::Base::ZbEvent<std::string> OnRewardedAdHiddenEvent;

  static void SetSdkKey(const std::string& sdkKey);
  static void InitializeSdk();
  static bool IsInitialized();
  static void LoadRewardedAd(const std::string& adUnitId);
  static bool IsRewardedAdReady(const std::string& adUnitId);
  static void ShowRewardedAd(const std::string& adUnitId);
  // Loads asked for since the last reset (tests and the developer console read it).
  static int LoadRequests();
  // Forgets every advert, timer and count (a new engine starts from here too).
  static void Reset();

 private:
  static void After(float seconds, std::function<void()> action);
};

}  // namespace Zorbel::Ads
