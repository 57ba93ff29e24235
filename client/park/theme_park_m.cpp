/*
 * Prepares the park model before play, finds the block of a building, and saves the park on pause,
 * focus and quit notices.
 */
#include "park/theme_park_m.h"

#include "foundation/zb_log.h"

using Zorbel::Base::ZbLog;

void ThemeParkM::InitModel() {
  BaseModel::InitModel();
  AllBuildingsData.Init();
  // The rule looks item ids up in AllBuildingsData, so the catalogue is initialised first, and the
  // rule is set before the save is loaded.
  SavedParkSetUp.SetRule({static_cast<std::size_t>(BlockCount()),
                          [this](const std::string& itemId) { return AllBuildingsData.GetData(itemId) != nullptr; }});
  SavedParkSetUp.LoadFromSave();
  IsDraggingBuilding.SetValue(false);
  IsDraggingBuilding.RegisterOnChange(Zorbel::Data::OnNotify<bool>::FromCallable([this](const bool& dragging) {
    if (IsDraggingFlag) IsDraggingFlag->Value = dragging;
  }));
  AllBlocksAvailDict.clear();
  for (const auto& look : AllBlocksAvail) {
    if (!AllBlocksAvailDict.emplace(look.State, look).second) ZbLog::Warning("Repeating block state set up.");
  }
  if (IsShopOpened) IsShopOpened->Value = false;
  if (IsDraggingFlag) IsDraggingFlag->Value = false;
}

std::string ThemeParkM::BlockOf(const std::string& internalId) const {
  // A free block holds "", so an empty id would otherwise match the first free block.
  if (internalId.empty()) return "";
  for (const auto& [block, building] : ParkBuildings) {
    if (building == internalId) return block;
  }
  return "";
}

void ThemeParkM::OnApplicationPause(bool) { SavedParkSetUp.SaveToFile(); }
void ThemeParkM::OnApplicationFocus(bool) { SavedParkSetUp.SaveToFile(); }
void ThemeParkM::OnApplicationQuit() { SavedParkSetUp.SaveToFile(); }
