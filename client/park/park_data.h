#pragma once
// The local park save: which item stands on which block. Two files in the data folder:
// SaveFileName + title id holds {"array":[...]} (entry n - 1 is the item id on block n, "" for a free
// block) and VersionFileName + title id holds the application version that wrote it, with nothing
// around it. A layout written by another version is ignored. Both writes are atomic (the data folder
// writes a temporary file and renames it), the layout first, the version second; a file error is
// logged and play goes on.
//
// A save that does not parse, has another length than the park or names something that is no
// building is not used (logged); the park is then rebuilt from the backend. While a rebuild is pending
// (HoldWrites) nothing is written, so a pause in the middle never stores a half-made park.
#include <optional>
#include <string>
#include <vector>

#include "park/park_save_reader.h"

namespace Zorbel::Platform {
class DataFolder;
}

class ParkData {
 public:
  bool HasSaveFile = false;
  // Entry n - 1: the item id on block n, or "" for a free block; nothing before loading, after a
  // refused load and after ClearSaves.
  std::optional<std::vector<std::string>> BuildingOnBlock;
  std::string SaveFileName = "vandu-save";
  std::string VersionFileName = "client-version";

  // Where the files live, the backend title id that ends their names and the running version.
  void Attach(const Zorbel::Platform::DataFolder* folder, std::string titleId, std::string appVersion);
  // What a stored layout must look like to be used.
  void SetRule(ParkSaveRule rule) { _rule = std::move(rule); }

  std::string SaveFileNamePath() const { return SaveFileName + _titleId; }
  std::string VersionFileNamePath() const { return VersionFileName + _titleId; }

  void LoadFromSave();
  // A fresh layout of `parkSize` free entries.
  void Init(int parkSize);
  // The entry of that block; nothing (with the warning "Not a valid block id") for a block id that is
  // not a number from 1 to the layout's length.
  std::optional<std::string> GetBuildingAt(const std::string& blockId) const;
  // Sets the entry in memory ("" frees it). Warns "Park save not initialised." on an empty layout,
  // "Not a valid block id" on a bad id; nothing changes then.
  void SaveBuildingTo(const std::string& itemID, const std::string& blockId);
  // Replaces the layout as a whole (a rebuilt park).
  void Assign(std::vector<std::string> layout);
  // Writes both files, unless there is nothing to write or writes are held.
  void SaveToFile();
  // Forgets the layout and deletes the save file; the version file stays.
  void ClearSaves();

  // While held, SaveToFile writes nothing (a rebuild is building the new layout aside).
  void HoldWrites(bool hold) { _writesHeld = hold; }
  bool WritesHeld() const { return _writesHeld; }

 private:
  std::optional<std::size_t> Index(const std::string& blockId) const;

  const Zorbel::Platform::DataFolder* _folder = nullptr;
  std::string _titleId;
  std::string _appVersion;
  ParkSaveRule _rule;
  bool _writesHeld = false;
};
