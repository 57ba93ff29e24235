#pragma once
// Loads the data-field, table, language and vault assets from the JSON files of a content folder.
//
// Every "assets/*.json" file of the folder (in name order) is one JSON object that declares assets:
//
//   {
//     "tables":    [ { "name": "PlayerLvlTable", "file": "data/player_levels.json",
//                      "tableName": "PlayerLvl", "scope": "GAME", "existOnline": false,
//                      "selectRow": 0 } ],
//     "fields":    [ { "name": "SpinLvlPayOut", "type": "DataFieldInt",
//                      "table": "PlayerLvlTable", "column": "SpinLvlPayOut", "value": 0 } ],
//     "languages": [ { "name": "LanguageData", "file": "lang/en.json" } ],
//     "vaults":    [ { "name": "DataVault", "tables": [ "PlayerLvlTable" ] } ]
//   }
//
// A table names its file (a JSON array of row objects) relative to the content folder; "tableName"
// defaults to the asset name, "scope" to "GAME", "existOnline" to false; "selectRow" (optional) selects
// that row once all fields are bound, so the fields of a one-row settings table show its values from the
// start (otherwise fields keep their authored "value" until code selects a row). A field names its type (one of
// the six DataField forms), optionally its table and its column ("column" defaults to the asset name);
// "value" is the authored value (default of the type when absent). A table's fields are listed in the
// order they are declared, file by file. A language names its file (one JSON object). Asset names are
// unique across all kinds and files.
//
// Any fault (a missing file or folder, text that is not JSON or not of the expected shape, a duplicate
// asset name, an unknown type, table or member, an authored value or a table cell that does not convert
// to its field's type, a file outside the content folder) fails loading with a ZbException whose message names the file
// and what is wrong.
#include <filesystem>

#include "data/data_assets.h"

namespace Zorbel::Data {

class ContentLoader {
 public:
  // The folder inside the content folder that holds the asset declarations.
  static constexpr const char* ASSETS_FOLDER = "assets";

  static DataAssets LoadDataAssets(const std::filesystem::path& contentDir);
};

}  // namespace Zorbel::Data
