// The rules between the tables: ids that must resolve, ranges that must hold, and the limits the client's
// code relies on.

#include <algorithm>
#include <cmath>

#include "cascade/board_state.h"
#include "content_check/content_checker.h"

namespace Zorbel::Content {

namespace {

// The stored tutorial step of a player whose tutorial is finished (or skipped).
constexpr int64_t TUTORIAL_FINISHED = -1;

// A value a 32-bit float holds exactly.
bool IsExactFloat(double value) { return static_cast<double>(static_cast<float>(value)) == value; }

// Splits at every comma and keeps empty fields, so the field count is the number of commas plus
// one: "a,b" gives 2, "a," gives 2 and an empty text gives 1. The callers rely on that count, and
// nothing is trimmed.
std::vector<std::string> SplitText(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const auto comma = text.find(',', start);
    fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) {
      return fields;
    }
    start = comma + 1;
  }
}

// Turns the dots into commas and lets the integer list parser judge the parts, so "1.2.3" is read
// as "1,2,3". The work is done on a copy, and the caller's text stays as it was.
bool IsDottedVersion(const std::string& text) {
  std::string fields = text;
  std::replace(fields.begin(), fields.end(), '.', ',');
  return ParseIntList(fields).has_value();
}

}  // namespace

// The highest level a player can reach, which is the id in the second last row: with 61 rows, row
// index 59 holds level 60. It is empty when the levels table has faults, and callers then drop
// their upper bound. With fewer than two rows it is 0, which puts every level from 1 up out of
// range.
std::optional<int64_t> ContentChecker::MaxLevel() const {
  const auto* levels = Table("levels.json");
  if (levels == nullptr) {
    return std::nullopt;
  }
  // The last row is the cap that no player reaches.
  return levels->RowCount() >= 2 ? levels->Int(levels->RowCount() - 2, "LevelUpLv[id]") : 0;
}

// Follows group id, item position and item id to the item's type. Any link that is missing gives
// an empty result rather than a fault, so callers compare the type only when there is one and
// report a missing group themselves.
std::optional<int64_t> ContentChecker::GroupItemType(int64_t groupId, std::size_t item) const {
  const auto* groups = Table("reward_groups.json");
  const auto* items = Table("reward_items.json");
  if (groups == nullptr || items == nullptr) {
    return std::nullopt;
  }
  const auto row = groups->FindRow(std::to_string(groupId));
  if (!row) {
    return std::nullopt;
  }
  // The position counts from 0 in the order of the CSV list, so item 0 is the first reward listed.
  const auto ids = groups->IntList(*row, "RewardGroupCsv");
  if (item >= ids.size()) {
    return std::nullopt;
  }
  const auto itemRow = items->FindRow(std::to_string(ids[item]));
  return itemRow ? std::optional<int64_t>(items->Int(*itemRow, "RewardItemType")) : std::nullopt;
}

// Runs the rules that need only the tables and the language keys. CheckOutcomes and
// CheckTutorialRatios are left out on purpose: they need the counts that CheckResults gathers. The
// checks here share nothing but the fault list, so their order decides only the order of the
// faults.
void ContentChecker::CheckTableRules() {
  CheckLevels();
  CheckRewards();
  CheckQuests();
  CheckPlayer();
  CheckRechargeAndBets();
  CheckPayoutTables();
  CheckMiniGame();
  CheckAdsAndDaily();
  CheckPark();
  CheckSlotSettings();
  CheckTutorial();
  CheckSymbols();
  CheckAnimation();
}

// Walks the rows once and compares each with its position and with the XP of the row before.
// HasRow resolves the reward group of every row, the cap row included.
void ContentChecker::CheckLevels() {
  const auto* levels = Table("levels.json");
  if (levels == nullptr) {
    return;
  }
  // 61 rows are 60 playable levels plus the cap row that MaxLevel leaves out.
  if (levels->RowCount() < 61) {
    Report("data/levels.json", "", "the game needs at least 60 levels and the cap row; the table has {} rows",
           levels->RowCount());
  }
  // Starts below 0 so that level 1, which must need 0 XP, passes the test for rising values.
  int64_t previousXp = -1;
  for (std::size_t row = 0; row < levels->RowCount(); ++row) {
    if (levels->Int(row, "LevelUpLv[id]") != static_cast<int64_t>(row) + 1) {
      ReportRow(*levels, row, "levels must run 1, 2, 3, ... without gaps; this row should be level {}", row + 1);
    }
    const auto xp = levels->Int(row, "LevelUpXpReq");
    if (row == 0 && xp != 0) {
      ReportRow(*levels, row, "level 1 must need 0 XP");
    }
    if (xp <= previousXp) {
      ReportRow(*levels, row, "LevelUpXpReq {} does not rise above the level before ({})", xp, previousXp);
    }
    // Updated even after a fault, so the next row is compared with its direct neighbour and not
    // with the last good row.
    previousXp = xp;
    if (levels->Int(row, "SpinLvlPayOut") <= 0) {
      ReportRow(*levels, row, "SpinLvlPayOut must be above 0");
    }
    if (levels->Int(row, "PlayerLevelFreeSpin") <= 0) {
      ReportRow(*levels, row, "PlayerLevelFreeSpin must be above 0");
    }
    if (!HasRow("reward_groups.json", levels->Int(row, "LevelUpRewardGroupId"))) {
      ReportRow(*levels, row, "reward group {} does not exist", levels->Int(row, "LevelUpRewardGroupId"));
    }
  }
  // The cap is the largest signed 32-bit value, an XP total that stops the level-up from running
  // past the table's end.
  if (levels->Int(levels->RowCount() - 1, "LevelUpXpReq") != INT32_MAX) {
    ReportRow(*levels, levels->RowCount() - 1,
              "the last row must be the cap (LevelUpXpReq 2147483647), or the level-up of the top level never ends");
  }
}

