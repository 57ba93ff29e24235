/*
 * Parses a saved layout and returns either the whole list or a refusal for the first problem met.
 */
#include "park/park_save_reader.h"

#include "foundation/json_helper.h"
#include "foundation/zb_exception.h"

ParkSaveRead ReadParkSave(const std::string& text, const ParkSaveRule& rule) {
  std::vector<std::string> layout;
  try {
    layout = JsonHelper::getJsonArray<std::string>(text);
  } catch (const Zorbel::Base::ZbException& error) {
    return {std::nullopt, error.Message()};
  }
  // Must come before the length check, which would otherwise refuse an empty array as 0 blocks.
  if (layout.empty()) return {std::move(layout), ""};
  if (layout.size() != rule.BlockCount) {
    return {std::nullopt,
            "it holds " + std::to_string(layout.size()) + " blocks, the park has " + std::to_string(rule.BlockCount)};
  }
  for (std::size_t i = 0; i < layout.size(); ++i) {
    // Without an IsKnownItem function only empty entries pass. Blocks are counted from 1 in the
    // message.
    if (!layout[i].empty() && !(rule.IsKnownItem && rule.IsKnownItem(layout[i]))) {
      return {std::nullopt, "block " + std::to_string(i + 1) + " holds \"" + layout[i] + "\", which is no building"};
    }
  }
  return {std::move(layout), ""};
}
