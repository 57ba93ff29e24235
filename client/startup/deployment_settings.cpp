#include "startup/deployment_settings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/zb_exception.h"

DeploymentSettings DeploymentSettings::Load(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw Zorbel::Base::ZbException("cannot read the deployment settings " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  const auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (!json.is_object()) throw Zorbel::Base::ZbException(path.string() + " is not a JSON object");
  DeploymentSettings settings;
  const std::string where = path.string() + ": ";
  try {
    settings.Backend = Zorbel::Platform::BackendSettings::FromJson(json.value("backend", nlohmann::json()));
    const auto& ads = json.at("ads");
    settings.AdsSdkKey = ads.at("sdkKey").get<std::string>();
    settings.AdUnits = ads.at("adUnits").get<std::map<std::string, std::string>>();
    const auto& attribution = json.at("attribution");
    settings.Attribution.appToken = attribution.at("appToken").get<std::string>();
    settings.Attribution.sandbox = attribution.value("sandbox", false);
    settings.Attribution.secretId = attribution.at("secretId").get<int64_t>();
    settings.Attribution.secretInfo = attribution.at("secretInfo").get<std::array<int64_t, 4>>();
    settings.AttributionTokens = attribution.at("eventTokens").get<std::vector<std::string>>();
  } catch (const nlohmann::json::exception& error) {
    throw Zorbel::Base::ZbException(where + error.what());
  } catch (const std::runtime_error& error) {
    throw Zorbel::Base::ZbException(where + error.what());
  }
  return settings;
}
