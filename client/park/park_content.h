#pragma once
// Fills a ThemeParkM from the game's content: its data fields, its tables, the building catalogue
// (one entry per row of BuildingXpTable) and the grid of the park settings. The flags and the error
// tracker are the run's shared ones. Throws a ZbException naming a missing asset or a bad cell.
#include <memory>

#include "foundation/flag_object.h"
#include "online/game_error.h"

namespace Zorbel::Data {
class DataAssets;
}
class ThemeParkM;

struct ParkSharedState {
  FlagObject* IsDraggingFlag = nullptr;
  FlagObject* IsShopOpened = nullptr;
  std::shared_ptr<Zorbel::Online::GameError> ErrorTracker;
};

void FillParkModel(ThemeParkM& model, const Zorbel::Data::DataAssets& assets, const ParkSharedState& shared);
