// The stored spin results: every result replays through the cascade model, pays the ratio of its index row
// and fits the pools the slot screen creates; the tutorial results pay what the tutorial table says.

#include <algorithm>

#include "cascade/cascade_replay.h"
#include "cascade/stored_result.h"
#include "content_check/content_checker.h"

namespace Zorbel::Content {

namespace {

// One entry per array element, kept even when parsing fails, so that result N sits at index N - 1.
// `result` is then empty and `report` stays as constructed, so readers test `result` before they
// use the report.
struct LoadedResult {
  std::optional<StoredResult> result;
  ReplayReport report;
};

}  // namespace

// Replays both result files and fills _resultsPerRow and _indexLoaded, which CheckOutcomes and
// CheckTutorialRatios read, so it has to run before those two. A fault in one result does not stop
// the others from being checked.
void ContentChecker::CheckResults() {
  const auto* settings = Table("slot_settings.json");
  const auto* combo = Table("combo_bonus.json");
  const auto* sizes = Table("symbol_count_bonus.json");
  const auto* symbols = Table("symbols.json");
  // Replaying needs all four tables. Leaving here keeps _indexLoaded false, so the later checks
  // skip their counts of stored results instead of reporting each ratio as missing.
  if (settings == nullptr || combo == nullptr || sizes == nullptr || symbols == nullptr) {
    Report("spins/spin_results.json", "", "not replayed: the slot settings, payout or symbol tables have faults");
    return;
  }
  const BoardShape shape{settings->Int(0, "BoardWidth"), settings->Int(0, "BoardHeight"),
                         settings->Text(0, "SymbolsPadding")};
  const auto rules = PayoutRules::FromTables(*combo, *sizes);
  std::set<char> digits;
  for (std::size_t row = 0; row < symbols->RowCount(); ++row) {
    const auto key = symbols->Text(row, "SymbolKey[id]");
    if (symbols->Text(row, "SymbolKind") == "normal" && key.size() == 1) {
      digits.insert(key[0]);
    }
  }

  // Largest plain and special symbol counts of a single replay, raised by load for both files. The
  // pool sizes are compared with them at the end, after both loads.
  int maxNormal = 0;
  int maxSpecial = 0;
  auto load = [&](const std::string& file) {
    std::vector<LoadedResult> loaded;
    Json elements;
    try {
      elements = ReadJsonFile(_contentDir / file);
    } catch (const ContentError&) {
      Report(file, "", "the file is missing or not valid JSON");
      return loaded;
    }
    if (!elements.is_array() || elements.empty()) {
      Report(file, "", "a results file is a non-empty JSON array");
      return loaded;
    }
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const auto id = fmt::format("result {}", i + 1);
      LoadedResult entry;
      try {
        entry.result = ParseStoredResult(elements[i]);
      } catch (const ContentError& error) {
        Report(file, id, "{}", error.what());
        // The empty entry holds the place of the broken result. Without it, later results would
        // move down one index and the ids in the index table would point at the wrong boards.
        loaded.push_back(std::move(entry));
        continue;
      }
      for (char key : entry.result->board) {
        if (IsDigitKey(key) && !digits.contains(key)) {
          Report(file, id, "the board uses the symbol '{}', which is not in the catalogue", key);
          break;
        }
      }
      entry.report = Replay(*entry.result, shape, rules);
      for (const auto& fault : entry.report.faults) {
        Report(file, id, "{}", fault);
      }
      // Placeholders are subtracted, so only the other symbols in the replay's count bear on
      // NormalSymbolSize.
      maxNormal = std::max(maxNormal, entry.report.symbols - entry.report.placeholders);
      maxSpecial = std::max(maxSpecial, entry.report.specialSymbols);
      loaded.push_back(std::move(entry));
    }
    return loaded;
  };

  const std::string resultsFile = "spins/spin_results.json";
  const auto results = load(resultsFile);
  if (!results.empty()) {
    const auto defaultId = settings->Int(0, "DefaultSpinId");
    for (int64_t id : {int64_t{1}, int64_t{defaultId}}) {
      if (id < 1 || id > static_cast<int64_t>(results.size())) {
        Report("data/slot_settings.json", "", "DefaultSpinId {} is not a stored result", id);
        continue;
      }
      const auto& entry = results[static_cast<std::size_t>(id - 1)];
      // A result that did not parse is passed over here, since load has reported it already.
      if (entry.result && (!entry.result->outcomes.empty() || entry.report.placeholders > 0)) {
        Report(resultsFile, fmt::format("result {}", id),
               "result 1 (the first board shown) and the default result after a spin error must be calm boards without "
               "outcomes");
      }
    }
  }

