#pragma once
// Which transport the SDK uses and how it reaches the backend: the "backend" section of the
// deployment settings file.
//   {"transport": "embedded" | "http", "serverUrl": "http://127.0.0.1:8080", "titleId": "...",
//    "databaseFile": "backend.db", "connectTimeoutSeconds": 5, "requestTimeoutSeconds": 25}
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "online/sdk/backend_sdk.h"

namespace Zorbel::Platform {

class Engine;

struct BackendSettings {
  std::string transport = "embedded";
  std::string serverUrl;
  std::string titleId;
  std::string databaseFile = "backend.db";  // inside the data folder (embedded)
  double connectTimeoutSeconds = 5;
  // Longer than the connector's own 20 s log-in and spin time-outs, so a silent server shows as a
  // time-out there rather than as an unavailable service.
  double requestTimeoutSeconds = 25;

  // Members that are absent keep their defaults. Throws std::runtime_error naming the member for a
  // wrong type, an unknown transport, a database file outside the data folder or a time-out <= 0.
  static BackendSettings FromJson(const nlohmann::json& section);
};

// The SDK for `settings`: the embedded backend over the engine's data and content folders, or the
// HTTP transport. Throws std::runtime_error when the backend cannot be opened.
std::shared_ptr<BackendSdk> CreateBackendSdk(const BackendSettings& settings, Engine& engine);

}  // namespace Zorbel::Platform
