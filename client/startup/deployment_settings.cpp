/*
 * Turns the settings file into one structure and lets the environment's secret replace the file's.
 * Each parsing failure is rethrown as a ZbException with the path in front.
 */
#include "startup/deployment_settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/zb_exception.h"
#include "platform/application.h"

DeploymentSettings DeploymentSettings::Load(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw Zorbel::Base::ZbException("cannot read the deployment settings " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions switched off, malformed text gives a discarded value, which is not an object,
  // so the next check covers both cases.
  const auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (!json.is_object()) throw Zorbel::Base::ZbException(path.string() + " is not a JSON object");
  DeploymentSettings settings;
  const std::string where = path.string() + ": ";
  try {
    settings.Backend = Zorbel::Platform::BackendSettings::FromJson(json.value("backend", nlohmann::json()));
    // The store may be left out, but once present it needs both a name and an openable address.
    if (const auto store = json.find("store"); store != json.end()) {
      settings.Store = {store->at("name").get<std::string>(), store->at("url").get<std::string>()};
      if (settings.Store.name.empty() || !Zorbel::Platform::Application::IsOpenableUrl(settings.Store.url)) {
        throw std::runtime_error("the store needs a name and an http or https url");
      }
    }
    const auto& ads = json.at("ads");
    settings.AdsSdkKey = ads.at("sdkKey").get<std::string>();
    settings.AdUnits = ads.at("adUnits").get<std::map<std::string, std::string>>();
    const auto& attribution = json.at("attribution");
    settings.Attribution.appToken = attribution.at("appToken").get<std::string>();
    settings.Attribution.sandbox = attribution.value("sandbox", false);
    settings.Attribution.secretId = attribution.value("secretId", int64_t{0});
    settings.Attribution.secretInfo = attribution.value("secretInfo", std::array<int64_t, 4>{});
    settings.AttributionTokens = attribution.at("eventTokens").get<std::vector<std::string>>();
  } catch (const nlohmann::json::exception& error) {
    throw Zorbel::Base::ZbException(where + error.what());
  } catch (const std::runtime_error& error) {
    throw Zorbel::Base::ZbException(where + error.what());
  }
  // Read last so that it wins over the file; an empty variable counts as not set.
  if (const char* secret = std::getenv(SECRET_VARIABLE); secret != nullptr && *secret != '\0') {
    ParseSecret(secret, settings.Attribution);
  }
  return settings;
}

void DeploymentSettings::ParseSecret(const std::string& text, Zorbel::Analytics::AttributionSettings& attribution) {
  const auto fail = [] {
    return Zorbel::Base::ZbException(std::string(SECRET_VARIABLE) +
                                     " must be \"<secret id>:<info1>,<info2>,<info3>,<info4>\" with whole numbers");
  };
  // Stream extraction skips blanks, so "7: 1, 2, 3, 4" is read like "7:1,2,3,4".
  std::istringstream in(text);
  int64_t id = 0;
  std::array<int64_t, 4> info{};
  char separator = 0;
  if (!(in >> id >> separator) || separator != ':') throw fail();
  for (size_t i = 0; i < info.size(); ++i) {
    if (!(in >> info[i])) throw fail();
    // A comma is required after the first three numbers only.
    if (i + 1 < info.size() && (!(in >> separator) || separator != ',')) throw fail();
  }
  // Anything but blanks after the fourth number is refused, such as a fifth value.
  if (in >> separator) throw fail();
  // Written only once the whole text has parsed, so a failure leaves `attribution` unchanged.
  attribution.secretId = id;
  attribution.secretInfo = info;
}
