/*
 * Builds spin libraries from the content folder and checks them by replaying their boards and
 * comparing their written form. Most tests cut the content down to three rows and twenty results
 * each, so that a build stays small; the last one runs the default options and compares the
 * outcome with the stored files. Failures are expected as ContentError, either while loading the
 * content or while building.
 */
#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "cascade/cascade_replay.h"
#include "cascade/spin_library.h"
#include "tests/tools/tools_test_support.h"

namespace Zorbel::Content {
namespace {

// A small library: two ratios without bonus and one with.
GeneratorContent SmallContent() {
  auto content = LoadGeneratorContent(Testing::ContentDir());
  // Each row is a ratio followed by its bonus flag. The order matters to the tests, which expect
  // the index to begin with ratio 0 without bonus.
  content.rows = {{0, 0}, {3, 0}, {2, 1}};
  return content;
}

LibraryOptions SmallOptions(uint64_t seed) {
  LibraryOptions options;
  options.seed = seed;
  options.resultsPerRow = 20;
  options.resultsPerLowRow = 20;
  return options;
}

// Comparing the written text covers the order of the results as well as their content, so work
// finished in a different order by three threads must not show.
TEST(SpinLibrary, SameSeedSameFilesOnAnyNumberOfThreads) {
  const auto content = SmallContent();
  auto oneThread = SmallOptions(5);
  oneThread.threads = 1;
  auto threeThreads = SmallOptions(5);
  threeThreads.threads = 3;
  const auto first = BuildSpinLibrary(content, oneThread);
  const auto second = BuildSpinLibrary(content, threeThreads);
  const auto other = BuildSpinLibrary(content, SmallOptions(6));
  EXPECT_EQ(WriteStoredResults(first.results), WriteStoredResults(second.results));
  EXPECT_EQ(WriteStoredResults(first.tutorial), WriteStoredResults(second.tutorial));
  EXPECT_EQ(IndexTable(first).dump(), IndexTable(second).dump());
  // A different seed has to change the results; otherwise the equalities above would also hold for
  // a generator that ignores its seed.
  EXPECT_NE(WriteStoredResults(first.results), WriteStoredResults(other.results));
}

TEST(SpinLibrary, BoardsStayWithinTheSymbolPools) {
  // The shipped pools allow long boards; tight limits must shape every result, not only the lucky ones.
  auto content = SmallContent();
  content.maxPlainSymbols = 45;
  content.maxSpecialSymbols = 4;
  const auto library = BuildSpinLibrary(content, SmallOptions(11));
  for (const auto& result : library.results) {
    const auto report = Replay(result, content.shape, content.rules);
    ASSERT_TRUE(report.Ok());
    // Placeholders do not count towards the plain limit, so they are taken off the total first.
    EXPECT_LE(report.symbols - report.placeholders, 45);
    EXPECT_LE(report.specialSymbols, 4);
  }
}

TEST(SpinLibrary, AFailedJobFailsTheWholeBuild) {
  auto content = SmallContent();
  content.maxPlainSymbols = 10;  // no 5 x 5 board fits
  auto options = SmallOptions(3);
  // Every trial must fail here, since 25 visible cells exceed 10 symbols; the low trial limit lets
  // the build give up soon.
  options.maxTrialsPerResult = 50;
  EXPECT_THROW(BuildSpinLibrary(content, options), ContentError);
}

TEST(SpinLibrary, IndexesEveryRowWithReplayingResults) {
  const auto content = SmallContent();
  int reports = 0;
  const auto library = BuildSpinLibrary(content, SmallOptions(9), [&](int done, int total) {
    ++reports;
    EXPECT_LE(done, total);
  });
  // One report is expected for each result: the calm boards, 3 rows x 20 = 60 row results, and the
  // tutorial spins.
  EXPECT_EQ(reports, CALM_RESULTS + 60 + static_cast<int>(content.tutorialSpins.size()));
  ASSERT_EQ(library.index.size(), 3u);
  // Identifiers start at 1 while the vector starts at 0, so result 1 is results[0]. The calm
  // boards take the first identifiers.
  for (int id = 1; id <= CALM_RESULTS; ++id) {
    EXPECT_TRUE(library.results[id - 1].outcomes.empty()) << "result " << id << " is a calm board";
  }
  EXPECT_EQ(library.index[0].ids.size(), 20u + CALM_RESULTS) << "the calm boards count as ratio 0 without bonus";
  for (const auto& row : library.index) {
    for (int id : row.ids) {
      // The checked access makes an identifier outside the library throw instead of reading past
      // the end.
      const auto report = Replay(library.results.at(static_cast<std::size_t>(id - 1)), content.shape, content.rules);
      EXPECT_TRUE(report.Ok());
      EXPECT_EQ(report.ratio, row.key.ratio);
      if (row.key.bonusFlag == 1) {
        // A bonus row needs exactly three collected symbols; a row without bonus must stay below
        // that.
        EXPECT_EQ(report.collected, 3);
      } else {
        EXPECT_LE(report.collected, 2) << "near wins show at most two placeholders";
      }
    }
  }
  ASSERT_EQ(library.tutorial.size(), content.tutorialSpins.size());
}

TEST(SpinLibrary, RowsCoverEveryRatioTheBackendAnswers) {
  const Testing::ContentCopy copy;
  copy.Edit("data/tutorial_spins.json", [](Json& t) { t[0]["TutorialSpinRtp"] = 7; });
  const auto content = LoadGeneratorContent(copy.Dir());
  const auto has = [&](int64_t ratio, int flag) {
    return std::any_of(content.rows.begin(), content.rows.end(),
                       [&](const RatioRow& r) { return r.ratio == ratio && r.bonusFlag == flag; });
  };
  EXPECT_TRUE(has(7, 0)) << "a tutorial spin's ratio gets its own row";
  EXPECT_TRUE(has(50, 0));

  // This edits the same copy again, so the tutorial change above is still in place. The load
  // itself must reject the ratio, before any library is built.
  copy.Edit("data/spin_outcomes.json", [](Json& t) { t[1]["OutcomeRtp"] = 2.5; });
  try {
    LoadGeneratorContent(copy.Dir());
    FAIL() << "a ratio no stored result can pay was accepted";
  } catch (const ContentError& error) {
    EXPECT_NE(std::string(error.what()).find("spin_outcomes.json: row 1: OutcomeRtp 2.5 is not a whole ratio"),
              std::string::npos)
        << error.what();
  }
}

TEST(SpinLibrary, CommittedFilesAreWhatTheGeneratorMakes) {
  // zorbel-spingen's default seed and row counts.
  const LibraryOptions options;
  const auto library = BuildSpinLibrary(LoadGeneratorContent(Testing::ContentDir()), options);
  const auto dir = Testing::ContentDir();
  // Binary mode keeps line ends as stored, so the comparisons below are byte for byte. A file that
  // cannot be opened reads as empty text.
  auto fileText = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  // A change to the generator, its defaults or its content that alters the output fails here until
  // the stored files are generated again.
  EXPECT_EQ(fileText(dir / "spins" / "spin_results.json"), WriteStoredResults(library.results));
  EXPECT_EQ(fileText(dir / "spins" / "tutorial_spin_results.json"), WriteStoredResults(library.tutorial));
  EXPECT_EQ(fileText(dir / "data" / "spin_results_index.json"), WriteTableRows(IndexTable(library)));
}

}  // namespace
}  // namespace Zorbel::Content
