/*
 * Turns the backend section of the settings into checked values, and those values into a working
 * SDK. FromJson lays the members it finds over the struct's defaults and then validates the
 * result, so that CreateBackendSdk can pick the transport with a single comparison. The transport
 * is built first and then moved into the client, which owns it from there on.
 */
#include "online/sdk/backend_settings.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "online/sdk/backend_client.h"
#include "online/sdk/embedded_transport.h"
#include "online/sdk/http_transport.h"
#include "platform/engine.h"

namespace Zorbel::Platform {
namespace {

template <class T>
void Read(const nlohmann::json& section, const char* name, T& target) {
  const auto member = section.find(name);
  // An absent or null member returns before the assignment, which is how the struct's default
  // survives.
  if (member == section.end() || member->is_null()) return;
  try {
    target = member->get<T>();
  } catch (const nlohmann::json::exception&) {
    throw std::runtime_error(fmt::format("backend setting \"{}\" has the wrong type", name));
  }
}

std::chrono::milliseconds Milliseconds(double seconds) {
  // The cast drops what is below a millisecond: 2.5 seconds gives 2500, while 0.0004 seconds gives
  // 0.
  return std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000.0));
}

}  // namespace

BackendSettings BackendSettings::FromJson(const nlohmann::json& section) {
  BackendSettings settings;
  // A null section is accepted as all defaults and returns ahead of the checks below.
  if (section.is_null()) return settings;
  if (!section.is_object()) throw std::runtime_error("the backend settings are not an object");
  Read(section, "transport", settings.transport);
  Read(section, "serverUrl", settings.serverUrl);
  Read(section, "titleId", settings.titleId);
  Read(section, "databaseFile", settings.databaseFile);
  Read(section, "connectTimeoutSeconds", settings.connectTimeoutSeconds);
  Read(section, "requestTimeoutSeconds", settings.requestTimeoutSeconds);
  if (settings.transport != "embedded" && settings.transport != "http") {
    throw std::runtime_error(
        fmt::format("backend setting \"transport\" is \"{}\", not embedded or http", settings.transport));
  }
  const std::filesystem::path database(settings.databaseFile);
  bool leavesFolder = database.empty() || database.is_absolute();
  // A ".." is refused wherever it stands, so "saves/../backend.db" fails too although it would end
  // up inside the folder.
  for (const auto& piece : database) leavesFolder = leavesFolder || piece == "..";
  if (leavesFolder) {
    throw std::runtime_error(
        fmt::format("backend setting \"databaseFile\" (\"{}\") must name a file inside the "
                    "data folder",
                    settings.databaseFile));
  }
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // along with 0 and negative values.
  if (!(settings.connectTimeoutSeconds > 0) || !(settings.requestTimeoutSeconds > 0)) {
    throw std::runtime_error("backend time-outs must be above 0 seconds");
  }
  return settings;
}

std::shared_ptr<BackendSdk> CreateBackendSdk(const BackendSettings& settings, Engine& engine) {
  std::unique_ptr<BackendTransport> transport;
  // FromJson admits just two names; for settings filled in by hand, a name other than "http"
  // selects the embedded backend.
  if (settings.transport == "http") {
    transport = std::make_unique<HttpTransport>(
        engine.scheduler(), HttpTransportSettings{settings.serverUrl, Milliseconds(settings.connectTimeoutSeconds),
                                                  Milliseconds(settings.requestTimeoutSeconds)});
  } else {
    // With the path operator / an absolute right-hand side would replace the data folder, so this
    // join relies on FromJson having refused absolute paths.
    auto backend = EmbeddedTransport::OpenBackend(engine.settings().dataFolder / settings.databaseFile,
                                                  engine.settings().contentFolder);
    transport = std::make_unique<EmbeddedTransport>(engine, std::move(backend));
  }
  return std::make_shared<BackendClient>(std::move(transport), settings.titleId);
}

}  // namespace Zorbel::Platform
