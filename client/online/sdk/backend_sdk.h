#pragma once
// The game backend's client SDK as the game sees it: device log-in, the logged-in state, server
// functions by name, player data, title data, inventory, catalogue, the title id and error reports.
//
// Every call takes a success and an error callback; exactly one of them runs later, on the main
// thread, on a frame after the call (never inside it). BackendClient implements this over a
// BackendTransport (embedded: the backend library in-process; http: zorbel-server). The game's SDK is
// made at start-up (CreateBackendSdk) and passed to the backend connector; there is no process-wide one.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "contract/protocol.h"

namespace Zorbel::Platform {

// A failed call: the backend's code, or SERVICE_UNAVAILABLE for a server the SDK cannot reach or
// whose answer it cannot read.
using Contract::BackendError;
using Contract::ErrorCode;

struct LoginResult {
  std::string playerId;
  bool newlyCreated = false;
};

// A data read's answer: the key/value records, or nothing when the answer held no data map at all.
struct DataResult {
  std::optional<std::map<std::string, std::string>> Data;
};

using Contract::InventoryItem;

struct CatalogItem {
  std::string itemId;
  std::string displayName;
  std::string customData;  // JSON text
};

using BackendErrorCallback = std::function<void(const BackendError&)>;

class BackendSdk {
 public:
  virtual ~BackendSdk() = default;

  virtual void LoginWithAndroidDeviceID(const std::string& deviceId, bool createAccount,
                                        std::function<void(const LoginResult&)> onSuccess,
                                        BackendErrorCallback onError) = 0;
  virtual bool IsClientLoggedIn() const = 0;
  // `result` is the function's JSON result; null when it returned nothing.
  virtual void ExecuteFunction(const std::string& functionName, const nlohmann::json& args,
                               std::function<void(const nlohmann::json& result)> onSuccess,
                               BackendErrorCallback onError) = 0;
  virtual void GetUserData(const std::string& playerId, const std::vector<std::string>& keys,
                           std::function<void(const DataResult&)> onSuccess, BackendErrorCallback onError) = 0;
  virtual void GetTitleData(const std::vector<std::string>& keys, std::function<void(const DataResult&)> onSuccess,
                            BackendErrorCallback onError) = 0;
  virtual void GetUserInventory(std::function<void(const std::vector<InventoryItem>&)> onSuccess,
                                BackendErrorCallback onError) = 0;
  virtual void GetCatalogItems(std::function<void(const std::vector<CatalogItem>&)> onSuccess,
                               BackendErrorCallback onError) = 0;
  // The backend title id of this deployment.
  virtual const std::string& TitleId() const = 0;
};

}  // namespace Zorbel::Platform
