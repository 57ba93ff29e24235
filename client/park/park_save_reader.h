#pragma once
// Reads the text of a park save ({"array":["1_2","",...]}) and checks it against the park: the array
// must have one entry per block and every entry must be "" or an item id of the catalogue. Anything
// else (text that does not parse, a wrong length, an unknown entry) is refused with the reason, so a
// damaged or edited save never reaches the buildings.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ParkSaveRule {
  std::size_t BlockCount = 0;
  // Whether an entry names a building the catalogue holds.
  std::function<bool(const std::string&)> IsKnownItem;
};

struct ParkSaveRead {
  // The layout, or nothing when the save was refused (then Refusal says why). An empty array is a
  // layout of no entries (no save to use, but not damaged).
  std::optional<std::vector<std::string>> Layout;
  std::string Refusal;
};

ParkSaveRead ReadParkSave(const std::string& text, const ParkSaveRule& rule);