// Checks the items by themselves first, then the groups that point at them. The second part needs
// both tables, while the first still runs when only the groups have faults.
void ContentChecker::CheckRewards() {
  const auto* groups = Table("reward_groups.json");
  const auto* items = Table("reward_items.json");
  if (items != nullptr) {
    for (std::size_t row = 0; row < items->RowCount(); ++row) {
      const auto type = items->Int(row, "RewardItemType");
      if (type != 1 && type != 2) {
        ReportRow(*items, row, "RewardItemType {} is neither 1 (spins) nor 2 (coins)", type);
      }
      const auto amount = items->Text(row, "RewardItemAmount");
      // The amount is text, so zero is found by looking for a character other than '0'. "0" and
      // "000" are both refused, and so is an empty text.
      if (amount.find_first_not_of('0') == std::string::npos) {
        ReportRow(*items, row, "RewardItemAmount must be above 0");
      } else if (type == 1 && (amount.size() > 9)) {
        // The limit is on digits, not on the value: nine digits reach 999999999, which fits, and
        // any text of ten or more is refused without being parsed. Coin amounts have no such limit
        // here.
        ReportRow(*items, row, "a spin amount must fit a 32-bit integer");
      }
    }
  }
  if (groups == nullptr || items == nullptr) {
    return;
  }
  for (std::size_t row = 0; row < groups->RowCount(); ++row) {
    // Starts empty for each group, so two groups may hold the same type but one group may not hold
    // it twice. A failed insert is what reveals the second item.
    std::set<int64_t> types;
    for (auto id : groups->IntList(row, "RewardGroupCsv")) {
      const auto itemRow = items->FindRow(std::to_string(id));
      if (!itemRow) {
        ReportRow(*groups, row, "reward item {} does not exist", id);
      } else if (!types.insert(items->Int(*itemRow, "RewardItemType")).second) {
        ReportRow(*groups, row, "holds two items of type {}; only the last would count",
                  items->Int(*itemRow, "RewardItemType"));
      }
    }
  }
}

// Covers the quest chain and the points each bonus type gives. The two tables are independent
// here, so faults in one do not hide those of the other.
void ContentChecker::CheckQuests() {
  const auto* quests = Table("quests.json");
  if (quests != nullptr) {
    if (quests->RowCount() < 30) {
      Report("data/quests.json", "", "the game needs at least 30 quests; the table has {}", quests->RowCount());
    }
    for (std::size_t row = 0; row < quests->RowCount(); ++row) {
      if (quests->Int(row, "QuestRequirement") <= 0) {
        ReportRow(*quests, row, "QuestRequirement must be above 0");
      }
      if (!HasRow("reward_groups.json", quests->Int(row, "QuestRewardGroup"))) {
        ReportRow(*quests, row, "reward group {} does not exist", quests->Int(row, "QuestRewardGroup"));
      }
      // Only the existence of the next quest is tested. A quest may therefore lead back to itself
      // or to an earlier one, and the last quest also needs a valid successor.
      if (!HasRow("quests.json", quests->Int(row, "QuestNextId"))) {
        ReportRow(*quests, row, "the next quest {} does not exist", quests->Int(row, "QuestNextId"));
      }
    }
  }
  const auto* points = Table("quest_points.json");
  if (points != nullptr) {
    // Bonus types 1 to 3 each need a row. Rows with other ids are allowed, but their points are
    // checked in the loop below as well.
    for (int type = 1; type <= 3; ++type) {
      if (!points->FindRow(std::to_string(type))) {
        Report("data/quest_points.json", "", "bonus type {} has no row", type);
      }
    }
    for (std::size_t row = 0; row < points->RowCount(); ++row) {
      if (points->Int(row, "QuestTriggerPoints") <= 0) {
        ReportRow(*points, row, "QuestTriggerPoints must be above 0");
      }
    }
  }
}

// The start values must point at rows that exist in the levels, quests and tutorial tables. Only
// row 0 is read, and extra rows are reported by their number alone.
void ContentChecker::CheckPlayer() {
  const auto* player = Table("player.json");
  if (player == nullptr) {
    return;
  }
  if (player->RowCount() != 1) {
    Report("data/player.json", "", "the start values are one row, not {}", player->RowCount());
  }
  if (!HasRow("levels.json", player->Int(0, "level"))) {
    ReportRow(*player, 0, "level {} does not exist", player->Int(0, "level"));
  }
  if (!HasRow("quests.json", player->Int(0, "quest_id"))) {
    ReportRow(*player, 0, "quest {} does not exist", player->Int(0, "quest_id"));
  }
  // -1: a new player starts with the tutorial finished.
  const auto tutorialStep = player->Int(0, "current_tutorial_id");
  // The finished marker is tested first, because -1 is a valid start value without a tutorial row
  // of its own.
  if (tutorialStep != TUTORIAL_FINISHED && !HasRow("tutorial.json", tutorialStep)) {
    ReportRow(*player, 0, "tutorial step {} has no tutorial row", tutorialStep);
  }
}

