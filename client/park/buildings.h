#pragma once
// The building catalogue: one BuildingData per item id (type and level). An empty answer from GetData
// means that the level does not exist (the top level of a type has no next level); GetData never fails.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/color.h"

namespace Zorbel::Platform {
struct Sprite;
}

struct BuildingData {
  int32_t Type = 0;
  int32_t Level = 0;
  std::shared_ptr<const Zorbel::Platform::Sprite> Visual;
  Zorbel::Platform::Color TypeTint = Zorbel::Platform::Color::White();
  std::string ItemId() const;
};

class Buildings {
 public:
  // Set in content.
  std::vector<BuildingData> AllBuildings;

  // Makes a new map holding every entry of AllBuildings under its item id, in array order.
  void Init();
  // The entry for that item id, or nullptr when the catalogue has none.
  const BuildingData* GetData(const std::string& itemId) const;

 private:
  std::map<std::string, const BuildingData*> _allBuildingsDict;
};
