#pragma once
// The one scene component that talks to the game backend through the client SDK; it implements all
// nine backend interfaces. It survives scene loads (the login controller marks it) and serves the
// whole run.
//
// Guarded operations send nothing while the SDK is not logged in: they log "[Operation]Not connected."
// and raise LOGIN_ERROR (the combined building request raises MERGE_ERROR). A backend error answer
// raises the operation's error kind and logs the SDK's error report. Nothing is retried here.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/zb_event.h"
#include "online/backend_interfaces.h"
#include "online/building_item_request.h"
#include "online/game_error.h"
#include "online/sdk/backend_sdk.h"
#include "platform/component.h"

namespace Zorbel::Online {

// What the connector asks of the tutorial (set by the tutorial manager when it exists; without it
// the increment is 0 and nothing is told).
struct TutorialProgressHooks {
  // GetTutorialIncreament(forceIncreament): 1 when the next request should move the stored tutorial
  // index on, else 0.
  std::function<int(bool forceIncreament)> GetTutorialIncreament;
  // Fired after a successful combined building request.
  std::function<void()> FireStepFinished;
};

class BackendConnector : public Zorbel::Platform::Component,
                         public ILogin,
                         public IData,
                         public ISpin,
                         public IShop,
                         public IMerge,
                         public IAds,
                         public IVersionCheck,
                         public ITutorial,
                         public IDailyLogin {
 public:
  // Without an SDK the connector is never connected (every call is refused as offline).
  explicit BackendConnector(std::shared_ptr<Zorbel::Platform::BackendSdk> sdk = nullptr);
  ~BackendConnector() override;

  // Settings (the content may set others where the connector is placed).
  std::shared_ptr<GameError> ErrorTracker;
  float _minIntervals = 5.0f;
  int _maxCombinedActions = 5;
  float _requestTimeout = 20.0f;
  int _maxRetries = 3;

  // Fired when a combined building request is sent and when one is answered with success.
  static Zorbel::Base::ZbEvent<> MergeRequestSent;
  static Zorbel::Base::ZbEvent<> MergeRequestReceived;
  // What this connector asks of the tutorial (the tutorial manager sets it on the connector).
  TutorialProgressHooks TutorialProgress;

  // The scene's connector: the first one found among its loaded objects, else a new object
  // "BackendConnector" with a connector.
  static BackendConnector& Instance(Zorbel::Platform::Scene& scene);

  bool IsConnected() const;
  int MaxRetries() const { return _maxRetries; }
  // The last combined request succeeded and nothing is queued.
  bool IsMergeSynced() const { return _mergeDataSynced && _buildingRequests.empty(); }
  // The deployment's backend title id ("" without an SDK).
  std::string TitleID() const;
  const std::vector<Zorbel::Online::BuildingItemRequest>& QueuedBuildingRequests() const { return _buildingRequests; }

  // ILogin
  void LogInWithDeviceID(const std::string& udid,
                         std::function<void(const std::string& playerId, bool newlyCreated)> OnLogIn,
                         std::function<void()> OnError) override;
  void ReturningPlayerSetUp(std::function<void()> onLogIn) override;
  void NewPlayerSetUp(std::function<void()> onLogIn, const std::vector<std::string>& playerKeys,
                      const std::vector<std::string>& defaultKeys) override;
  // IData
  using IData::GetPlayerData;
  using IData::GetTitleData;
  void GetPlayerData(const std::string& playerId, const std::vector<std::string>& keys,
                     std::function<void(const PlayerDataMap&)> OnDataRecieved) override;
  // ISpin
  void RefreshSpin(std::function<void()> OnRefreshed) override;
  void StartSpin(std::function<void(float, int, int, int)> OnSpin,
                 std::function<void(const std::string&, int, int64_t)> OnDataUpdate,
                 std::function<void(int, int, const std::optional<std::vector<int>>&)> OnQuestUpdate, int betMutiplier,
                 int bonusCheat) override;
  // IShop
  void GetShopItems(std::function<void(const std::map<std::string, ShopItem>&)> OnReceivedItems) override;
  // IMerge
  void UnlockBuiding(const std::string& itemType, std::function<void()> OnOutcomeReceived) override;
  void GetBuildingList(std::function<void(const std::vector<std::string>&)> OnBuildingListReceived) override;
  void BuildingItemRequest(const std::string& actionRequest, const std::string& itemId) override;
  void ForceSendRequests() override;
  void HoldActionsIn(HeldActionsFlush flushThen) override { _heldActionsFlush = std::move(flushThen); }
  void SendHeldActionsThen(std::function<void()> answered) override;
  // IAds
  void ClaimAdsReward(bool spinReward, std::function<void(const JsonObject&)> OnAdsRewardClaimed) override;
  void ClaimDoubleReward(bool isDouble, std::function<void(const JsonObject&)> OnDoubleRewardClaimed) override;
  // IVersionCheck
  void GetMinVersion(std::function<void(const JsonObject&)> OnReceiveMinVersion) override;
  // ITutorial
  void SetTutorialId(int id, std::function<void()> callback) override;
  // IDailyLogin
  void SetDailyBonusId(int id, std::function<void(const JsonObject&)> callback) override;
  void TryRequestDailyBonus(std::function<void(const JsonObject&)> callback) override;

  // Destroys the connector's scene object; the next Instance() finds or makes a new one.
  void DestroyConnection();

 protected:
  void GetPlayerDataText(const std::string& playerId, const std::string& key,
                         std::function<void(const std::string&)> OnDataRecieved) override;
  void GetTitleDataText(const std::string& playerId, const std::string& key,
                        std::function<void(const std::string&)> OnDataRecieved) override;

 private:
  // Answers true when logged in; otherwise logs "[operation]Not connected." and raises `raise`.
  bool Guard(const char* warning, ErrorType raise = ErrorType::LOGIN_ERROR);
  void Raise(ErrorType type);
  // A server function whose JSON result goes to `onResult`; an error raises `onError` and logs.
  void CallFunction(const std::string& name, const nlohmann::json& args, ErrorType onError,
                    std::function<void(const JsonObject&)> onResult, bool logToEngine = false);
  Zorbel::Platform::BackendErrorCallback RaiseAndLog(ErrorType type, bool logToEngine = false);
  int TutorialIncrement(bool force) const;
  void SendCombinedRequest();
  void HandleSpinResult(const JsonObject& result, const std::function<void(float, int, int, int)>& OnSpin,
                        const std::function<void(const std::string&, int, int64_t)>& OnDataUpdate,
                        const std::function<void(int, int, const std::optional<std::vector<int>>&)>& OnQuestUpdate);
  Zorbel::Platform::FrameRoutine RaiseAfterTimeout(ErrorType type);
  void StopTimeout(Zorbel::Platform::RoutineHandle& handle);

  std::shared_ptr<Zorbel::Platform::BackendSdk> _sdk;
  float _lastRequestTime = 0.0f;
  std::vector<Zorbel::Online::BuildingItemRequest> _buildingRequests;
  HeldActionsFlush _heldActionsFlush;
  bool _mergeDataSynced = true;
  Zorbel::Platform::RoutineHandle _loginTimeout;
  Zorbel::Platform::RoutineHandle _spinTimeout;
};

}  // namespace Zorbel::Online