// Both tables cover a range by ordered rows: recharge bands must join without gaps or overlaps,
// and bet rows are given by their lower bound alone, so they need only rise.
void ContentChecker::CheckRechargeAndBets() {
  if (const auto* bands = Table("spin_recharge.json")) {
    // The first level that no band covers yet. With bands 1-10 and 11-20 it goes from 1 to 11 to
    // 21, and a third band must start at 21.
    int64_t next = 1;
    for (std::size_t row = 0; row < bands->RowCount(); ++row) {
      const auto low = bands->Int(row, "SpinRechargeLvlMin");
      const auto high = bands->Int(row, "SpinRechargeLvlMax");
      if (low != next || high < low) {
        ReportRow(*bands, row, "the band {}-{} does not continue the bands before (next level {})", low, high, next);
      }
      // Continues from this row's own end even after a fault, so one gap is reported at one row
      // and not at all the rows after it.
      next = high + 1;
      for (const char* column : {"SpinRechargeAmt", "SpinRechargeIntervals", "SpinRechargeMax"}) {
        if (bands->Int(row, column) <= 0) {
          ReportRow(*bands, row, "{} must be above 0", column);
        }
      }
    }
    // The bands must also cover the level of the cap row. With a top level of 60, `next` must be
    // at least 62, which means that the last band ends at 61 or later.
    if (const auto top = MaxLevel(); top && next <= *top + 1) {
      Report("data/spin_recharge.json", "", "the bands end at level {}; levels up to {} need one", next - 1, *top + 1);
    }
  }
  if (const auto* bets = Table("bet_options.json")) {
    // Lies below 0 so that the first row, which must start at 0 spins, passes the test for rising
    // bounds.
    int64_t previous = -1;
    for (std::size_t row = 0; row < bets->RowCount(); ++row) {
      const auto low = bets->Int(row, "BetSpinRangeLow");
      if (row == 0 && low != 0) {
        ReportRow(*bets, row, "the first bet row must start at 0 spins, so that some row always applies");
      }
      if (low <= previous) {
        ReportRow(*bets, row, "BetSpinRangeLow must rise from row to row");
      }
      previous = low;
      // Reset for each row, so multipliers rise within a row but may repeat between rows. Starting
      // at 0 lets one comparison refuse zero, negative, equal and falling values.
      int64_t last = 0;
      for (auto multiplier : bets->IntList(row, "BetOptionsCsv")) {
        if (multiplier <= last) {
          ReportRow(*bets, row, "bet multipliers must be above 0 and rising");
        }
        last = multiplier;
      }
    }
  }
}

// Applies one rule to both multiplier tables. `first` is the id of row 0: combos count from 1,
// symbol groups from 3, so row 2 must have id 3 in the first table and id 5 in the second.
void ContentChecker::CheckPayoutTables() {
  auto check = [&](const char* file, const char* idColumn, const char* valueColumn, int64_t first) {
    const auto* table = Table(file);
    if (table == nullptr) {
      return;
    }
    for (std::size_t row = 0; row < table->RowCount(); ++row) {
      if (table->Int(row, idColumn) != first + static_cast<int64_t>(row)) {
        ReportRow(*table, row, "ids must run from {} without gaps", first);
      }
      // The slot screen pays trunc(multiplier x 100) taken in 32-bit floats.
      const double value = table->Number(row, valueColumn);
      // Repeats the 32-bit arithmetic to find multipliers that lose a hundredth. 1.05 becomes
      // slightly less than 1.05 as a float, times 100 gives about 104.99999, and truncation leaves
      // 104 where 105 is listed, so it is refused. 1.5 gives exactly 150 and passes.
      const float hundredths = static_cast<float>(value) * 100.0f;
      if (value <= 0 || static_cast<double>(static_cast<int64_t>(hundredths)) != std::round(value * 100)) {
        ReportRow(*table, row, "{} {} must be above 0 and keep its hundredths as a 32-bit float x 100", valueColumn,
                  value);
      }
    }
  };
  check("combo_bonus.json", "ComboCount[id]", "ComboMultiplier", 1);
  check("symbol_count_bonus.json", "SymbolCount[id]", "SymbolCountMultiplier", 3);
}

// Checks the cumulative weights and the size of the portions, then uses the number of picks from
// the slot settings to make sure that the drawn portions can't exceed the whole prize.
void ContentChecker::CheckMiniGame() {
  const auto* portions = Table("minigame_portions.json");
  if (portions == nullptr) {
    return;
  }
  // Weights are running totals, so 50, 80, 100 stand for shares of 50, 30 and 20. A total that
  // does not rise would give its row no share, and starting at 0 makes the first one positive.
  int64_t previous = 0;
  double largest = 0;
  for (std::size_t row = 0; row < portions->RowCount(); ++row) {
    const auto weight = portions->Int(row, "MiniGamePortionWeightage");
    if (weight <= previous) {
      ReportRow(*portions, row, "the cumulative weight {} must rise above {}", weight, previous);
    }
    previous = weight;
    const double portion = portions->Float(row, "MiniGamePortion");
    if (portion <= 0 || portion > 100 || std::floor(portion) != portion) {
      ReportRow(*portions, row, "MiniGamePortion must be a whole percent from 1 to 100");
    }
    largest = std::max(largest, portion);
  }
  if (const auto* settings = Table("slot_settings.json")) {
    // The last pick takes what is left, so one chance fewer is drawn. With 3 chances there are 2
    // draws, and the largest portion may be at most 50 percent.
    const auto draws = settings->Int(0, "MiniGameMaxChances") - 1;
    if (largest * static_cast<double>(draws) > 100) {
      Report("data/minigame_portions.json", "",
             "{} drawn portions of up to {} % can pass the whole prize, leaving a negative last pick", draws, largest);
    }
  }
}

