#pragma once
// The deployment's settings, read from the settings file "settings/deployment.json" of the content
// folder: how the backend is reached, the store that the update prompts name and open, the advert SDK
// key and ad units, the attribution token and milestone tokens. None of these values live in code.
//
// The attribution app secret is not kept in the repository's settings file: it comes from the
// environment variable ZORBEL_ATTRIBUTION_SECRET ("<secret id>:<info1>,<info2>,<info3>,<info4>"),
// or from "secretId"/"secretInfo" members of a deployment's own settings file. Without either the
// secret id is 0 (events are not signed). The secret is never logged.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "online/sdk/backend_settings.h"
#include "services/slot_analytics_manager.h"

// Where the game is updated: the store's name as the prompts show it and its http(s) address. Both are
// empty when the settings have no "store" (the game then names Google Play and opens its page).
struct StoreSettings {
  std::string name;
  std::string url;
};

struct DeploymentSettings {
  static constexpr const char* FILE_NAME = "settings/deployment.json";

  Zorbel::Platform::BackendSettings Backend;
  StoreSettings Store;
  std::string AdsSdkKey;
  std::map<std::string, std::string> AdUnits;
  Zorbel::Analytics::AttributionSettings Attribution;
  std::vector<std::string> AttributionTokens;

  static constexpr const char* SECRET_VARIABLE = "ZORBEL_ATTRIBUTION_SECRET";

  // Reads `path`, then the attribution secret from SECRET_VARIABLE when it is set; throws
  // Zorbel::Base::ZbException naming the file (or the variable) and what is missing or malformed.
  static DeploymentSettings Load(const std::filesystem::path& path);

  // Parses "<secret id>:<info1>,<info2>,<info3>,<info4>" into `attribution`; throws
  // Zorbel::Base::ZbException (without echoing the value) when it is malformed.
  static void ParseSecret(const std::string& text, Zorbel::Analytics::AttributionSettings& attribution);
};
