/*
 * Builds item ids and indexes the catalogue by them; the map points into AllBuildings, so Init has
 * to run again after that vector changes.
 */
#include "park/buildings.h"

#include "park/park_ids.h"

std::string BuildingData::ItemId() const { return ParkIds::ItemId(Type, Level); }

void Buildings::Init() {
  _allBuildingsDict.clear();
  for (const auto& data : AllBuildings) _allBuildingsDict.emplace(data.ItemId(), &data);
}

const BuildingData* Buildings::GetData(const std::string& itemId) const {
  const auto found = _allBuildingsDict.find(itemId);
  return found == _allBuildingsDict.end() ? nullptr : found->second;
}