// Checks the advert rows by rising start level and the daily bonus by its position in the week.
// Both must name reward groups that exist.
void ContentChecker::CheckAdsAndDaily() {
  if (const auto* ads = Table("ads_rewards.json")) {
    int64_t previous = 0;
    for (std::size_t row = 0; row < ads->RowCount(); ++row) {
      const auto level = ads->Int(row, "AdsRewardLevel");
      // The first row must start at level 1, or the levels below it would have no advert row.
      // Later rows may skip levels but not repeat or fall.
      if ((row == 0 && level != 1) || level <= previous) {
        ReportRow(*ads, row, "advert rows must start at level 1 and rise");
      }
      previous = level;
      if (ads->Int(row, "AdsDailyLimit") <= 0) {
        ReportRow(*ads, row, "AdsDailyLimit must be above 0");
      }
      // Pairs each column with the item type its group must start with, 2 for coins and 1 for
      // spins. Only the first item is tested. If its type can't be found, nothing is reported
      // here, as CheckRewards names missing items.
      for (auto [column, type] : {std::pair{"AdsCoinRewardGroup", 2}, std::pair{"AdsSpinRewardGroup", 1}}) {
        const auto group = ads->Int(row, column);
        if (!HasRow("reward_groups.json", group)) {
          ReportRow(*ads, row, "reward group {} does not exist", group);
        } else if (const auto first = GroupItemType(group, 0); first && *first != type) {
          ReportRow(*ads, row, "the first item of {} {} must be of type {}", column, group, type);
        }
      }
    }
  }
  if (const auto* daily = Table("daily_login.json")) {
    // Whole weeks keep the row count a multiple of 7: 28 and 35 days pass, 30 does not.
    if (daily->RowCount() < 28 || daily->RowCount() % 7 != 0) {
      Report("data/daily_login.json", "", "the daily bonus needs whole weeks, at least four; the table has {} days",
             daily->RowCount());
    }
    for (std::size_t row = 0; row < daily->RowCount(); ++row) {
      if (daily->Int(row, "DailyBonusId[id]") != static_cast<int64_t>(row) + 1) {
        ReportRow(*daily, row, "days must run 1, 2, 3, ... without gaps");
      }
      // Integer division gives the week: rows 0 to 6 belong to week 1, and row 7 starts week 2.
      if (daily->Int(row, "DailyWeek") != static_cast<int64_t>(row) / 7 + 1) {
        ReportRow(*daily, row, "DailyWeek must be {}", row / 7 + 1);
      }
      if (!HasRow("reward_groups.json", daily->Int(row, "DailyRewardGroupId"))) {
        ReportRow(*daily, row, "reward group {} does not exist", daily->Int(row, "DailyRewardGroupId"));
      }
    }
  }
}

