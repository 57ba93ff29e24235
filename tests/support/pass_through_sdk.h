#pragma once
// A backend SDK that passes every call to another SDK (the real one, over the embedded backend). Tests
// derive from it and override only the calls they steer (an answer given instead of the backend's,
// a call held back or refused), so the rest of the game talks to the real backend.
#include <memory>
#include <string>
#include <vector>

#include "online/sdk/backend_sdk.h"

namespace test_support {

class PassThroughSdk : public Zorbel::Platform::BackendSdk {
 public:
  explicit PassThroughSdk(std::shared_ptr<Zorbel::Platform::BackendSdk> inner) : _inner(std::move(inner)) {}

  void LoginWithAndroidDeviceID(const std::string& deviceId, bool createAccount,
                                std::function<void(const Zorbel::Platform::LoginResult&)> onSuccess,
                                Zorbel::Platform::BackendErrorCallback onError) override;
  bool IsClientLoggedIn() const override;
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
  const std::string& TitleId() const override;

 protected:
  Zorbel::Platform::BackendSdk& inner() { return *_inner; }

 private:
  std::shared_ptr<Zorbel::Platform::BackendSdk> _inner;
};

}  // namespace test_support
