#pragma once
// A backend SDK that keeps every call until the test answers it: the connector and the screens above
// it are tested without any backend behind them.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "online/sdk/backend_sdk.h"

namespace test_support {

class ScriptedSdk : public Zorbel::Platform::BackendSdk {
 public:
  struct Call {
    std::string operation;  // "login", "functions/<name>", "player-data", "title-data", "inventory", "catalog"
    nlohmann::json request;
    std::function<void(const nlohmann::json&)> succeed;  // the success path with an answer value
    Zorbel::Platform::BackendErrorCallback fail;
  };

  bool loggedIn = false;
  std::string titleId = "ZorbelTest";
  std::deque<Call> calls;

  // Answers the oldest call (and removes it).
  void Succeed(const nlohmann::json& value = nullptr);
  void Fail(int code, const std::string& report = "refused");
  const Call& Last() const { return calls.back(); }

  void LoginWithAndroidDeviceID(const std::string& deviceId, bool createAccount,
                                std::function<void(const Zorbel::Platform::LoginResult&)> onSuccess,
                                Zorbel::Platform::BackendErrorCallback onError) override;
  bool IsClientLoggedIn() const override { return loggedIn; }
  void ExecuteFunction(const std::string& functionName, const nlohmann::json& args,
                       std::function<void(const nlohmann::json&)> onSuccess,
                       Zorbel::Platform::BackendErrorCallback onError) override;
  void GetUserData(const std::string& playerId, const std::vector<std::string>& keys,
                   std::function<void(const Zorbel::Platform::DataResult&)> onSuccess,
                   Zorbel::Platform::BackendErrorCallback onError) override;
  void GetTitleData(const std::vector<std::string>& keys,
                    std::function<void(const Zorbel::Platform::DataResult&)> onSuccess,
                    Zorbel::Platform::BackendErrorCallback onError) override;
  void GetUserInventory(std::function<void(const std::vector<Zorbel::Platform::InventoryItem>&)> onSuccess,
                        Zorbel::Platform::BackendErrorCallback onError) override;
  void GetCatalogItems(std::function<void(const std::vector<Zorbel::Platform::CatalogItem>&)> onSuccess,
                       Zorbel::Platform::BackendErrorCallback onError) override;
  const std::string& TitleId() const override { return titleId; }
};

}  // namespace test_support
