#pragma once
// One building action waiting to be sent in the combined building request; on the wire an object
// with exactly the members "RequestType" and "ItemId".
#include <string>

#include <nlohmann/json.hpp>

namespace Zorbel::Online {

struct BuildingItemRequestType {
  static constexpr const char* MERGE = "merge";
  static constexpr const char* BUY = "buy";
  static constexpr const char* SELL = "sell";
};

struct BuildingItemRequest {
  std::string RequestType;
  std::string ItemId;
};

inline void to_json(nlohmann::json& json, const BuildingItemRequest& request) {
  json = nlohmann::json{{"RequestType", request.RequestType}, {"ItemId", request.ItemId}};
}

}  // namespace Zorbel::Online