  if (const auto* index = Table("spin_results_index.json"); index != nullptr && !results.empty()) {
    _indexLoaded = true;
    for (std::size_t row = 0; row < index->RowCount(); ++row) {
      const double ratio = index->Number(row, "SpinResultsRtp");
      const auto flag = index->Int(row, "SpinResultsBonusType");
      // A ratio must survive the trip through a 32-bit float: 0.5 and 1.25 do, while 0.1 comes
      // back as a slightly different double and is reported.
      if (static_cast<double>(static_cast<float>(ratio)) != ratio) {
        ReportRow(*index, row, "SpinResultsRtp {} is not exact as a 32-bit float, so no spin would find it", ratio);
      }
      if (flag != 0 && flag != 1) {
        ReportRow(*index, row, "SpinResultsBonusType must be 0 or 1, not {}", flag);
      }
      // CheckOutcomes and CheckTutorialRatios build this key with the same float rounding. The
      // three must stay alike, or their lookups find nothing.
      const auto key = std::pair{static_cast<double>(static_cast<float>(ratio)), static_cast<int>(flag)};
      if (_resultsPerRow.contains(key)) {
        ReportRow(*index, row, "ratio {} with bonus flag {} is listed twice; only the first row is ever used", ratio,
                  flag);
        continue;
      }
      const auto ids = index->IntList(row, "SpinResultsCsvIds");
      _resultsPerRow[key] = ids.size();
      for (auto id : ids) {
        if (id < 1 || id > static_cast<int64_t>(results.size())) {
          ReportRow(*index, row, "result {} does not exist (the file holds {})", id, results.size());
          continue;
        }
        const auto& entry = results[static_cast<std::size_t>(id - 1)];
        if (!entry.result || !entry.report.Ok()) {
          continue;  // its faults are listed under the results file
        }
        // The comparison is exact, with no tolerance, so the index must list the very ratio the
        // replay computes.
        if (static_cast<double>(entry.report.ratio) != ratio) {
          ReportRow(*index, row, "result {} pays ratio {}, not {}", id, entry.report.ratio, ratio);
        }
        if (flag == 1 && entry.report.collected != 3) {
          ReportRow(*index, row, "result {} collects {} bonus symbols; a bonus result collects 3", id,
                    entry.report.collected);
        }
      }
    }
  }

  const std::string tutorialFile = "spins/tutorial_spin_results.json";
  const auto tutorial = load(tutorialFile);
  if (const auto* spins = Table("tutorial_spins.json"); spins != nullptr && !tutorial.empty()) {
    if (tutorial.size() != spins->RowCount()) {
      Report(tutorialFile, "", "the file holds {} results for {} tutorial spins", tutorial.size(), spins->RowCount());
    }
    // Results and tutorial rows are paired by position. When the counts differ, only the shorter
    // length is compared, which keeps both lookups in range.
    for (std::size_t row = 0; row < std::min(tutorial.size(), spins->RowCount()); ++row) {
      const auto& entry = tutorial[row];
      if (!entry.result || !entry.report.Ok()) {
        continue;
      }
      const auto id = fmt::format("result {}", row + 1);
      const double ratio = spins->Number(row, "TutorialSpinRtp");
      if (static_cast<double>(entry.report.ratio) != ratio) {
        Report(tutorialFile, id, "pays ratio {}, but the tutorial spin pays {}", entry.report.ratio, ratio);
      }
      // Bonus types above 0 need three collected symbols and type 0 needs none. Unlike the index
      // check above, this one also reports collected symbols on a spin without a bonus.
      const int wanted = spins->Int(row, "TutorialSpinBonusType") > 0 ? 3 : 0;
      if (entry.report.collected != wanted) {
        Report(tutorialFile, id, "collects {} bonus symbols; the tutorial spin needs {}", entry.report.collected,
               wanted);
      }
      if (spins->Bool(row, "TutorialSpinShowsBomb") != (entry.report.bombsFormed > 0)) {
        Report(tutorialFile, id, "forms {} bomb(s), but the tutorial spin {} a bomb", entry.report.bombsFormed,
               spins->Bool(row, "TutorialSpinShowsBomb") ? "shows" : "shows no");
      }
    }
  }

  // Each pool must hold twice the largest count found: with at most 30 plain symbols,
  // NormalSymbolSize must be 60 or more. When no result loaded, the maxima are 0 and a size of 0
  // passes.
  if (settings->Int(0, "NormalSymbolSize") < 2 * maxNormal) {
    Report("data/slot_settings.json", "",
           "NormalSymbolSize {} cannot hold two boards of {} plain symbols while the reels brake",
           settings->Int(0, "NormalSymbolSize"), maxNormal);
  }
  if (settings->Int(0, "SpecialSymbolSize") < 2 * maxSpecial) {
    Report("data/slot_settings.json", "", "SpecialSymbolSize {} cannot hold two boards of {} special symbols",
           settings->Int(0, "SpecialSymbolSize"), maxSpecial);
  }
}

}  // namespace Zorbel::Content