// Builds the highest level of each type from the building catalogue first, then holds the item
// limits, the block grid and the type unlocks against it. Each later part tests that the tables it
// needs were loaded, because the values derived from them are empty or 0 otherwise.
void ContentChecker::CheckPark() {
  const auto* buildings = Table("buildings.json");
  std::map<int64_t, int64_t> topLevel;  // type -> highest level
  if (buildings != nullptr) {
    // The sets are sorted and drop duplicates, so the lowest and highest level of a type are
    // simply the first and last entry.
    std::map<int64_t, std::set<int64_t>> levels;
    for (std::size_t row = 0; row < buildings->RowCount(); ++row) {
      const auto type = buildings->Int(row, "BuildingType");
      const auto level = buildings->Int(row, "BuildingLevel");
      // The id repeats the type and level columns, so type 2 at level 3 must be "2_3".
      if (buildings->Text(row, "ItemId[id]") != fmt::format("{}_{}", type, level)) {
        ReportRow(*buildings, row, "the item id must be BuildingType and BuildingLevel joined by \"_\" ({}_{})", type,
                  level);
      }
      levels[type].insert(level);
      const auto price = buildings->Int64(row, "Price");
      // Level 0 and price 0 must occur together: a free level 1 fails, and so does a placeholder
      // with a price. The separate test catches negative prices on higher levels.
      if ((level == 0) != (price == 0) || price < 0) {
        ReportRow(*buildings, row, "placeholders (level 0) cost 0 and every other level costs more than 0");
      }
      if (buildings->Int(row, "BuildingXp") < 0 || (level > 0 && buildings->Int(row, "BuildingXp") == 0)) {
        ReportRow(*buildings, row, "BuildingXp must be above 0 for buildable levels");
      }
      // Without a loaded language table the key set can't be relied on, and every building would
      // be reported for a fault that lies elsewhere.
      if (_languageLoaded && !_languageKeys.contains(fmt::format("building_{}_{}_name", type, level))) {
        ReportRow(*buildings, row, "the language table has no text building_{}_{}_name", type, level);
      }
    }
    int64_t expectedType = 1;
    for (const auto& [type, set] : levels) {
      if (type != expectedType++) {
        Report("data/buildings.json", "", "building types must be numbered 1, 2, ... without gaps");
      }
      topLevel[type] = *set.rbegin();
      // With duplicates gone, starting at 0 and having top + 1 entries proves that no level is
      // missing. Levels 0, 1 and 3 have a top of 3 but only three entries, so they fail.
      if (*set.begin() != 0 || static_cast<int64_t>(set.size()) != *set.rbegin() + 1) {
        Report("data/buildings.json", fmt::format("type {}", type),
               "levels must run from 0 to the top level without gaps");
      }
      if (_languageLoaded && !_languageKeys.contains(fmt::format("park_type_{}_name", type))) {
        Report("data/buildings.json", fmt::format("type {}", type), "the language table has no text park_type_{}_name",
               type);
      }
    }
    if (levels.size() > 4) {
      Report("data/buildings.json", "", "the park rebuild reads building types 1 to 4 only; the catalogue has {}",
             levels.size());
    }
  }

  // Compares both ways: every type in the catalogue needs a limit, and every limit needs a type in
  // the catalogue.
  if (const auto* itemMax = Table("item_max.json"); itemMax != nullptr && buildings != nullptr) {
    for (const auto& [type, top] : topLevel) {
      if (!itemMax->FindRow(std::to_string(type))) {
        Report("data/item_max.json", "", "building type {} has no row", type);
      }
    }
    for (std::size_t row = 0; row < itemMax->RowCount(); ++row) {
      const auto type = itemMax->Int(row, "ItemMaxType[id]");
      const auto max = itemMax->Int(row, "ItemMax");
      // Tested before the limit, because topLevel[type] would otherwise add a missing type with
      // level 0 to the map that the unlock checks below still read.
      if (!topLevel.contains(type)) {
        ReportRow(*itemMax, row, "building type {} is not in the catalogue", type);
      } else if (max < 1 || max > topLevel[type]) {
        ReportRow(*itemMax, row,
                  "ItemMax {} must lie between 1 and the type's top level {} (catalogue item {}_{} is missing)", max,
                  topLevel[type], type, max);
      }
    }
  }

  const auto* blocks = Table("block_unlock.json");
  const auto* park = Table("park_settings.json");
  // Stays 0 when the park settings have faults, so each use below first tests `park`.
  int64_t blockCount = 0;
  if (park != nullptr) {
    const auto columns = park->Int(0, "ParkColumns");
    const auto rows = park->Int(0, "ParkRows");
    blockCount = columns * rows;
    if (columns < 4 || rows < 5) {
      ReportRow(*park, 0, "the park grid must be at least 4 x 5 blocks, not {} x {}", columns, rows);
    }
    if (park->Float(0, "BuildingTax") < 0 || park->Int(0, "BuildingUnlockGap") < 0 ||
        park->Float(0, "BuildDelay") < 0) {
      ReportRow(*park, 0, "BuildingTax, BuildingUnlockGap and BuildDelay must not be negative");
    }
  }
  // May be empty, in which case the unlock levels below are held only against the lower bound of
  // 1.
  const auto top = MaxLevel();
  if (blocks != nullptr) {
    // A grid of 4 x 5 needs exactly 20 rows, one for each block.
    if (park != nullptr && static_cast<int64_t>(blocks->RowCount()) != blockCount) {
      Report("data/block_unlock.json", "", "the grid has {} blocks but the table {} rows", blockCount,
             blocks->RowCount());
    }
    for (std::size_t row = 0; row < blocks->RowCount(); ++row) {
      if (blocks->Int(row, "BlockId[id]") != static_cast<int64_t>(row) + 1) {
        ReportRow(*blocks, row, "blocks must be listed in block order 1, 2, 3, ...");
      }
      const auto level = blocks->Int(row, "BlockUnlockLevel");
      if (level < 1 || (top && level > *top)) {
        ReportRow(*blocks, row, "BlockUnlockLevel {} is not a level of the game", level);
      }
    }
  }

  // Each type's placeholder stands on a block of its own, inside the grid, that opens no later
  // than the type itself.
  if (const auto* unlocks = Table("building_unlock.json")) {
    std::set<int64_t> usedBlocks;
    for (const auto& [type, level] : topLevel) {
      if (!unlocks->FindRow(std::to_string(type))) {
        Report("data/building_unlock.json", "", "building type {} has no unlock row", type);
      }
    }
    for (std::size_t row = 0; row < unlocks->RowCount(); ++row) {
      const auto type = unlocks->Int(row, "BuildingUnlockType[id]");
      const auto block = unlocks->Int(row, "BuildingUnlockBlockId");
      const auto level = unlocks->Int(row, "BuildingUnlockLevel");
      // An empty topLevel would make every type look unknown when the catalogue was not loaded,
      // hence the test of `buildings`.
      if (buildings != nullptr && !topLevel.contains(type)) {
        ReportRow(*unlocks, row, "building type {} is not in the catalogue", type);
      }
      if (park != nullptr && (block < 1 || block > blockCount)) {
        ReportRow(*unlocks, row, "block {} lies outside the {}-block grid", block, blockCount);
      } else if (blocks != nullptr) {
        // The block may open at the same level as the type or before it. Block level 5 with type
        // level 3 is a fault, as the type would unlock while its place is still closed. A block
        // without a row is passed over.
        if (const auto blockRow = blocks->FindRow(std::to_string(block));
            blockRow && blocks->Int(*blockRow, "BlockUnlockLevel") > level) {
          ReportRow(*unlocks, row, "the placeholder's block {} opens at level {}, after the type (level {})", block,
                    blocks->Int(*blockRow, "BlockUnlockLevel"), level);
        }
      }
      // The insert fails when an earlier row took the same block, so the fault appears at the
      // second row and not at the first.
      if (!usedBlocks.insert(block).second) {
        ReportRow(*unlocks, row, "block {} already holds another type's placeholder", block);
      }
      if (level < 1 || (top && level > *top)) {
        ReportRow(*unlocks, row, "BuildingUnlockLevel {} is not a level of the game", level);
      }
    }
  }
}

