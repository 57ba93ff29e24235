#pragma once
// The whole set of stored results the game ships: the normal results (every ratio of the outcome table with
// each bonus flag it comes with), the calm boards in front of them, the tutorial's scripted results and the
// index table that lists the results by ratio and bonus flag. Built reproducibly from a seed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <vector>

#include "cascade/board_state.h"
#include "cascade/content_table.h"
#include "cascade/payout_rules.h"
#include "cascade/stored_result.h"

namespace Zorbel::Content {

// Results 1 to CALM_RESULTS are calm boards without outcomes: result 1 is the board the slot screen shows at
// start, and the result shown after a spin error (`DefaultSpinId`) is one of them.
inline constexpr int CALM_RESULTS = 4;

// The seed the committed results are made from.
inline constexpr uint64_t DEFAULT_SEED = 20261223;

struct RatioRow {
  int64_t ratio = 0;
  int bonusFlag = 0;  // 1: the results carry the three bonus placeholders
};

struct TutorialSpin {
  int64_t ratio = 0;
  int bonusType = 0;
  bool showsBomb = false;  // the scripted result forms a bomb; otherwise it forms none
};

// What the generator needs from the content folder.
struct GeneratorContent {
  BoardShape shape;
  std::vector<char> digits;
  PayoutRules rules;
  std::vector<RatioRow> rows;  // every (ratio, flag) of the outcome table and the tutorial spins, ascending
  std::vector<TutorialSpin> tutorialSpins;
  int defaultSpinId = 4;
  // Half the slot screen's symbol pools: what one board may hold (see ResultGenerator::LimitSymbols).
  int maxPlainSymbols = std::numeric_limits<int>::max();
  int maxSpecialSymbols = std::numeric_limits<int>::max();
};

GeneratorContent LoadGeneratorContent(const std::filesystem::path& contentDir);

struct IndexRow {
  RatioRow key;
  std::vector<int> ids;
};

struct SpinLibrary {
  std::vector<StoredResult> results;  // result n at index n - 1
  std::vector<IndexRow> index;
  std::vector<StoredResult> tutorial;
};

struct LibraryOptions {
  uint64_t seed = DEFAULT_SEED;
  int resultsPerRow = 24;     // ratios above 3
  int resultsPerLowRow = 40;  // ratios 0 to 3, drawn most often
  int maxTrialsPerResult = 500000;
  int threads = 0;  // 0: one per core; the results do not depend on it
};

// Calls progress(done, total) after every result, from whichever thread made it (one call at a time). Fails with a
// ContentError naming the request that no trial could meet.
SpinLibrary BuildSpinLibrary(const GeneratorContent& content, const LibraryOptions& options,
                             const std::function<void(int, int)>& progress = {});

// The index table file's rows: SpinResultsRtp, SpinResultsBonusType, SpinResultsCsvIds.
Json IndexTable(const SpinLibrary& library);

// Writes spins/spin_results.json, spins/tutorial_spin_results.json and data/spin_results_index.json.
void WriteSpinLibrary(const SpinLibrary& library, const std::filesystem::path& contentDir);

}  // namespace Zorbel::Content
