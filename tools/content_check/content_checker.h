#pragma once
// The checker behind CheckContent: loads every file once, checks the table shapes, then the rules between
// tables (table_rules.cpp) and the stored results (result_rules.cpp).

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cascade/content_table.h"
#include "content_check/content_check.h"

namespace Zorbel::Content {

struct ColumnSpec {
  const char* name;
  ColumnType type;
};

struct TableSpec {
  const char* file;  // under data/
  std::vector<ColumnSpec> columns;
};

const std::vector<TableSpec>& TableSpecs();

class ContentChecker {
 public:
  explicit ContentChecker(std::filesystem::path contentDir);
  std::vector<Fault> Run();

 private:
  // content_check.cpp
  void LoadTables();
  void CheckShape(const TableSpec& spec, const ContentTable& table);
  void CheckLanguage();

  // table_rules.cpp
  void CheckTableRules();
  void CheckLevels();
  void CheckRewards();
  void CheckQuests();
  void CheckPlayer();
  void CheckRechargeAndBets();
  void CheckPayoutTables();
  void CheckMiniGame();
  void CheckAdsAndDaily();
  void CheckPark();
  void CheckSlotSettings();
  void CheckTutorial();
  void CheckSymbols();
  void CheckOutcomes();
  void CheckTutorialRatios();
  void CheckAnimation();

  // result_rules.cpp
  void CheckResults();

  // The table when it loaded with its columns and types; nullptr otherwise (its faults are reported).
  const ContentTable* Table(const std::string& file) const;
  bool HasRow(const std::string& file, int64_t id) const;
  std::optional<int64_t> MaxLevel() const;
  std::optional<int64_t> GroupItemType(int64_t groupId, std::size_t item) const;

  template <typename... Args>
  void Report(std::string file, std::string id, fmt::format_string<Args...> format, Args&&... args) {
    _faults.push_back({std::move(file), std::move(id), fmt::format(format, std::forward<Args>(args)...)});
  }
  template <typename... Args>
  void ReportRow(const ContentTable& table, std::size_t row, fmt::format_string<Args...> format, Args&&... args) {
    Report("data/" + table.Name(), table.RowLabel(row), format, std::forward<Args>(args)...);
  }

  std::filesystem::path _contentDir;
  std::map<std::string, ContentTable> _tables;  // tables whose shape is right
  std::vector<Fault> _faults;
  std::set<std::string> _languageKeys;  // text keys with an English text
  bool _languageLoaded = false;
  // Filled by CheckResults for the outcome table's check.
  std::map<std::pair<double, int>, std::size_t> _resultsPerRow;
  bool _indexLoaded = false;
};

}  // namespace Zorbel::Content
