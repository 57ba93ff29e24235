#pragma once
// The nine backend interfaces the screens hold. Every operation is fire-and-forget: it sends one
// request and later calls the callback passed in, on the main thread. A failed request never calls
// its success callback; it raises an error on the shared GameError instead (ILogin's OnError aside).
// A JSON object result is the server function's decoded result (null when it returned nothing).
#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/zb_log.h"
#include "online/shop_item.h"

namespace Zorbel::Online {

using JsonObject = nlohmann::json;
using PlayerDataMap = std::map<std::string, std::string>;

// The standard string-to-value conversion of the single-key data reads: numbers and booleans are
// parsed, text is passed on. Answers false (and leaves `value`) for text that is not a T.
template <class T>
bool ConvertStoredValue(const std::string& text, T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    value = text;
    return true;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (text == "true" || text == "True" || text == "TRUE") {
      value = true;
      return true;
    }
    if (text == "false" || text == "False" || text == "FALSE") {
      value = false;
      return true;
    }
    return false;
  } else {
    static_assert(std::is_arithmetic_v<T>, "stored values convert to text, booleans or numbers");
    T parsed{};
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, parsed);
    if (text.empty() || error != std::errc() || last != end) return false;
    value = parsed;
    return true;
  }
}

class ILogin {
 public:
  virtual ~ILogin() = default;
  virtual void LogInWithDeviceID(const std::string& udid,
                                 std::function<void(const std::string& playerId, bool newlyCreated)> OnLogIn,
                                 std::function<void()> OnError) = 0;
  virtual void ReturningPlayerSetUp(std::function<void()> onLogIn) = 0;
  virtual void NewPlayerSetUp(std::function<void()> onLogIn, const std::vector<std::string>& playerKeys,
                              const std::vector<std::string>& defaultKeys) = 0;
};

class IData {
 public:
  virtual ~IData() = default;
  // Every key that exists, with its stored value; missing keys are absent.
  virtual void GetPlayerData(const std::string& playerId, const std::vector<std::string>& keys,
                             std::function<void(const PlayerDataMap&)> OnDataRecieved) = 0;

  // One key converted to T; the callback runs only if the key exists (and converts).
  template <class T>
  void GetPlayerData(const std::string& playerId, const std::string& key, std::function<void(T)> OnDataRecieved) {
    GetPlayerDataText(playerId, key, Converting<T>(key, std::move(OnDataRecieved)));
  }
  // One key of the game-wide title data converted to T; `playerId` is not used by the request.
  template <class T>
  void GetTitleData(const std::string& playerId, const std::string& key, std::function<void(T)> OnDataRecieved) {
    GetTitleDataText(playerId, key, Converting<T>(key, std::move(OnDataRecieved)));
  }

 protected:
  virtual void GetPlayerDataText(const std::string& playerId, const std::string& key,
                                 std::function<void(const std::string&)> OnDataRecieved) = 0;
  virtual void GetTitleDataText(const std::string& playerId, const std::string& key,
                                std::function<void(const std::string&)> OnDataRecieved) = 0;

 private:
  template <class T>
  static std::function<void(const std::string&)> Converting(const std::string& key, std::function<void(T)> callback) {
    return [key, callback = std::move(callback)](const std::string& text) {
      T value{};
      if (!ConvertStoredValue(text, value)) {
        Zorbel::Base::ZbLog::Error("stored value of " + key + " (\"" + text + "\") cannot be converted");
        return;
      }
      if (callback) callback(value);
    };
  }
};

class ISpin {
 public:
  virtual ~ISpin() = default;
  virtual void RefreshSpin(std::function<void()> OnRefreshed) = 0;
  // The callbacks run in the order OnSpin, OnQuestUpdate, OnDataUpdate. `bonus` above 0 asks for
  // that bonus outcome (a developer setting).
  virtual void StartSpin(
      std::function<void(float payoutRatio, int bonus, int miniGameRate, int miniGamePayout)> OnSpin,
      std::function<void(const std::string& coins, int spins, int64_t lastRecharge)> OnDataUpdate,
      std::function<void(int questId, int questPoints, const std::optional<std::vector<int>>& completedQuests)>
          OnQuestUpdate,
      int betMutiplier, int bonus) = 0;
};

class IShop {
 public:
  virtual ~IShop() = default;
  virtual void GetShopItems(std::function<void(const std::map<std::string, ShopItem>&)> OnReceivedItems) = 0;
};

class IMerge {
 public:
  virtual ~IMerge() = default;
  virtual void UnlockBuiding(const std::string& itemType, std::function<void()> OnOutcomeReceived) = 0;
  virtual void GetBuildingList(std::function<void(const std::vector<std::string>&)> OnBuildingListReceived) = 0;
  virtual void BuildingItemRequest(const std::string& actionRequest, const std::string& itemId) = 0;
  virtual void ForceSendRequests() = 0;
  // Building actions may be held before they reach this interface (the park batches them in its own
  // channel). `flushThen` is how the holder sends all it holds and tells when the backend has answered
  // them (or refused them); an empty one means nothing is held. Only the connector keeps it.
  using HeldActionsFlush = std::function<void(std::function<void()> answered)>;
  virtual void HoldActionsIn(HeldActionsFlush flushThen) { (void)flushThen; }
  // Sends every building action, held or queued, and runs `answered` once the backend has answered
  // the held ones (at once when none are held): what a request whose answer carries coin or spin
  // totals waits for, so that the totals include every charge the player has made.
  virtual void SendHeldActionsThen(std::function<void()> answered) {
    ForceSendRequests();
    answered();
  }
};

class IAds {
 public:
  virtual ~IAds() = default;
  virtual void ClaimAdsReward(bool spinReward, std::function<void(const JsonObject&)> OnAdsRewardClaimed) = 0;
  virtual void ClaimDoubleReward(bool isDouble, std::function<void(const JsonObject&)> OnDoubleRewardClaimed) = 0;
};

class IVersionCheck {
 public:
  virtual ~IVersionCheck() = default;
  virtual void GetMinVersion(std::function<void(const JsonObject&)> OnReceiveMinVersion) = 0;
};

class ITutorial {
 public:
  virtual ~ITutorial() = default;
  virtual void SetTutorialId(int id, std::function<void()> callback) = 0;
};

class IDailyLogin {
 public:
  virtual ~IDailyLogin() = default;
  virtual void SetDailyBonusId(int id, std::function<void(const JsonObject&)> callback) = 0;
  virtual void TryRequestDailyBonus(std::function<void(const JsonObject&)> callback) = 0;
};

}  // namespace Zorbel::Online
