/*
 * Holds the park layout in memory and copies it to and from disk. Attach and SetRule come before
 * LoadFromSave, which uses their folder, names, version and rule. LoadFromSave, Init and Assign
 * set the whole layout, SaveBuildingTo changes one entry in memory, and SaveToFile is what makes
 * changes lasting. A layout without a value means none is loaded, which is distinct from one with
 * zero entries.
 */
#include "park/park_data.h"

#include <algorithm>
#include <exception>

#include "foundation/json_helper.h"
#include "foundation/zb_log.h"
#include "park/park_ids.h"
#include "platform/data_folder.h"

using Zorbel::Base::ZbLog;

void ParkData::Attach(const Zorbel::Platform::DataFolder* folder, std::string titleId, std::string appVersion) {
  _folder = folder;
  _titleId = std::move(titleId);
  _appVersion = std::move(appVersion);
}

void ParkData::LoadFromSave() {
  // Resetting first means every early return below leaves no layout and no save flag.
  BuildingOnBlock.reset();
  HasSaveFile = false;
  if (_folder == nullptr) return;
  const auto version = _folder->ReadAllText(VersionFileNamePath());
  if (!version) {
    ZbLog::Log("Local save version not available");
    return;
  }
  if (*version != _appVersion) {
    ZbLog::Log("Local save version mismatch: " + _appVersion + "|" + *version);
    return;
  }
  const auto text = _folder->ReadAllText(SaveFileNamePath());
  if (!text) return;
  ParkSaveRead read = ReadParkSave(*text, _rule);
  if (!read.Layout) {
    ZbLog::Error("The park save " + SaveFileNamePath() + " is not used: " + read.Refusal);
    return;
  }
  BuildingOnBlock = std::move(read.Layout);
  // A layout with no entries does not count as a save, matching SaveToFile, which never writes
  // one.
  HasSaveFile = !BuildingOnBlock->empty();
}

// A negative size is treated as 0 and gives an empty layout.
void ParkData::Init(int parkSize) { BuildingOnBlock = std::vector<std::string>(std::max(parkSize, 0)); }

std::optional<std::size_t> ParkData::Index(const std::string& blockId) const {
  const auto number = ParkIds::BlockNumber(blockId);
  // Block ids count from 1 and entries from 0: with 12 entries "12" gives index 11, while "0" and
  // "13" give nothing.
  if (!number || !BuildingOnBlock || *number < 1 || static_cast<std::size_t>(*number) > BuildingOnBlock->size()) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(*number - 1);
}

std::optional<std::string> ParkData::GetBuildingAt(const std::string& blockId) const {
  if (!BuildingOnBlock) return std::nullopt;
  const auto index = Index(blockId);
  if (!index) {
    ZbLog::Warning("Not a valid block id");
    return std::nullopt;
  }
  return (*BuildingOnBlock)[*index];
}

void ParkData::SaveBuildingTo(const std::string& itemID, const std::string& blockId) {
  if (!BuildingOnBlock || BuildingOnBlock->empty()) {
    ZbLog::Warning("Park save not initialised.");
    return;
  }
  const auto index = Index(blockId);
  if (!index) {
    ZbLog::Warning("Not a valid block id");
    return;
  }
  (*BuildingOnBlock)[*index] = itemID;
}

void ParkData::Assign(std::vector<std::string> layout) { BuildingOnBlock = std::move(layout); }

void ParkData::SaveToFile() {
  if (_writesHeld || !BuildingOnBlock || BuildingOnBlock->empty() || _folder == nullptr) return;
  try {
    // If this write throws, the version file stays untouched; a throw from either write leaves
    // HasSaveFile as it was.
    _folder->WriteAllText(SaveFileNamePath(), JsonHelper::arrayToJson(*BuildingOnBlock));
    _folder->WriteAllText(VersionFileNamePath(), _appVersion);
    HasSaveFile = true;
  } catch (const std::exception& error) {
    ZbLog::Error(std::string("The park could not be saved: ") + error.what());
  }
}

void ParkData::ClearSaves() {
  ZbLog::Warning("Deleting park set up");
  if (_folder != nullptr) {
    try {
      // The version file that remains does no harm to a later load: it passes the version test,
      // then finds no layout text and stops.
      _folder->Delete(SaveFileNamePath());
    } catch (const std::exception& error) {
      ZbLog::Error(std::string("The park save could not be deleted: ") + error.what());
    }
  }
  // The memory side is cleared even when the deletion failed or no folder is attached.
  HasSaveFile = false;
  BuildingOnBlock.reset();
}
