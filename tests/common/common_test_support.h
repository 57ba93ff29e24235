#pragma once
// Shared pieces of the common layer's tests: an engine over a fresh data folder with the game's
// content tables, a backend whose answers the test gives by hand, an advert service whose result
// the test picks, and the common domain built on one object with its model wired to the content.
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/common.h"
#include "data/data_assets.h"
#include "online/backend_interfaces.h"
#include "platform/engine.h"
#include "services/ads_manager.h"
#include "tests/support/temp_folder.h"

namespace common_test {

// IMerge, IAds and IDailyLogin answered by the test. ForceSendRequests sends a batch (raising the
// connector's sent event) when actions are queued.
class HandBackend : public Zorbel::Online::IMerge, public Zorbel::Online::IAds, public Zorbel::Online::IDailyLogin {
 public:
  int queuedActions = 0;
  int batchesSent = 0;
  std::vector<std::string> requests;
  std::deque<std::function<void(const Zorbel::Online::JsonObject&)>> pending;

  void UnlockBuiding(const std::string&, std::function<void()>) override {}
  void GetBuildingList(std::function<void(const std::vector<std::string>&)>) override {}
  void BuildingItemRequest(const std::string&, const std::string&) override { ++queuedActions; }
  void ForceSendRequests() override;
  // Confirms the batch in flight.
  void ConfirmBatch();
  void ClaimAdsReward(bool spinReward, std::function<void(const Zorbel::Online::JsonObject&)> callback) override;
  void ClaimDoubleReward(bool, std::function<void(const Zorbel::Online::JsonObject&)>) override {}
  void SetDailyBonusId(int id, std::function<void(const Zorbel::Online::JsonObject&)> callback) override;
  void TryRequestDailyBonus(std::function<void(const Zorbel::Online::JsonObject&)> callback) override;
  // Answers the oldest request.
  void Answer(const Zorbel::Online::JsonObject& answer);
};

// Shows every advert with the result the test sets.
class PickedAds : public Zorbel::Ads::AdsManager {
 public:
  Zorbel::Ads::ShowAdResult result = Zorbel::Ads::ShowAdResult::Finished;
  std::vector<std::string> shown;
  std::shared_ptr<Zorbel::Task::ZbTaskBase> Init() override;
  std::shared_ptr<Zorbel::Task::ZbTaskBase> LoadAd(const std::string&) override;
  std::shared_ptr<Zorbel::Task::ZbTask<Zorbel::Ads::ShowAdResult>> ShowAd(const std::string& placementId) override;
  std::shared_ptr<Zorbel::Task::ZbTaskBase> LoadBanner(const std::string&) override;
  std::shared_ptr<Zorbel::Task::ZbTaskBase> ShowBanner(const std::string&) override;
  void SetBannerPosition(Zorbel::Ads::BannerPosition) override {}
};

class CommonWorld {
 public:
  // A fresh data folder, or `folder` (the caller's, kept from an earlier run).
  explicit CommonWorld(const std::filesystem::path& folder = {});
  ~CommonWorld();

  Zorbel::Platform::Engine& engine() { return *_engine; }
  // Builds the domain (model wired to the content, the hand backend) and runs until it has started.
  void Build();
  void Run(int frames, float dt = 1.0f / 60.0f);
  void RunSeconds(float seconds) { Run(static_cast<int>(seconds * 60.0f + 0.5f)); }

  Zorbel::Data::DataAssets data;
  std::shared_ptr<Zorbel::Online::GameError> errors = std::make_shared<Zorbel::Online::GameError>();
  FlagObject slotIdle{true};
  FlagObject dragging;
  FlagObject shopOpen;
  HandBackend backend;
  std::shared_ptr<PickedAds> ads = std::make_shared<PickedAds>();
  CommonM* model = nullptr;
  CommonC* controller = nullptr;
  CommonV* view = nullptr;

 private:
  test_support::TempFolder _freshFolder;  // declared first: the engine goes before it
  std::unique_ptr<Zorbel::Platform::Engine> _engine;
};

}  // namespace common_test