// Checks the gates first, then the single row of slot settings. The gates have a table of their
// own and are checked even when the settings have faults.
void ContentChecker::CheckSlotSettings() {
  if (const auto* gates = Table("slot_gates.json")) {
    // The machine shows the highest gate whose level the player has reached: gate 0 must apply from level 1.
    int64_t previous = 0;
    const auto top = MaxLevel();
    for (std::size_t row = 0; row < gates->RowCount(); ++row) {
      const auto level = gates->Int(row, "GateUnlockLevel");
      if (gates->Int(row, "GateIndex[id]") != static_cast<int64_t>(row)) {
        ReportRow(*gates, row, "gates must run 0, 1, 2, ... without gaps");
      }
      // Gate 0 is fixed at level 1, and each later gate must open at a higher level than the one
      // before. Two gates at one level would leave the lower one unseen.
      if ((row == 0 && level != 1) || level <= previous || (top && level > *top)) {
        ReportRow(*gates, row, "GateUnlockLevel {} must be 1 for gate 0, then rise within the game's levels", level);
      }
      previous = level;
    }
  }
  const auto* settings = Table("slot_settings.json");
  if (settings == nullptr) {
    return;
  }
  const auto width = settings->Int(0, "BoardWidth");
  if (width < 3 || settings->Int(0, "BoardHeight") < 3) {
    ReportRow(*settings, 0, "the board needs at least 3 x 3 cells");
  }
  // Each character is one column's symbol, so a board 5 cells wide needs exactly 5 digits.
  const auto padding = settings->Text(0, "SymbolsPadding");
  if (static_cast<int64_t>(padding.size()) != width) {
    ReportRow(*settings, 0, "SymbolsPadding must give each of the {} columns one symbol", width);
  }
  for (char key : padding) {
    if (!IsDigitKey(key)) {
      ReportRow(*settings, 0, "SymbolsPadding holds '{}', which is not a normal symbol", key);
    }
  }
  // Compared as whole text, so another order, a space or lower case is refused. The WaitPhase
  // entries below are read by position in this order.
  if (settings->Text(0, "ClearOrder") != "MATCH,EXPLODE,COLLECT") {
    ReportRow(*settings, 0, "the stored results are made for the clear order MATCH,EXPLODE,COLLECT");
  }
  const auto waits = SplitText(settings->Text(0, "WaitPhase"));
  // The size is tested first, so the branch below can index entries 0 and 2 without a further
  // check. Only the exact words "true" and "false" count, without spaces or capitals.
  if (waits.size() != 3 ||
      std::any_of(waits.begin(), waits.end(), [](const std::string& w) { return w != "true" && w != "false"; })) {
    ReportRow(*settings, 0, "WaitPhase needs one true or false per phase of ClearOrder");
  } else {
    // The stored explosions list what the bombs cover after the matches, and the refill must find the
    // collected symbols gone: the match phase ends before the next starts, and the refill waits for the
    // collection one way or the other.
    if (waits[0] != "true") {
      ReportRow(*settings, 0,
                "WaitPhase must wait for MATCH: the stored explosions cover the board as the matches leave it");
    }
    // Either switch is enough: waits[2] belongs to COLLECT, and WaitForCollectionBeforeDrop does
    // the same job when that entry is "false".
    if (waits[2] != "true" && !settings->Bool(0, "WaitForCollectionBeforeDrop")) {
      ReportRow(*settings, 0,
                "the refill must wait for the collection (WaitPhase for COLLECT or WaitForCollectionBeforeDrop), "
                "or the collected symbols' places are not filled");
    }
  }
  if (settings->Int(0, "MiniGameMaxChances") != 3) {
    ReportRow(*settings, 0, "the mini game plays three picks, so MiniGameMaxChances must be 3");
  }
  // Each of these levels must be one a player can reach, so the cap level is refused. The test is
  // left out when the levels table has faults, since there is no top level to compare with.
  if (const auto top = MaxLevel()) {
    for (const char* column : {"SpinLockLvlReq", "UnlockSpinAdsPlayerLevel", "QuestUnlockAtLvl", "BetUnlockAtLvl"}) {
      const auto level = settings->Int(0, column);
      if (level < 1 || level > *top) {
        ReportRow(*settings, 0, "{} {} is not a level of the game", column, level);
      }
    }
  }
  if (settings->Int(0, "SpinLockTime") <= 0) {
    ReportRow(*settings, 0, "SpinLockTime must be above 0");
  }
}

