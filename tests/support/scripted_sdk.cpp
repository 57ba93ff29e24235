/*
 * Stands in for a backend by queueing: each request becomes a Call holding an operation name, its
 * arguments and two callbacks, and waits there until the test answers it. Succeed and Fail take
 * the oldest entry, so answers go out in the order the requests were made. The stored success
 * callback takes plain JSON. For requests with a typed result it is a lambda that converts the
 * JSON first, so an answer of the wrong shape throws out of Succeed.
 */
#include "tests/support/scripted_sdk.h"

#include <map>

#include <gtest/gtest.h>

namespace test_support {

using namespace Zorbel::Platform;

void ScriptedSdk::Succeed(const nlohmann::json& value) {
  // ASSERT_FALSE returns from this function on failure, so front() is not reached on an empty
  // queue.
  ASSERT_FALSE(calls.empty()) << "no call waits for an answer";
  // The call leaves the queue before its callback runs, because the callback may make the next
  // request and that one must queue up cleanly behind the others.
  Call call = std::move(calls.front());
  calls.pop_front();
  call.succeed(value);
}

void ScriptedSdk::Fail(int code, const std::string& report) {
  ASSERT_FALSE(calls.empty()) << "no call waits for an answer";
  Call call = std::move(calls.front());
  calls.pop_front();
  call.fail(BackendError{static_cast<Zorbel::Contract::ErrorCode>(code), report});
}

void ScriptedSdk::LoginWithAndroidDeviceID(const std::string& deviceId, bool createAccount,
                                           std::function<void(const LoginResult&)> onSuccess,
                                           BackendErrorCallback onError) {
  calls.push_back({"login",
                   {{"deviceId", deviceId}, {"createAccount", createAccount}},
                   [this, onSuccess](const nlohmann::json& value) {
                     // Set before onSuccess, so code run by the callback already sees
                     // IsClientLoggedIn() as true. A failed login leaves the flag as it was.
                     loggedIn = true;
                     // An empty object gives an empty playerId and newlyCreated false. value()
                     // throws on anything but an object, so a login cannot be answered with
                     // Succeed's default null.
                     onSuccess(LoginResult{value.value("playerId", ""), value.value("newlyCreated", false)});
                   },
                   onError});
}

void ScriptedSdk::ExecuteFunction(const std::string& functionName, const nlohmann::json& args,
                                  std::function<void(const nlohmann::json&)> onSuccess, BackendErrorCallback onError) {
  calls.push_back({"functions/" + functionName, args, onSuccess, onError});
}

namespace {
DataResult ToDataResult(const nlohmann::json& value) {
  DataResult result;
  // Null or any other non-object leaves the result as constructed. In an object every value must
  // be a string, or get throws.
  if (value.is_object()) result.Data = value.get<std::map<std::string, std::string>>();
  return result;
}
}  // namespace

void ScriptedSdk::GetUserData(const std::string& playerId, const std::vector<std::string>& keys,
                              std::function<void(const DataResult&)> onSuccess, BackendErrorCallback onError) {
  calls.push_back({"player-data",
                   {{"playerId", playerId}, {"keys", keys}},
                   [onSuccess](const nlohmann::json& value) { onSuccess(ToDataResult(value)); },
                   onError});
}

void ScriptedSdk::GetTitleData(const std::vector<std::string>& keys, std::function<void(const DataResult&)> onSuccess,
                               BackendErrorCallback onError) {
  calls.push_back({"title-data",
                   {{"keys", keys}},
                   [onSuccess](const nlohmann::json& value) { onSuccess(ToDataResult(value)); },
                   onError});
}

void ScriptedSdk::GetUserInventory(std::function<void(const std::vector<InventoryItem>&)> onSuccess,
                                   BackendErrorCallback onError) {
  calls.push_back({"inventory", nullptr,
                   [onSuccess](const nlohmann::json& value) {
                     std::vector<InventoryItem> items;
                     // The answer is an array of id strings. Null iterates as empty, so Succeed()
                     // without a value means an empty inventory.
                     for (const auto& id : value) items.push_back({id.get<std::string>(), {}});
                     onSuccess(items);
                   },
                   onError});
}

void ScriptedSdk::GetCatalogItems(std::function<void(const std::vector<CatalogItem>&)> onSuccess,
                                  BackendErrorCallback onError) {
  calls.push_back({"catalog", nullptr,
                   [onSuccess](const nlohmann::json& value) {
                     std::vector<CatalogItem> items;
                     for (const auto& item : value) {
                       // Each item is an array of at least three strings, taken by position; at()
                       // throws if one is short.
                       items.push_back({item.at(0).get<std::string>(), item.at(1).get<std::string>(),
                                        item.at(2).get<std::string>()});
                     }
                     onSuccess(items);
                   },
                   onError});
}

}  // namespace test_support
