/*
 * Forwards each backend call to the wrapped SDK and adds no state or checks of its own. Callbacks
 * are moved along, so the inner SDK answers the caller directly and this layer never sees a
 * result. A derived class that wants to change or delay an answer has to wrap the callback before
 * it calls the base method.
 */
#include "tests/support/pass_through_sdk.h"

namespace test_support {

using namespace Zorbel::Platform;

void PassThroughSdk::LoginWithAndroidDeviceID(const std::string& deviceId, bool createAccount,
                                              std::function<void(const LoginResult&)> onSuccess,
                                              BackendErrorCallback onError) {
  _inner->LoginWithAndroidDeviceID(deviceId, createAccount, std::move(onSuccess), std::move(onError));
}

// Reports the inner SDK's state, so an override that answers a login without passing it on does
// not change this result.
bool PassThroughSdk::IsClientLoggedIn() const { return _inner->IsClientLoggedIn(); }

void PassThroughSdk::ExecuteFunction(const std::string& functionName, const nlohmann::json& args,
                                     std::function<void(const nlohmann::json&)> onSuccess,
                                     BackendErrorCallback onError) {
  _inner->ExecuteFunction(functionName, args, std::move(onSuccess), std::move(onError));
}

void PassThroughSdk::GetUserData(const std::string& playerId, const std::vector<std::string>& keys,
                                 std::function<void(const DataResult&)> onSuccess, BackendErrorCallback onError) {
  _inner->GetUserData(playerId, keys, std::move(onSuccess), std::move(onError));
}

void PassThroughSdk::GetTitleData(const std::vector<std::string>& keys,
                                  std::function<void(const DataResult&)> onSuccess, BackendErrorCallback onError) {
  _inner->GetTitleData(keys, std::move(onSuccess), std::move(onError));
}

void PassThroughSdk::GetUserInventory(std::function<void(const std::vector<InventoryItem>&)> onSuccess,
                                      BackendErrorCallback onError) {
  _inner->GetUserInventory(std::move(onSuccess), std::move(onError));
}

void PassThroughSdk::GetCatalogItems(std::function<void(const std::vector<CatalogItem>&)> onSuccess,
                                     BackendErrorCallback onError) {
  _inner->GetCatalogItems(std::move(onSuccess), std::move(onError));
}

// Returns the inner SDK's own reference, not a copy, so it must not be kept beyond that SDK's
// lifetime.
const std::string& PassThroughSdk::TitleId() const { return _inner->TitleId(); }

}  // namespace test_support
