#pragma once
// The deployment's settings, read from the settings file "settings/deployment.json" of the content
// folder: how the backend is reached, the advert SDK key and ad units, the attribution token, secret
// and milestone tokens. None of these values live in code; the secret is never logged.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/backend/backend_settings.h"
#include "services/slot_analytics_manager.h"

struct DeploymentSettings {
  static constexpr const char* FILE_NAME = "settings/deployment.json";

  Zorbel::Platform::BackendSettings Backend;
  std::string AdsSdkKey;
  std::map<std::string, std::string> AdUnits;
  Zorbel::Analytics::AttributionSettings Attribution;
  std::vector<std::string> AttributionTokens;

  // Reads `path`; throws Zorbel::Base::ZbException naming the file and the member that is missing
  // or of the wrong type.
  static DeploymentSettings Load(const std::filesystem::path& path);
};
