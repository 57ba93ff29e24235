/*
 * Fills the model in one pass from the content and the shared run state. Fields stored by pointer
 * still belong to the assets, which must outlive the model's use of them, and later changes to
 * their values show through. The grid numbers are copied here and do not follow later changes.
 */
#include "park/park_content.h"

#include "data/data_assets.h"
#include "park/theme_park_m.h"

using namespace Zorbel::Data;

void FillParkModel(ThemeParkM& model, const DataAssets& assets, const ParkSharedState& shared) {
  model.UnlockCoinAdsPlayerLevel = &assets.Field<DataFieldInt>("UnlockCoinAdsPlayerLevel");
  model.HitCoinAdsAmount = &assets.Field<DataFieldInt>("HitCoinAdsAmount");
  model.PlayerXp = &assets.Field<DataFieldInt>("PlayerXp");
  model.PlayerLevel = &assets.Field<DataFieldInt>("PlayerLevel");
  model.PlayerCoins = &assets.Field<DataFieldString>("PlayerCoins");
  model.PlayerId = &assets.Field<DataFieldString>("PlayerId");
  model.BuildingUnlockGap = &assets.Field<DataFieldInt>("BuildingUnlockGap");
  model.BuildingTax = &assets.Field<DataFieldFloat>("BuildingTax");
  model.BuildDelay = &assets.Field<DataFieldFloat>("BuildDelay");
  model.Tables = ParkTables::Read(assets);
  const DataTable& catalogue = assets.Table("BuildingXpTable");
  // The catalogue's column names are taken from these two fields, so cells are found by name and
  // not by position.
  const std::string type = assets.Field("BuildingType").StringName(),
                    level = assets.Field("BuildingLevel").StringName();
  // Clearing first makes a repeated fill replace the rows. Buildings::Init has to come after this
  // loop, because its map points at elements that clear and push_back invalidate.
  model.AllBuildingsData.AllBuildings.clear();
  for (int row = 0; row < catalogue.NoOfRows(); ++row) {
    // Visual and TypeTint keep their defaults here: no image and white.
    BuildingData data;
    data.Type = catalogue.CellValue<int32_t>(row, type);
    data.Level = catalogue.CellValue<int32_t>(row, level);
    model.AllBuildingsData.AllBuildings.push_back(data);
  }
  model.ParkDimensions = {static_cast<float>(assets.Field<DataFieldInt>("ParkColumns").Value()),
                          static_cast<float>(assets.Field<DataFieldInt>("ParkRows").Value())};
  model.TileSpacing = {assets.Field<DataFieldFloat>("TileSpacingX").Value(),
                       assets.Field<DataFieldFloat>("TileSpacingY").Value()};
  model.FirstTilePos = {assets.Field<DataFieldFloat>("FirstTilePosX").Value(),
                        assets.Field<DataFieldFloat>("FirstTilePosY").Value(),
                        assets.Field<DataFieldFloat>("FirstTilePosZ").Value()};
  model.IsDraggingFlag = shared.IsDraggingFlag;
  model.IsShopOpened = shared.IsShopOpened;
  model.ErrorTracker = shared.ErrorTracker;
}
