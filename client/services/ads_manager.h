#pragma once
// Rewarded adverts. Game code sees the abstract AdsManager; MediatedAdsManager maps placements to
// the mediation SDK's ad units and runs each show as a load task (retrying with growing delays until
// an advert loads) followed by a show task.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "tasks/zb_task.h"

namespace Zorbel::Ads {

enum class ShowAdResult : int32_t { Finished = 0, Skipped = 1, Failed = 2, Timeout = 3 };

// The result's name as the logs write it ("Finished", "Skipped", "Failed", "Timeout").
const char* ShowAdResultName(ShowAdResult result);

enum class BannerPosition : int32_t {
  TOP_LEFT = 0,
  TOP_CENTER = 1,
  TOP_RIGHT = 2,
  BOTTOM_LEFT = 3,
  BOTTOM_CENTER = 4,
  BOTTOM_RIGHT = 5,
  CENTER = 6,
};

class AdsManager {
 public:
  virtual ~AdsManager() = default;
  virtual std::shared_ptr<Zorbel::Task::ZbTaskBase> Init() = 0;
  virtual std::shared_ptr<Zorbel::Task::ZbTaskBase> LoadAd(const std::string& placementId) = 0;
  virtual std::shared_ptr<Zorbel::Task::ZbTask<ShowAdResult>> ShowAd(const std::string& placementId) = 0;
  virtual std::shared_ptr<Zorbel::Task::ZbTaskBase> LoadBanner(const std::string& placementId) = 0;
  virtual std::shared_ptr<Zorbel::Task::ZbTaskBase> ShowBanner(const std::string& placementId) = 0;
  virtual void SetBannerPosition(BannerPosition position) = 0;
};

// Initialises the mediation SDK with the SDK key and completes with true at once; the SDK's
// initialised notice stores its configuration and marks the task complete.
class AdsInitTask : public Zorbel::Task::ZbTask<bool> {
 public:
  explicit AdsInitTask(std::string sdkKey) : _sdkKey(std::move(sdkKey)) {}
  bool Completed() const { return *_completed; }

 protected:
  Zorbel::Task::ZbAsync<bool> Main() override;

 private:
  std::string _sdkKey;
  std::shared_ptr<bool> _completed = std::make_shared<bool>(false);
};

// Loads a rewarded advert, retrying after 2, 4, 8, 16, 32, 64, 64, ... seconds until one loads.
class RewardedAdLoadTask : public Zorbel::Task::ZbTask<bool> {
 public:
  explicit RewardedAdLoadTask(std::string adUnitId) : _adUnitId(std::move(adUnitId)) {}
  int Attempts() const { return _attempt; }
  float RetryDelay() const { return _retryDelay; }
  // The wait after the n-th failed load (n from 1).
  static float RetryDelayFor(int failedAttempts);

 protected:
  Zorbel::Task::ZbAsync<bool> Main() override;

 private:
  std::string _adUnitId;
  bool _loadedOrFailed = false;
  bool _success = false;
  int _attempt = 0;
  float _retryDelay = 0.0f;
};

// Loads, then shows one rewarded advert: hidden ends it Finished, a display failure Failed. Notices
// for other ad units are ignored. Cancelling it during the load stops the load's retries too.
class RewardedAdShowTask : public Zorbel::Task::ZbTask<ShowAdResult> {
 public:
  explicit RewardedAdShowTask(std::string adUnitId) : _adUnitId(std::move(adUnitId)) {}

 protected:
  Zorbel::Task::ZbAsync<ShowAdResult> Main() override;

 private:
  std::string _adUnitId;
  bool _completed = false;
  ShowAdResult _result = ShowAdResult::Failed;
};

class MediatedAdsManager : public AdsManager {
 public:
  // The deployment's SDK key and placement -> ad unit map ("AdsforSpin", "AdsforCoin", "doublecoin").
  static std::string SdkKey;
  static std::map<std::string, std::string> AdUnits;

  std::shared_ptr<Zorbel::Task::ZbTaskBase> Init() override;
  std::shared_ptr<Zorbel::Task::ZbTaskBase> LoadAd(const std::string& placementId) override;
  // Throws ZbException "can not find Ad Unit Id with placement id <placement>" for an unknown placement.
  std::shared_ptr<Zorbel::Task::ZbTask<ShowAdResult>> ShowAd(const std::string& placementId) override;
  std::shared_ptr<Zorbel::Task::ZbTaskBase> LoadBanner(const std::string& placementId) override;
  std::shared_ptr<Zorbel::Task::ZbTaskBase> ShowBanner(const std::string& placementId) override;
  void SetBannerPosition(BannerPosition) override {}
};

}  // namespace Zorbel::Ads
