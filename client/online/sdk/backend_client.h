#pragma once
// The SDK over a transport. It keeps the session ticket that the log-in answers and sends it with
// every later call; the ticket is never logged nor handed to the game. An answer saying the session
// is unknown or expired forgets the ticket, so the client then reports itself as logged out. Every
// server-function call carries a fresh random idempotency key, so that a transport may send it again
// after a lost answer without the server applying it twice.
#include <memory>
#include <random>
#include <string>

#include "online/sdk/backend_sdk.h"
#include "online/sdk/backend_transport.h"

namespace Zorbel::Platform {

class BackendClient : public BackendSdk {
 public:
  BackendClient(std::unique_ptr<BackendTransport> transport, std::string titleId);

  void LoginWithAndroidDeviceID(const std::string& deviceId, bool createAccount,
                                std::function<void(const LoginResult&)> onSuccess,
                                BackendErrorCallback onError) override;
  bool IsClientLoggedIn() const override { return !_session->ticket.empty(); }
  void ExecuteFunction(const std::string& functionName, const nlohmann::json& args,
                       std::function<void(const nlohmann::json& result)> onSuccess,
                       BackendErrorCallback onError) override;
  void GetUserData(const std::string& playerId, const std::vector<std::string>& keys,
                   std::function<void(const DataResult&)> onSuccess, BackendErrorCallback onError) override;
  void GetTitleData(const std::vector<std::string>& keys, std::function<void(const DataResult&)> onSuccess,
                    BackendErrorCallback onError) override;
  void GetUserInventory(std::function<void(const std::vector<InventoryItem>&)> onSuccess,
                        BackendErrorCallback onError) override;
  void GetCatalogItems(std::function<void(const std::vector<CatalogItem>&)> onSuccess,
                       BackendErrorCallback onError) override;
  const std::string& TitleId() const override { return _titleId; }

 private:
  struct Session {
    std::string ticket;
  };
  // Reads a successful answer's value and returns the success call to make; throws for a value of
  // the wrong shape, which becomes an error answer.
  using Decoder = std::function<std::function<void()>(const nlohmann::json& value)>;
  void Call(const Contract::Call& call, nlohmann::json request, Decoder decode, BackendErrorCallback onError);
  std::string NewIdempotencyKey();  // 128 random bits as hex

  std::unique_ptr<BackendTransport> _transport;
  std::string _titleId;
  std::shared_ptr<Session> _session = std::make_shared<Session>();
  std::mt19937_64 _keyBits{std::random_device{}()};
};

}  // namespace Zorbel::Platform