// Checks the tutorial steps, the game settings that refer to them and the scripted spins. Each
// part runs when its own table loaded, and links between two tables are tested only when both did.
void ContentChecker::CheckTutorial() {
  const auto* tutorial = Table("tutorial.json");
  if (tutorial != nullptr) {
    for (std::size_t row = 0; row < tutorial->RowCount(); ++row) {
      const auto view = tutorial->Text(row, "TutorialView");
      if (view != "SLOTMACHINE" && view != "THEMEPARK") {
        ReportRow(*tutorial, row, "TutorialView \"{}\" is neither SLOTMACHINE nor THEMEPARK", view);
      }
      const auto trigger = tutorial->Int(row, "TutorialTriggerLevel");
      // 0 is allowed and means no trigger level. Negative values fail even when the top level is
      // unknown.
      if (const auto top = MaxLevel(); trigger < 0 || (top && trigger > *top)) {
        ReportRow(*tutorial, row, "TutorialTriggerLevel {} is not a level of the game (0 for none)", trigger);
      }
    }
  }
  const auto* game = Table("game_settings.json");
  const auto* spins = Table("tutorial_spins.json");
  if (game != nullptr) {
    for (const char* column : {"MinVersion", "CurrentVersion"}) {
      if (!IsDottedVersion(game->Text(0, column))) {
        ReportRow(*game, 0, "{} \"{}\" is not a dotted version", column, game->Text(0, column));
      }
    }
    if (tutorial != nullptr && !tutorial->FindRow(std::to_string(game->Int(0, "TutorialSpinStartIndex")))) {
      ReportRow(*game, 0, "the tutorial spins start at step {}, which has no tutorial row",
                game->Int(0, "TutorialSpinStartIndex"));
    }
    // Only the number of entries is compared, not the names. An empty text still counts as one
    // entry, because SplitText returns one field for it.
    if (spins != nullptr && SplitText(game->Text(0, "TutorialSpins")).size() != spins->RowCount()) {
      ReportRow(*game, 0, "TutorialSpins names {} spins but tutorial_spins.json has {}",
                SplitText(game->Text(0, "TutorialSpins")).size(), spins->RowCount());
    }
  }
  if (spins != nullptr) {
    for (std::size_t row = 0; row < spins->RowCount(); ++row) {
      if (spins->Int(row, "TutorialSpinIndex[id]") != static_cast<int64_t>(row) + 1) {
        ReportRow(*spins, row, "tutorial spins must run 1, 2, 3, ...");
      }
      const auto bonus = spins->Int(row, "TutorialSpinBonusType");
      if (bonus < 0 || bonus > 3) {
        ReportRow(*spins, row, "TutorialSpinBonusType {} is not 0 to 3", bonus);
      }
      const auto rate = spins->Int(row, "TutorialSpinMiniRate");
      const auto factor = spins->Int(row, "TutorialSpinMiniRtp");
      // The mini game is bonus type 1. It needs a rate from 1 to 100 and a factor of at least 1,
      // so 50 and 2 pass, while any other type must leave both at 0.
      if (bonus == 1 ? (rate < 1 || rate > 100 || factor < 1) : (rate != 0 || factor != 0)) {
        ReportRow(*spins, row,
                  "a mini game spin needs a rate of 1 to 100 and a payout factor above 0; other spins 0 and 0");
      }
    }
  }
}

// Collects the catalogue's keys while it checks each row, then uses them for the symbols that must
// exist and for the padding text of the slot settings.
void ContentChecker::CheckSymbols() {
  const auto* symbols = Table("symbols.json");
  if (symbols == nullptr) {
    return;
  }
  std::set<char> keys;
  for (std::size_t row = 0; row < symbols->RowCount(); ++row) {
    const auto key = symbols->Text(row, "SymbolKey[id]");
    const auto kind = symbols->Text(row, "SymbolKind");
    const auto bonus = symbols->Int(row, "SymbolBonusType");
    // The checks below read key[0] as the whole key, so a row with an empty or longer key is left
    // here.
    if (key.size() != 1 || key == "Z") {
      ReportRow(*symbols, row, "a symbol key is one character other than Z");
      continue;
    }
    // Added before the kind is checked, so a key with a wrong kind or bonus type is reported once
    // and not also as missing from the catalogue.
    keys.insert(key[0]);
    const char k = key[0];
    // Ties the kind, key and bonus type together. Collection keys each have a fixed type: V is 1,
    // W is 2 and X is 3, so V with type 2 fails. Normal and bomb symbols must have type 0.
    const bool fits =
        (kind == "normal" && IsDigitKey(k) && bonus == 0) || (kind == "bomb" && IsBombKey(k) && bonus == 0) ||
        (kind == "collection" && ((k == 'V' && bonus == 1) || (k == 'W' && bonus == 2) || (k == 'X' && bonus == 3)));
    if (!fits) {
      ReportRow(*symbols, row, "kind \"{}\" with bonus type {} does not fit the key '{}'", kind, bonus, k);
    }
    if (symbols->Bool(row, "SymbolCollectionCandidate") && kind != "collection") {
      ReportRow(*symbols, row, "only collection symbols may stand in for the bonus placeholder");
    }
    if (_languageLoaded && !_languageKeys.contains(symbols->Text(row, "SymbolNameKey"))) {
      ReportRow(*symbols, row, "the language table has no text {}", symbols->Text(row, "SymbolNameKey"));
    }
  }
  for (char key : std::string("ABCVWX")) {
    if (!keys.contains(key)) {
      Report("data/symbols.json", "", "the catalogue has no symbol '{}'", key);
    }
  }
  // A loop of its own, because the one above leaves rows with a bad key early. Their flags still
  // count here, so a bad key does not lead to a second fault about missing candidates.
  bool anyCandidate = false;
  for (std::size_t row = 0; row < symbols->RowCount(); ++row) {
    anyCandidate = anyCandidate || symbols->Bool(row, "SymbolCollectionCandidate");
  }
  if (!anyCandidate) {
    // A spin without bonus draws the placeholder's stand-in from these; an empty list fails every such spin.
    Report("data/symbols.json", "", "no symbol may stand in for the bonus placeholder (SymbolCollectionCandidate)");
  }
  if (const auto* settings = Table("slot_settings.json")) {
    for (char key : settings->Text(0, "SymbolsPadding")) {
      if (!keys.contains(key)) {
        Report("data/slot_settings.json", "", "the padding symbol '{}' is not in the catalogue", key);
      }
    }
  }
}

