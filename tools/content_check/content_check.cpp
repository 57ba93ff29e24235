/*
 * Checks a content folder against the table schema and the game's rules and gathers what it finds
 * as a list of faults instead of stopping at the first. CheckContent makes a ContentChecker, whose
 * Run first loads the tables and the language file and then applies the rule checks. The loading
 * steps fill _tables and _languageKeys, and Table and HasRow look rows up in what was loaded. A
 * table whose shape is faulty never enters _tables, so those lookups treat it like one that is not
 * there. FormatFault turns a fault into a line of text.
 */
#include "content_check/content_check.h"

#include <algorithm>

#include "content_check/content_checker.h"

namespace Zorbel::Content {

namespace {

using T = ColumnType;

}  // namespace

// The schema LoadTables walks through: each entry names a file under data/ and its columns with
// their cell types. The order of the columns counts, because CheckShape compares it with the order
// in the file. A new column must therefore be added here at the same place as in the rows, or each
// row that has it is reported; a file that is not listed here is not loaded as a table.
const std::vector<TableSpec>& TableSpecs() {
  // Built once, at the first call, and kept until the program ends, so the reference handed out
  // stays valid.
  static const std::vector<TableSpec> specs = {
      {"player.json",
       {{"xp", T::Int},
        {"level", T::Int},
        {"coins", T::Decimal},
        {"spins", T::Int},
        {"last_recharge", T::Int64},
        {"quest_id", T::Int},
        {"quest_pts", T::Int},
        {"current_tutorial_id", T::Int}}},
      {"levels.json",
       {{"LevelUpLv[id]", T::Int},
        {"LevelUpXpReq", T::Int},
        {"SpinLvlPayOut", T::Int},
        {"PlayerLevelFreeSpin", T::Int},
        {"LevelUpRewardGroupId", T::Int}}},
      {"spin_recharge.json",
       {{"SpinRechargeLvlMin", T::Int},
        {"SpinRechargeLvlMax", T::Int},
        {"SpinRechargeAmt", T::Int},
        {"SpinRechargeIntervals", T::Int},
        {"SpinRechargeMax", T::Int}}},
      {"bet_options.json", {{"BetSpinRangeLow", T::Int}, {"BetOptionsCsv", T::IntList}}},
      {"combo_bonus.json", {{"ComboCount[id]", T::Int}, {"ComboMultiplier", T::Float}}},
      {"symbol_count_bonus.json", {{"SymbolCount[id]", T::Int}, {"SymbolCountMultiplier", T::Float}}},
      {"quests.json",
       {{"QuestId[id]", T::Int}, {"QuestRequirement", T::Int}, {"QuestRewardGroup", T::Int}, {"QuestNextId", T::Int}}},
      {"quest_points.json", {{"QuestBonusType[id]", T::Int}, {"QuestTriggerPoints", T::Int}}},
      {"reward_groups.json", {{"RewardGroupId[id]", T::Int}, {"RewardGroupCsv", T::IntList}}},
      {"reward_items.json",
       {{"RewardItemId[id]", T::Int}, {"RewardItemType", T::Int}, {"RewardItemAmount", T::Decimal}}},
      {"minigame_portions.json", {{"MiniGamePortionWeightage", T::Int}, {"MiniGamePortion", T::Float}}},
      {"ads_rewards.json",
       {{"AdsRewardLevel", T::Int},
        {"AdsDailyLimit", T::Int},
        {"AdsCoinRewardGroup", T::Int},
        {"AdsSpinRewardGroup", T::Int}}},
      {"daily_login.json", {{"DailyBonusId[id]", T::Int}, {"DailyWeek", T::Int}, {"DailyRewardGroupId", T::Int}}},
      {"buildings.json",
       {{"ItemId[id]", T::Text},
        {"BuildingType", T::Int},
        {"BuildingLevel", T::Int},
        {"DisplayName", T::Text},
        {"Price", T::Int64},
        {"BuildingXp", T::Int}}},
      {"building_unlock.json",
       {{"BuildingUnlockType[id]", T::Int}, {"BuildingUnlockBlockId", T::Int}, {"BuildingUnlockLevel", T::Int}}},
      {"block_unlock.json", {{"BlockId[id]", T::Int}, {"BlockUnlockLevel", T::Int}}},
      {"item_max.json", {{"ItemMaxType[id]", T::Int}, {"ItemMax", T::Int}}},
      {"slot_settings.json",
       {{"BoardWidth", T::Int},
        {"BoardHeight", T::Int},
        {"SymbolsPadding", T::Text},
        {"DefaultSpinId", T::Int},
        {"ClearOrder", T::Text},
        {"WaitPhase", T::Text},
        {"WaitForCollectionBeforeDrop", T::Bool},
        {"NormalSymbolSize", T::Int},
        {"SpecialSymbolSize", T::Int},
        {"EffectsSize", T::Int},
        {"MiniGameMaxChances", T::Int},
        {"SpinLockLvlReq", T::Int},
        {"SpinLockTime", T::Int},
        {"UnlockSpinAdsPlayerLevel", T::Int},
        {"HintSpinAdsAmount", T::Int},
        {"QuestUnlockAtLvl", T::Int},
        {"BetUnlockAtLvl", T::Int}}},
      {"park_settings.json",
       {{"ParkColumns", T::Int},
        {"ParkRows", T::Int},
        {"TileSpacingX", T::Float},
        {"TileSpacingY", T::Float},
        {"FirstTilePosX", T::Float},
        {"FirstTilePosY", T::Float},
        {"FirstTilePosZ", T::Float},
        {"UnlockCoinAdsPlayerLevel", T::Int},
        {"HitCoinAdsAmount", T::Int},
        {"BuildingUnlockGap", T::Int},
        {"BuildingTax", T::Float},
        {"BuildDelay", T::Float}}},
      {"game_settings.json",
       {{"RateGamePlayerLevel", T::Int},
        {"GooglePlayUrl", T::Text},
        {"AppStoreUrl", T::Text},
        {"TutorialSpinStartIndex", T::Int},
        {"TutorialSpins", T::Text},
        {"MinVersion", T::Text},
        {"CurrentVersion", T::Text}}},
      {"tutorial.json", {{"TutorialIndex[id]", T::Int}, {"TutorialView", T::Text}, {"TutorialTriggerLevel", T::Int}}},
      {"tutorial_spins.json",
       {{"TutorialSpinIndex[id]", T::Int},
        {"TutorialSpinRtp", T::Float},
        {"TutorialSpinBonusType", T::Int},
        {"TutorialSpinMiniRate", T::Int},
        {"TutorialSpinMiniRtp", T::Int},
        {"TutorialSpinShowsBomb", T::Bool}}},
      {"symbols.json",
       {{"SymbolKey[id]", T::Text},
        {"SymbolKind", T::Text},
        {"SymbolBonusType", T::Int},
        {"SymbolCollectionCandidate", T::Bool},
        {"SymbolNameKey", T::Text}}},
      {"slot_gates.json", {{"GateIndex[id]", T::Int}, {"GateUnlockLevel", T::Int}}},
      {"slot_animation.json",
       {{"ReelSpinSpeed", T::Float},
        {"ReelDropSpeed", T::Float},
        {"ReelDropAcceleration", T::Float},
        {"DelayBeforeClear", T::Float},
        {"DelayBeforeFirstMatch", T::Float},
        {"DelayBeforeMatch", T::Float},
        {"DelayBeforeDrop", T::Float},
        {"DelayBeforeAreaExplosion", T::Float},
        {"DelayBeforeCrossExplosion", T::Float},
        {"DelayBeforeColourExplosion", T::Float},
        {"DelayBetweenExplosions", T::Float},
        {"DelayAfterClear", T::Float},
        {"ReelHorizontalSpacing", T::Float},
        {"ReelVerticalSpacing", T::Float},
        {"DelayBeforeCoinsBurst", T::Float},
        {"DelayFixReelStopping", T::Float},
        {"DelayRangeReelStopping", T::FloatList},
        {"ReelStoppingSpeedRange", T::FloatList},
        {"DelayBeforePreCollection", T::Float},
        {"DelayBeforeCollection", T::Float},
        {"DelayBeforeCollectionClear", T::Float},
        {"DelayBetweenCollectionToFront", T::Float},
        {"DelayBeforeCollectionFrontAnimation", T::Float},
        {"DelayBetweenCollectionFrontAnimation", T::Float},
        {"CollectionSymbolFrontHold", T::Float},
        {"DelayBetweenCollectionAward", T::Float},
        {"AnimTimeLightsSwitching", T::Float},
        {"AnimTimeSymbolsAbsorbed", T::Float},
        {"AnimTimeSymbolsClear", T::Float},
        {"AnimTimeMaxWin", T::Float},
        {"DelayBeforeIntroMaxWinClear", T::Float},
        {"DelayBeforeIntroBetClear", T::Float},
        {"DelayTotalCoinsCollection", T::Float},
        {"DelayBetweenPicks", T::Float},
        {"DelayBeforeFinalResults", T::Float},
        {"AnimTimeFinalResults", T::Float},
        {"DelayBeforeBetCalculations", T::Float},
        {"AnimTimeFinalPlusBetResults", T::Float},
        {"DelayBeforeTapPrompt", T::Float},
        {"DelayBeforeTransition", T::Float},
        {"RewardHoldTime", T::Float},
        {"CoinRewardParticleAmt", T::IntList},
        {"CoinRewardRange", T::IntList},
        {"SpinRewardParticleAmt", T::IntList},
        {"SpinRewardRange", T::IntList},
        {"RTPAnimThreshold", T::FloatList},
        {"DelayBeforeQuestReward", T::Float},
        {"IntervalMinBirdSpawn", T::Float},
        {"IntervalMaxBirdSpawn", T::Float},
        {"HeightRangeBirdSpawn", T::Float}}},
      {"spin_outcomes.json",
       {{"OutcomeId[id]", T::Int},
        {"OutcomeRtp", T::Float},
        {"OutcomeBonusType", T::Int},
        {"OutcomeWeight", T::Int},
        {"MiniRateMin", T::Int},
        {"MiniRateMax", T::Int},
        {"MiniRtpMin", T::Int},
        {"MiniRtpMax", T::Int}}},
      {"spin_results_index.json",
       {{"SpinResultsRtp", T::Float}, {"SpinResultsBonusType", T::Int}, {"SpinResultsCsvIds", T::IntList}}},
  };
  return specs;
}

ContentChecker::ContentChecker(std::filesystem::path contentDir) : _contentDir(std::move(contentDir)) {}

std::vector<Fault> ContentChecker::Run() {
  // This step and CheckLanguage come before the rule checks because they fill the tables and text
  // keys. Before LoadTables has run, Table answers null and HasRow false for every file.
  LoadTables();
  CheckLanguage();
  CheckTableRules();
  CheckResults();
  CheckOutcomes();
  CheckTutorialRatios();
  // A member is not moved out of by a plain return, so the move saves copying the list. It also
  // takes the faults away from the checker, which is why a checker serves one run; CheckContent
  // makes a new one for each call.
  return std::move(_faults);
}

void ContentChecker::LoadTables() {
  for (const auto& spec : TableSpecs()) {
    const auto file = std::string("data/") + spec.file;
    // The try block sits inside the loop, so a file that cannot be loaded costs one report and the
    // remaining tables are still checked.
    try {
      auto table = ContentTable::Load(_contentDir / file);
      // CheckShape returns nothing, so the number of faults before and after it tells whether the
      // table passed. One fault is enough to keep the table out of _tables.
      const auto before = _faults.size();
      CheckShape(spec, table);
      if (_faults.size() == before) {
        _tables.emplace(spec.file, std::move(table));
      }
    } catch (const ContentError& error) {
      // The message names the file already; keep the reason only.
      std::string reason = error.what();
      // Cuts at the first colon followed by a space: "data/levels.json: not an array" becomes "not
      // an array". A message without one is kept whole.
      const auto colon = reason.find(": ");
      // The reason is passed as an argument and not as the format itself, since it may quote
      // content that holds braces.
      Report(file, "", "{}", colon == std::string::npos ? reason : reason.substr(colon + 2));
    }
  }
}

// Compares the rows with the spec in both directions: first the columns the spec wants, for
// presence and type, then the columns the row has, for names the spec does not know. Neither pass
// stops at a fault, so one run shows all the wrong cells of a table.
void ContentChecker::CheckShape(const TableSpec& spec, const ContentTable& table) {
  const auto file = std::string("data/") + spec.file;
  // An empty table counts as a fault, so it is not stored either.
  if (table.RowCount() == 0) {
    Report(file, "", "the table has no rows");
    return;
  }
  std::set<std::string> ids;
  bool orderReported = false;  // one report per table: a swapped pair of columns is one fault, not one per row
  for (std::size_t row = 0; row < table.RowCount(); ++row) {
    const auto& object = table.Row(row);
    for (const auto& column : spec.columns) {
      const auto it = object.find(column.name);
      // The missing case must be tested first: the type test after it dereferences the iterator.
      if (it == object.end()) {
        Report(file, table.RowLabel(row), "column {} is missing", column.name);
      } else if (!Contract::CellHasType(*it, column.type)) {
        Report(file, table.RowLabel(row), "column {} is {}, not {}", column.name, it->dump(),
               Contract::ColumnTypeName(column.type));
      }
    }
    for (const auto& item : object.items()) {
      const std::string& name = item.key();  // a named variable: clang cannot capture a structured binding
      const bool known =
          std::any_of(spec.columns.begin(), spec.columns.end(), [&](const ColumnSpec& c) { return name == c.name; });
      if (!known) {
        Report(file, table.RowLabel(row), "column {} is not a column of this table", name);
      }
    }
    // Equal counts keep `position` inside spec.columns in the loop below. They also avoid a
    // misleading report: a row that lacks a column has all later ones shifted by one, and the
    // missing column is reported already.
    if (!orderReported && object.size() == spec.columns.size()) {
      // Some readers take a column by its position (a quest's requirement is column 1), so the columns
      // stand in the order of the schema.
      std::size_t position = 0;
      for (const auto& [name, value] : object.items()) {
        // Positions count from 0. With the spec A, B, C and a row A, C, B, the loop stops at
        // position 1 and reports that C stands where the readers take B.
        if (name != spec.columns[position].name) {
          Report(file, table.RowLabel(row), "column {} stands at position {}, where the readers take {}", name,
                 position, spec.columns[position].name);
          orderReported = true;
          break;
        }
        ++position;
      }
    }
    // insert answers false in `second` when the id is in the set already, so the first row with an
    // id passes and each later one is reported. A table without an id column skips the test before
    // RowId is called.
    if (!table.IdColumn().empty() && !ids.insert(table.RowId(row)).second) {
      Report(file, table.RowLabel(row), "the id is used by an earlier row too");
    }
  }
}

// Collects the text keys of the language file without their "_en" ending. A file that cannot be
// read or is not an object is reported once and ends the check early, leaving _languageLoaded
// unset.
void ContentChecker::CheckLanguage() {
  const std::string file = "lang/en.json";
  Json language;
  try {
    language = ReadJsonFile(_contentDir / file);
  } catch (const ContentError& error) {
    std::string reason = error.what();
    const auto colon = reason.find(": ");
    Report(file, "", "{}", colon == std::string::npos ? reason : reason.substr(colon + 2));
    return;
  }
  if (!language.is_object()) {
    Report(file, "", "the language table must be one JSON object");
    return;
  }
  for (const auto& [key, value] : language.items()) {
    // The length is tested first because size() - 3 would wrap around for a shorter name. "_en"
    // alone is refused as well, since no key is left; "abc_en" passes and gives the key "abc".
    if (key.size() <= 3 || key.substr(key.size() - 3) != "_en") {
      Report(file, key, "the member name must be a text key followed by \"_en\"");
    } else if (!value.is_string()) {
      Report(file, key, "the text is {}, not text", value.dump());
    } else {
      // Only members with a text value get here. A needed key whose value is a number is therefore
      // reported twice: for its type here, and as missing in the loop below.
      _languageKeys.insert(key.substr(0, key.size() - 3));
    }
  }
  // Says that the file was read as an object, not that its entries were without fault.
  _languageLoaded = true;
  for (const char* key : {"daily_login_day", "setting_ui_playerid", "setting_ui_btn_support_url"}) {
    if (!_languageKeys.contains(key)) {
      Report(file, key, "the game needs this text and it is missing");
    }
  }
}

// Null when the file is not in the schema, could not be loaded or had a fault in its shape, so
// callers must test the answer. The pointer leads into _tables and must not outlive the checker.
const ContentTable* ContentChecker::Table(const std::string& file) const {
  const auto it = _tables.find(file);
  return it == _tables.end() ? nullptr : &it->second;
}

// The id is turned into text because FindRow is given ids as text. False has two meanings, no such
// row or no usable table; Table tells them apart.
bool ContentChecker::HasRow(const std::string& file, int64_t id) const {
  const auto* table = Table(file);
  return table != nullptr && table->FindRow(std::to_string(id)).has_value();
}

// Takes in what LoadTables and CheckLanguage do not catch, as they handle ContentError alone. The
// list then holds just this one fault, because those gathered until then go with the checker.
std::vector<Fault> CheckContent(const std::filesystem::path& contentDir) {
  try {
    return ContentChecker(contentDir).Run();
  } catch (const std::exception& error) {
    // A fault the rules did not foresee still ends as a reported fault, not a crash.
    return {Fault{contentDir.string(), "", std::string("the check stopped: ") + error.what()}};
  }
}

// The id is left out when it is empty, as for faults of a whole file, so no empty field stands
// between the colons: "lang/en.json: reason" against "lang/en.json: daily_login_day: reason".
std::string FormatFault(const Fault& fault) {
  return fault.id.empty() ? fmt::format("{}: {}", fault.file, fault.reason)
                          : fmt::format("{}: {}: {}", fault.file, fault.id, fault.reason);
}

}  // namespace Zorbel::Content
