#pragma once
// Shared pieces of the backend connector tests: an engine with its own data folder, a ZbLog
// recorder, and a scripted SDK whose answers the test gives by hand.
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/zb_log.h"
#include "online/sdk/backend_sdk.h"
#include "platform/engine.h"

namespace online_test {

// An engine over a fresh data folder (removed afterwards) and the game's content.
class TestEngine {
 public:
  TestEngine();
  ~TestEngine();
  Zorbel::Platform::Engine& engine() { return *_engine; }
  const std::filesystem::path& dataFolder() const { return _folder; }
  // Runs `frames` frames of `dt` seconds.
  void Run(int frames, float dt = 1.0f / 60.0f);
  void RunSeconds(float seconds, float dt = 0.1f);

 private:
  std::filesystem::path _folder;
  std::unique_ptr<Zorbel::Platform::Engine> _engine;
};

// Records every ZbLog message while it lives.
class ZbLogRecorder {
 public:
  struct Records : Zorbel::Base::ZbLogInstance {
    std::vector<std::string> logs, warnings, errors;
    void Log(const std::string& text) override { logs.push_back(text); }
    void Warning(const std::string& text) override { warnings.push_back(text); }
    void Error(const std::string& text) override { errors.push_back(text); }
  };
  ZbLogRecorder() : records(std::make_shared<Records>()) { Zorbel::Base::ZbLog::Init(records); }
  ~ZbLogRecorder() { Zorbel::Base::ZbLog::Init(nullptr); }
  bool HasLog(const std::string& text) const;
  bool HasWarning(const std::string& text) const;
  bool ErrorContains(const std::string& text) const;
  std::shared_ptr<Records> records;
};

// An SDK that keeps every call until the test answers it.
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

}  // namespace online_test