// Checks the single row of animation values: no negative numbers, the right number of entries in
// the list columns, and an ordered interval.
void ContentChecker::CheckAnimation() {
  const auto* anim = Table("slot_animation.json");
  if (anim == nullptr) {
    return;
  }
  // Goes through the cells by name instead of through a fixed list, so a new numeric column is
  // covered at once. Cells that don't read as a number are passed over.
  for (const auto& [name, value] : anim->Row(0).items()) {
    const auto number = Contract::Cell<double>::From(value);
    if (number && *number < 0) {
      ReportRow(*anim, 0, "{} must not be negative", name);
    }
  }
  for (const char* column : {"DelayRangeReelStopping", "ReelStoppingSpeedRange"}) {
    // Only the number of fields is tested here: "0.1,0.5" passes and "0.1" does not.
    if (SplitText(anim->Text(0, column)).size() != 2) {
      ReportRow(*anim, 0, "{} is a 2-vector: two comma-separated numbers", column);
    }
  }
  for (auto [amounts, ranges] :
       {std::pair{"CoinRewardParticleAmt", "CoinRewardRange"}, std::pair{"SpinRewardParticleAmt", "SpinRewardRange"}}) {
    // The ranges are the borders between bands, and n borders make n + 1 bands. Two borders such
    // as "10,50" therefore need three amounts.
    if (anim->IntList(0, amounts).size() != anim->IntList(0, ranges).size() + 1) {
      ReportRow(*anim, 0, "{} needs one entry more than {} (one per band)", amounts, ranges);
    }
  }
  if (anim->Float(0, "IntervalMinBirdSpawn") > anim->Float(0, "IntervalMaxBirdSpawn")) {
    ReportRow(*anim, 0, "IntervalMinBirdSpawn must not exceed IntervalMaxBirdSpawn");
  }
}

// Needs the counts that CheckResults stores, so it must run after it. Run earlier, it would find
// _indexLoaded false and check the rows without looking for their stored results.
void ContentChecker::CheckOutcomes() {
  const auto* outcomes = Table("spin_outcomes.json");
  if (outcomes == nullptr) {
    return;
  }
  for (std::size_t row = 0; row < outcomes->RowCount(); ++row) {
    const double ratio = outcomes->Number(row, "OutcomeRtp");
    const auto bonus = outcomes->Int(row, "OutcomeBonusType");
    // An inexact ratio would change when it is narrowed to a float and then no longer equal the
    // listed value.
    if (ratio < 0 || !IsExactFloat(ratio)) {
      ReportRow(*outcomes, row, "OutcomeRtp {} is not a ratio a 32-bit float holds exactly", ratio);
    }
    if (bonus < 0 || bonus > 3) {
      ReportRow(*outcomes, row, "OutcomeBonusType {} is not 0 to 3", bonus);
    }
    if (outcomes->Int(row, "OutcomeWeight") <= 0) {
      ReportRow(*outcomes, row, "OutcomeWeight must be above 0");
    }
    const auto rateMin = outcomes->Int(row, "MiniRateMin");
    const auto rateMax = outcomes->Int(row, "MiniRateMax");
    const auto rtpMin = outcomes->Int(row, "MiniRtpMin");
    const auto rtpMax = outcomes->Int(row, "MiniRtpMax");
    // The rate is a percentage and ends at 100, while the payout factor has no upper limit. Equal
    // minimum and maximum are allowed and fix the value.
    if (bonus == 1 && (rateMin < 1 || rateMin > rateMax || rateMax > 100 || rtpMin < 1 || rtpMin > rtpMax)) {
      ReportRow(*outcomes, row,
                "a mini game row needs 1 <= MiniRateMin <= MiniRateMax <= 100 and 1 <= MiniRtpMin <= MiniRtpMax");
    }
    if (bonus != 1 && (rateMin != 0 || rateMax != 0 || rtpMin != 0 || rtpMax != 0)) {
      ReportRow(*outcomes, row, "only mini game rows have mini game ranges");
    }
    // Skipped when the index or the results did not load, or each outcome would be reported as
    // having 0 results.
    if (_indexLoaded) {
      // The index knows only a flag of 0 or 1, so bonus types 1, 2 and 3 share the same stored
      // results. Ratio 2 with type 3 looks up the pair 2 and 1.
      const auto key = std::pair{static_cast<double>(static_cast<float>(ratio)), bonus > 0 ? 1 : 0};
      const auto it = _resultsPerRow.find(key);
      // A pair missing from the index counts as 0 results and so gets the same fault as a list
      // that is too short.
      const std::size_t count = it == _resultsPerRow.end() ? 0 : it->second;
      if (count < 20) {
        ReportRow(*outcomes, row, "ratio {} with bonus flag {} has {} stored results; it needs at least 20", ratio,
                  key.second, count);
      }
    }
  }
}

// Applies the same minimum of 20 results as CheckOutcomes, and like it must run after
// CheckResults.
void ContentChecker::CheckTutorialRatios() {
  // The backend answers the tutorial's scripted spins with their own ratios; a client whose tutorial step
  // is not one of the scripted spins looks those ratios up in the index like any other.
  const auto* spins = Table("tutorial_spins.json");
  if (spins == nullptr || !_indexLoaded) {
    return;
  }
  for (std::size_t row = 0; row < spins->RowCount(); ++row) {
    const double ratio = spins->Number(row, "TutorialSpinRtp");
    // Built like the keys in CheckResults, with the ratio rounded to a float and the bonus type
    // reduced to a flag of 0 or 1.
    const auto key =
        std::pair{static_cast<double>(static_cast<float>(ratio)), spins->Int(row, "TutorialSpinBonusType") > 0 ? 1 : 0};
    const auto it = _resultsPerRow.find(key);
    const std::size_t count = it == _resultsPerRow.end() ? 0 : it->second;
    if (count < 20) {
      ReportRow(*spins, row, "ratio {} with bonus flag {} has {} stored results; it needs at least 20", ratio,
                key.second, count);
    }
  }
}

}  // namespace Zorbel::Content
