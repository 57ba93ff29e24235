/*
 * Turns game requests into backend SDK calls and hands the answers to the caller's callbacks,
 * while failures go to ErrorTracker and a log. Guarded methods do nothing but warn and raise an
 * error until the client is logged in; after that they use the SDK directly or through
 * CallFunction. Log-in and spins also start a timeout routine, which the answer stops whether it
 * is good or bad. Building actions collect in _buildingRequests and leave together as one
 * mergeRequest, and a spin has the held ones sent before its own request.
 */
#include "online/backend_connector.h"

#include <charconv>
#include <cmath>

#include "foundation/zb_log.h"
#include "platform/engine.h"
#include "platform/engine_log.h"

namespace Zorbel::Online {

using Zorbel::Base::ZbLog;
using Zorbel::Platform::BackendError;
using Zorbel::Platform::Debug;
using Zorbel::Platform::WhileAlive;

namespace {

// The backend's name in the no-data message.
constexpr const char* BACKEND_NAME = "the Zorbel backend";

// Accepts spaces around the number but nothing else: " 42 " gives 42, while "42x", "+42", an empty
// text and a number beyond 64 bits return false. After a false return `value` may still have been
// written ("42x" leaves 42 in it), so callers must not use it then.
bool ParseInt64(std::string_view text, int64_t& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && last == end;
}

// A member read as a number: JSON numbers, or text holding one. `fallback` when absent or unreadable.
int64_t IntMember(const JsonObject& object, const char* name, int64_t fallback) {
  const auto member = object.find(name);
  if (member == object.end() || member->is_null()) return fallback;
  // A JSON number with a fraction is cut towards zero, so 3.7 reads as 3. The text "3.7" is
  // treated differently: ParseInt64 stops at the point and the fallback is returned.
  if (member->is_number()) return member->get<int64_t>();
  int64_t value = 0;
  if (member->is_string() && ParseInt64(member->get<std::string>(), value)) return value;
  return fallback;
}

float FloatMember(const JsonObject& object, const char* name, float fallback) {
  const auto member = object.find(name);
  if (member == object.end() || member->is_null()) return fallback;
  if (member->is_number()) return member->get<float>();
  if (member->is_string()) {
    try {
      // std::stof is looser than ParseInt64: it reads the leading number and ignores what follows,
      // so "0.95x" gives 0.95. It throws when the text does not start with a number or the value
      // is out of range for a float, and both cases end in the fallback.
      return std::stof(member->get<std::string>());
    } catch (const std::exception&) {
      return fallback;
    }
  }
  return fallback;
}

// A JSON value as text: text itself, anything else its JSON form.
std::string TextOf(const JsonObject& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// The completed quest ids: the JSON text with the brackets at both ends dropped, split at ",".
std::vector<int> CompletedQuests(const JsonObject& member) {
  // Works for a real JSON array and for text that holds one, because TextOf brings both to the
  // same form. "[3, 7]" becomes "3, 7", which splits into "3" and " 7"; ParseInt64 drops the
  // space, giving 3 and 7. "[]" becomes empty, so the loop does not run and the list is empty.
  std::string text = TextOf(member);
  if (!text.empty() && text.front() == '[') text.erase(0, 1);
  if (!text.empty() && text.back() == ']') text.pop_back();
  std::vector<int> ids;
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    const std::string_view piece = rest.substr(0, comma);
    int64_t id = 0;
    if (ParseInt64(piece, id)) {
      ids.push_back(static_cast<int>(id));
    } else {
      // An unreadable piece is logged and left out; the ids around it are still returned.
      ZbLog::Error("completedQuest holds \"" + std::string(piece) + "\", which is not a quest id");
    }
    // The last piece has no comma behind it. Without this exit, npos + 1 would wrap to 0, nothing
    // would be removed from `rest` and the loop would never end.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return ids;
}

}  // namespace

// Both events are static, so listeners can subscribe before a connector exists and every instance
// raises the same two events.
Zorbel::Base::ZbEvent<> BackendConnector::MergeRequestSent;
Zorbel::Base::ZbEvent<> BackendConnector::MergeRequestReceived;

BackendConnector::BackendConnector(std::shared_ptr<Zorbel::Platform::BackendSdk> sdk) : _sdk(std::move(sdk)) {
  // Makes room for 16 held actions in advance, so queuing up to that many does not reallocate.
  _buildingRequests.reserve(16);
}

BackendConnector::~BackendConnector() = default;

// Looks for a connector in the scene before making one, so repeated calls share the same queue,
// timers and SDK as long as the search finds it.
BackendConnector& BackendConnector::Instance(Zorbel::Platform::Scene& scene) {
  if (auto* found = scene.FindObjectOfType<BackendConnector>(true)) return *found;
  return scene.CreateGameObject("BackendConnector").AddComponent<BackendConnector>();
}

// False without an SDK as well as before log-in. Methods that passed this test, directly or
// through Guard, can therefore use _sdk without a null check of their own.
bool BackendConnector::IsConnected() const { return _sdk && _sdk->IsClientLoggedIn(); }

std::string BackendConnector::TitleID() const { return _sdk ? _sdk->TitleId() : std::string(); }

// Sets the error type on the tracker, which is how the rest of the game learns of a failure. With
// no tracker installed the error is only logged, so a missing tracker does not crash the failing
// call.
void BackendConnector::Raise(ErrorType type) {
  if (!ErrorTracker) {
    ZbLog::Error("BackendConnector has no error tracker; " + ErrorTypeName(type) + " is not reported");
    return;
  }
  ErrorTracker->Type.SetValue(type);
}

// The entry check of the calls that need a logged-in client. On false the caller must return at
// once: the warning and the error have already been given, and the caller's own callback is not
// run.
bool BackendConnector::Guard(const char* warning, ErrorType raise) {
  if (IsConnected()) return true;
  ZbLog::Warning(warning);
  Raise(raise);
  return false;
}

// Builds the failure callback shared by the plain SDK calls. `logToEngine` picks the engine log
// instead of ZbLog, which drops messages while no back end is installed. The error type is raised
// before the report is logged.
Zorbel::Platform::BackendErrorCallback BackendConnector::RaiseAndLog(ErrorType type, bool logToEngine) {
  return WhileAlive(this, [this, type, logToEngine](const BackendError& error) {
    Raise(type);
    if (logToEngine) {
      Debug::LogError(error.GenerateErrorReport());
    } else {
      ZbLog::Error(error.GenerateErrorReport());
    }
  });
}

// Runs a named backend function. Exactly one of two paths follows an answer: `onResult` gets the
// result, or `onError` is raised and logged, in which case the caller's callback is not told. _sdk
// is used unchecked, so callers must have tested the connection first.
void BackendConnector::CallFunction(const std::string& name, const nlohmann::json& args, ErrorType onError,
                                    std::function<void(const JsonObject&)> onResult, bool logToEngine) {
  _sdk->ExecuteFunction(name, args,
                        WhileAlive(this,
                                   [onResult = std::move(onResult)](const JsonObject& result) {
                                     if (onResult) onResult(result);
                                   }),
                        RaiseAndLog(onError, logToEngine));
}

// Without a provider the increment is 0, so requests can be sent when no tutorial is set up.
int BackendConnector::TutorialIncrement(bool force) const {
  return TutorialProgress.GetTutorialIncreament ? TutorialProgress.GetTutorialIncreament(force) : 0;
}

// Waits _requestTimeout seconds and then raises `type`, unless StopTimeout ends it first. It does
// not cancel the request, so an answer that comes later still reaches its callback.
Zorbel::Platform::FrameRoutine BackendConnector::RaiseAfterTimeout(ErrorType type) {
  co_await Zorbel::Platform::WaitForSeconds{_requestTimeout};
  Raise(type);
}

void BackendConnector::StopTimeout(Zorbel::Platform::RoutineHandle& handle) {
  StopCoroutine(handle);
  // Clearing the handle keeps it from referring to a routine that has been stopped.
  handle = {};
}

// --- log-in and player set-up ---

void BackendConnector::LogInWithDeviceID(const std::string& udid,
                                         std::function<void(const std::string& playerId, bool newlyCreated)> OnLogIn,
                                         std::function<void()> OnError) {
  // Tests only for an SDK, not with Guard: Guard asks for a logged-in client, which is what this
  // call is meant to bring about. Unlike the guarded methods, it also tells the caller of the
  // failure through OnError.
  if (!_sdk) {
    ZbLog::Error("no backend SDK is installed; cannot log in");
    Raise(ErrorType::LOGIN_ERROR);
    if (OnError) OnError();
    return;
  }
  // The handle is shared because the success and the error callback both have to stop the same
  // routine, and both outlive this method.
  auto timeout =
      std::make_shared<Zorbel::Platform::RoutineHandle>(StartCoroutine(RaiseAfterTimeout(ErrorType::LOGIN_TIMEOUT)));
  _sdk->LoginWithAndroidDeviceID(
      udid, true,
      WhileAlive(this,
                 [this, timeout, OnLogIn = std::move(OnLogIn)](const Zorbel::Platform::LoginResult& result) {
                   StopTimeout(*timeout);
                   if (OnLogIn) OnLogIn(result.playerId, result.newlyCreated);
                 }),
      WhileAlive(this, [this, timeout, OnError = std::move(OnError)](const BackendError& error) {
        // The timer is stopped before the error is raised, so one failed log-in is not reported a
        // second time as LOGIN_TIMEOUT.
        StopTimeout(*timeout);
        Raise(ErrorType::LOGIN_ERROR);
        ZbLog::Error(error.GenerateErrorReport());
        if (OnError) OnError();
      }));
}

void BackendConnector::ReturningPlayerSetUp(std::function<void()> onLogIn) {
  if (!Guard("[ReturningPlayerSetUp]Not connected.")) return;
  // The content of the answer is ignored: its arrival alone counts as success.
  CallFunction("returnPlayer", nullptr, ErrorType::LOGIN_ERROR, [onLogIn = std::move(onLogIn)](const JsonObject&) {
    if (onLogIn) onLogIn();
  });
}

void BackendConnector::NewPlayerSetUp(std::function<void()> onLogIn, const std::vector<std::string>& playerKeys,
                                      const std::vector<std::string>& defaultKeys) {
  if (!Guard("[NewPlayerSetUp]Not connected.")) return;
  CallFunction("newPlayer", {{"allPlayerKeys", playerKeys}, {"allDefaultKeys", defaultKeys}}, ErrorType::LOGIN_ERROR,
               [onLogIn = std::move(onLogIn)](const JsonObject&) {
                 if (onLogIn) onLogIn();
               });
}

// --- data reads ---

void BackendConnector::GetPlayerData(const std::string& playerId, const std::vector<std::string>& keys,
                                     std::function<void(const PlayerDataMap&)> OnDataRecieved) {
  if (!Guard("[GetPlayerData]Not connected.")) return;
  _sdk->GetUserData(
      playerId, keys,
      WhileAlive(this,
                 [OnDataRecieved = std::move(OnDataRecieved)](const Zorbel::Platform::DataResult& answer) {
                   // An answer without data is no error: it is logged and OnDataRecieved is not
                   // called, so a caller must not wait for the callback to go on.
                   if (!answer.Data) {
                     ZbLog::Log(std::string("No data from ") + BACKEND_NAME);
                     return;
                   }
                   if (OnDataRecieved) OnDataRecieved(*answer.Data);
                 }),
      RaiseAndLog(ErrorType::DATA_ERROR));
}

void BackendConnector::GetPlayerDataText(const std::string& playerId, const std::string& key,
                                         std::function<void(const std::string&)> OnDataRecieved) {
  if (!Guard("[GetPlayerData]Not connected.")) return;
  _sdk->GetUserData(
      playerId, {key},
      WhileAlive(this,
                 [key, OnDataRecieved = std::move(OnDataRecieved)](const Zorbel::Platform::DataResult& answer) {
                   if (!answer.Data) return;
                   const auto found = answer.Data->find(key);
                   // A key missing from the answer ends here silently, with neither a callback nor
                   // an error. The callback gets just the text of the one key, where GetPlayerData
                   // passes the whole map.
                   if (found != answer.Data->end() && OnDataRecieved) OnDataRecieved(found->second);
                 }),
      RaiseAndLog(ErrorType::DATA_ERROR));
}

// The first argument is unused; the lookup depends on `key` alone. A missing key is logged and the
// callback is not run.
void BackendConnector::GetTitleDataText(const std::string&, const std::string& key,
                                        std::function<void(const std::string&)> OnDataRecieved) {
  if (!Guard("[GetTitleData]Not connected.")) return;
  _sdk->GetTitleData(
      {key},
      WhileAlive(this,
                 [key, OnDataRecieved = std::move(OnDataRecieved)](const Zorbel::Platform::DataResult& answer) {
                   const bool has = answer.Data && answer.Data->contains(key);
                   if (!has) {
                     ZbLog::Log("No " + key);
                     return;
                   }
                   if (OnDataRecieved) OnDataRecieved(answer.Data->at(key));
                 }),
      RaiseAndLog(ErrorType::DATA_ERROR));
}

void BackendConnector::GetBuildingList(std::function<void(const std::vector<std::string>&)> OnBuildingListReceived) {
  // Needs an SDK but does not ask whether the client is logged in, so here that case is left to
  // the SDK's own answer.
  if (!_sdk) {
    Debug::LogError("no backend SDK is installed; cannot read the inventory");
    Raise(ErrorType::LOGIN_ERROR);
    return;
  }
  _sdk->GetUserInventory(
      WhileAlive(this,
                 [OnBuildingListReceived =
                      std::move(OnBuildingListReceived)](const std::vector<Zorbel::Platform::InventoryItem>& items) {
                   std::vector<std::string> ids;
                   ids.reserve(items.size());
                   // One id per inventory item, in the order received. An item id that occurs
                   // twice stays twice, so the list can be used to count.
                   for (const auto& item : items) ids.push_back(item.itemId);
                   if (OnBuildingListReceived) OnBuildingListReceived(ids);
                 }),
      WhileAlive(this, [this](const BackendError& error) {
        // An unavailable service is reported as a log-in problem; other codes are reported as a
        // data problem.
        Raise(error.Code() == Zorbel::Contract::ErrorCode::SERVICE_UNAVAILABLE ? ErrorType::LOGIN_ERROR
                                                                               : ErrorType::DATA_ERROR);
        Debug::LogError(error.GenerateErrorReport());
      }));
}

void BackendConnector::GetMinVersion(std::function<void(const JsonObject&)> OnReceiveMinVersion) {
  if (!Guard("[GetMinVersion]Not connected.")) return;
  CallFunction("versionRequest", nullptr, ErrorType::LOGIN_ERROR, std::move(OnReceiveMinVersion));
}

void BackendConnector::SetTutorialId(int id, std::function<void()> callback) {
  if (!Guard("[SetTutorialId]Not connected.")) return;
  CallFunction("setTutorialId", {{"tutorialId", id}}, ErrorType::LOGIN_ERROR,
               [callback = std::move(callback)](const JsonObject&) {
                 if (callback) callback();
               });
}

void BackendConnector::SetDailyBonusId(int id, std::function<void(const JsonObject&)> callback) {
  if (!Guard("[SetDailyBonusId] Not connected.")) return;
  // Always sends an increment of 0, where TryRequestDailyBonus asks the tutorial for it with
  // `force` set.
  CallFunction("testDailyLogin", {{"bonusId", id}, {"tutorialIncreament", 0}}, ErrorType::LOGIN_ERROR,
               std::move(callback));
}

void BackendConnector::TryRequestDailyBonus(std::function<void(const JsonObject&)> callback) {
  if (!Guard("[TryRequestDailyBonus] Not connected.")) return;
  CallFunction("dailyLoginRequest", {{"tutorialIncreament", TutorialIncrement(true)}}, ErrorType::LOGIN_ERROR,
               std::move(callback));
}

// Destroys the whole game object that carries the connector, so other components on it go too.
void BackendConnector::DestroyConnection() { scene().Destroy(gameObject()); }

// --- gameplay ---

void BackendConnector::StartSpin(std::function<void(float, int, int, int)> OnSpin,
                                 std::function<void(const std::string&, int, int64_t)> OnDataUpdate,
                                 std::function<void(int, int, const std::optional<std::vector<int>>&)> OnQuestUpdate,
                                 int betMutiplier, int bonusCheat) {
  if (!Guard("[StartSpin]Not connected.")) return;
  nlohmann::json args{{"noOfSpinsBet", betMutiplier}};
  // The member is added only for a positive value; with 0 or less the request does not mention it.
  if (bonusCheat > 0) args["bonusCheat"] = bonusCheat;
  // The timer starts before the held actions are sent, so the timeout covers the wait for them as
  // well as for the spin itself.
  auto timeout =
      std::make_shared<Zorbel::Platform::RoutineHandle>(StartCoroutine(RaiseAfterTimeout(ErrorType::SPIN_TIMEOUT)));
  // The answer's coin total must include every building the player bought or sold before the spin.
  SendHeldActionsThen(WhileAlive(this, [this, args, timeout, OnSpin = std::move(OnSpin),
                                        OnDataUpdate = std::move(OnDataUpdate),
                                        OnQuestUpdate = std::move(OnQuestUpdate)] {
    _sdk->ExecuteFunction(
        "doSpin", args,
        WhileAlive(this,
                   [this, timeout, OnSpin, OnDataUpdate, OnQuestUpdate](const JsonObject& result) {
                     StopTimeout(*timeout);
                     HandleSpinResult(result, OnSpin, OnDataUpdate, OnQuestUpdate);
                   }),
        WhileAlive(this, [this, timeout](const BackendError& error) {
          StopTimeout(*timeout);
          Raise(ErrorType::SPIN_ERROR);
          ZbLog::Error(error.GenerateErrorReport());
        }));
  }));
}

void BackendConnector::HandleSpinResult(
    const JsonObject& result, const std::function<void(float, int, int, int)>& OnSpin,
    const std::function<void(const std::string&, int, int64_t)>& OnDataUpdate,
    const std::function<void(int, int, const std::optional<std::vector<int>>&)>& OnQuestUpdate) {
  // Refuses an answer that is not a JSON object, and one holding "spin_outcome". None of the
  // caller's callbacks runs in these cases, so the game state stays as it was.
  if (!result.is_object() || result.contains("spin_outcome")) {
    Raise(ErrorType::SPIN_ERROR);
    return;
  }
  // Without the new coin total the answer cannot be applied; report it before any callback runs.
  if (!result.contains("coin") || result["coin"].is_null()) {
    ZbLog::Error("the spin answer holds no coin total");
    Raise(ErrorType::SPIN_ERROR);
    return;
  }
  const float rtp = FloatMember(result, "spinRtp", 0.0f);
  // OnSpin runs only when the answer names a bonus. {"bonus": 1, "miniRate": 5, "miniRtp": 90}
  // calls OnSpin(rtp, 1, 5, 90), while {"bonus": 3} calls OnSpin(rtp, 3, 0, 0), since the two mini
  // values are read for bonus 1 alone.
  if (result.contains("bonus") && !result["bonus"].is_null()) {
    const int bonus = static_cast<int>(IntMember(result, "bonus", 0));
    if (OnSpin) {
      if (bonus == 1) {
        OnSpin(rtp, 1, static_cast<int>(IntMember(result, "miniRate", 0)),
               static_cast<int>(IntMember(result, "miniRtp", 0)));
      } else {
        OnSpin(rtp, bonus, 0, 0);
      }
    }
  }
  // -1 tells OnQuestUpdate that the answer holds no readable quest id or points, which keeps that
  // case apart from a real 0.
  const int questId = static_cast<int>(IntMember(result, "current_qid", -1));
  const int questPoints = static_cast<int>(IntMember(result, "qpts", -1));
  // Stays without a value when the answer has no "completedQuest"; "[]" gives a list with no ids
  // instead. OnQuestUpdate can thus tell "not mentioned" from "none completed".
  std::optional<std::vector<int>> completed;
  if (result.contains("completedQuest") && !result["completedQuest"].is_null()) {
    completed = CompletedQuests(result["completedQuest"]);
  }
  if (OnQuestUpdate) OnQuestUpdate(questId, questPoints, completed);
  if (OnDataUpdate) {
    // The coin total is passed on as text, so its size is not limited by an integer type here:
    // 1500 and "1500" both arrive as "1500". This callback comes last, after the spin and quest
    // callbacks.
    OnDataUpdate(TextOf(result["coin"]), static_cast<int>(IntMember(result, "spin", 0)),
                 IntMember(result, "last_recharge", 0));
  }
}

void BackendConnector::RefreshSpin(std::function<void()> OnRefreshed) {
  if (!Guard("[RefreshSpin]Not connected.")) return;
  CallFunction("refreshSpin", nullptr, ErrorType::SPIN_ERROR,
               [OnRefreshed = std::move(OnRefreshed)](const JsonObject&) {
                 if (OnRefreshed) OnRefreshed();
               });
}

// Queues one action and sends the queue when it has grown past the limit or the last request is
// long enough ago. With a limit of 5, the sixth action sends all six. With an interval of 3
// seconds and a last request at 10, an action at 12 is held and one at 13.5 takes it along. The
// time is tested only when an action is added, so a held action otherwise waits for
// ForceSendRequests.
void BackendConnector::BuildingItemRequest(const std::string& actionRequest, const std::string& itemId) {
  _buildingRequests.push_back({actionRequest, itemId});
  const float now = engine().clock().time();
  if (static_cast<int>(_buildingRequests.size()) > _maxCombinedActions || now - _lastRequestTime > _minIntervals) {
    SendCombinedRequest();
  }
}

void BackendConnector::ForceSendRequests() {
  // The test keeps an empty queue from producing a request and a MergeRequestSent event.
  if (!_buildingRequests.empty()) SendCombinedRequest();
}

// Lets a caller send its own request behind the held actions. With a flush hook installed, the
// hook receives `answered` and decides when it runs. Without one, the queue is sent and `answered`
// runs at once, so the order of sending is kept but the merge answer is not awaited.
void BackendConnector::SendHeldActionsThen(std::function<void()> answered) {
  if (!_heldActionsFlush) {
    ForceSendRequests();
    answered();
    return;
  }
  _heldActionsFlush(std::move(answered));
}

void BackendConnector::SendCombinedRequest() {
  // Cleared before the connection test, so the data counts as unsynced until a merge is confirmed,
  // also when nothing could be sent.
  _mergeDataSynced = false;
  if (!IsConnected()) {
    Debug::LogWarning("[SendCombinedRequest]Not connected.");
    Raise(ErrorType::MERGE_ERROR);
    // Returns before the queue is cleared, so the held actions stay and go out with the next
    // request that finds a connection.
    return;
  }
  MergeRequestSent.Invoke();
  _lastRequestTime = engine().clock().time();
  bool hasBuySell = false;
  for (const auto& request : _buildingRequests) {
    hasBuySell = hasBuySell || request.RequestType == BuildingItemRequestType::BUY ||
                 request.RequestType == BuildingItemRequestType::SELL;
  }
  // The JSON takes a copy of the queue, so it must be built before the clear below. Actions added
  // while the request is under way then start a new batch instead of being sent twice.
  const nlohmann::json args{
      {"requests", _buildingRequests}, {"hasBuySell", hasBuySell}, {"tutorialIncreament", TutorialIncrement(false)}};
  _buildingRequests.clear();
  CallFunction(
      "mergeRequest", args, ErrorType::MERGE_ERROR,
      [this](const JsonObject& result) {
        // Only a JSON true counts as success. A missing member, the text "true" or the number 1 is
        // treated as a failed merge; testing the type first also keeps get<bool> from throwing.
        const bool success = result.is_object() && result.contains("success") && result["success"].is_boolean() &&
                             result["success"].get<bool>();
        if (!success) {
          Raise(ErrorType::MERGE_ERROR);
          return;
        }
        // Set before the tutorial step and the listeners run, so they already find the data marked
        // as synced.
        _mergeDataSynced = true;
        if (TutorialProgress.FireStepFinished) TutorialProgress.FireStepFinished();
        MergeRequestReceived.Invoke();
      },
      true);
}

void BackendConnector::UnlockBuiding(const std::string& itemType, std::function<void()> OnOutcomeReceived) {
  if (!Guard("[UnlockBuiding]Not connected.")) return;
  // Goes out at once as a request of its own and does not join the held building actions.
  CallFunction(
      "unlockFirstBuilding", {{"itemType", itemType}, {"tutorialIncreament", TutorialIncrement(false)}},
      ErrorType::MERGE_ERROR,
      [OnOutcomeReceived = std::move(OnOutcomeReceived)](const JsonObject&) {
        if (OnOutcomeReceived) OnOutcomeReceived();
      },
      true);
}

void BackendConnector::GetShopItems(std::function<void(const std::map<std::string, ShopItem>&)> OnReceivedItems) {
  if (!Guard("[GetShopItems]Not connected.")) return;
  _sdk->GetCatalogItems(
      WhileAlive(
          this,
          [OnReceivedItems = std::move(OnReceivedItems)](const std::vector<Zorbel::Platform::CatalogItem>& items) {
            std::map<std::string, ShopItem> shop;
            for (const auto& item : items) {
              // The level is what follows the first "_": "farm_0" gives "0" and is left out of the
              // shop, "farm_2" is kept. An id without "_" has an empty level and is kept too.
              const auto split = item.itemId.find('_');
              const std::string level = split == std::string::npos ? std::string() : item.itemId.substr(split + 1);
              if (level == "0") continue;
              try {
                const auto custom = nlohmann::json::parse(item.customData);
                if (!custom.is_object() || !custom.contains("Price")) {
                  // Thrown to reach the handler below, so a missing price is treated like custom
                  // data that is not valid JSON: the item is logged and skipped.
                  throw Zorbel::Base::ZbException("its custom data holds no Price");
                }
                // The price may be a JSON number or text and is kept as text either way. If an
                // item id occurs twice, emplace keeps the first entry.
                shop.emplace(item.itemId, ShopItem(item.itemId, TextOf(custom["Price"]), item.displayName));
              } catch (const std::exception& error) {
                // A catalogue fault of one item keeps the rest of the shop usable.
                ZbLog::Error("shop item " + item.itemId + " cannot be read: " + error.what());
              }
            }
            if (OnReceivedItems) OnReceivedItems(shop);
          }),
      RaiseAndLog(ErrorType::SHOP_ERROR));
}

void BackendConnector::ClaimAdsReward(bool spinReward, std::function<void(const JsonObject&)> OnAdsRewardClaimed) {
  if (!Guard("[ClaimAdsReward]Not connected.")) return;
  // The whole answer is handed to the callback unread, and a failure is raised as LOGIN_ERROR
  // without calling it.
  CallFunction("adsRewardRequest", {{"rewardSpin", spinReward}}, ErrorType::LOGIN_ERROR, std::move(OnAdsRewardClaimed));
}

void BackendConnector::ClaimDoubleReward(bool isDouble, std::function<void(const JsonObject&)> OnDoubleRewardClaimed) {
  if (!Guard("[ClaimDoubleReward] Not connected.")) return;
  // The request is sent for false as well, so the backend hears of the player's choice in both
  // cases.
  CallFunction("adsDoubleCoinRewardRequest", {{"isDouble", isDouble}}, ErrorType::LOGIN_ERROR,
               std::move(OnDoubleRewardClaimed));
}

}  // namespace Zorbel::Online
