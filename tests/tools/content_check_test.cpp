/*
 * Tests the content checker in three ways: the game's own content must pass, damaged content must
 * be reported with the expected text, and the command-line tool must turn a fault into its exit
 * code. Damage is done on a copy: a case names a file and a function that edits its parsed JSON,
 * and CheckContent then reads the changed directory. Several cases that damage stored results
 * search for a fitting one at run time, so they do not depend on a fixed result id.
 */
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "content_check/content_check.h"
#include "tests/tools/tools_test_support.h"

namespace Zorbel::Content {
namespace {

using Testing::ContentCopy;

std::string Listing(const std::vector<Fault>& faults) {
  std::string text;
  for (const auto& fault : faults) {
    text += FormatFault(fault) + "\n";
  }
  return text;
}

// The broken cases build on this one: as long as the unchanged content yields no fault, a fault
// found in a changed copy comes from the change.
TEST(ContentCheck, TheGameContentIsValid) {
  const auto faults = CheckContent(Testing::ContentDir());
  EXPECT_TRUE(faults.empty()) << Listing(faults);
}

// The first stored result (1-based id) whose outcome 0 has a match, a bomb-free first outcome and a board
// that reaches above the visible rows.
std::size_t PlainResult(const Json& results) {
  // The value returned is the index into the array, which counts from 0, while fault lines count
  // results from 1: index 6 is reported as result 7.
  for (std::size_t i = 4; i < results.size(); ++i) {
    const auto& first = results[i]["O"];
    // Without "B" no bomb forms in outcome 0, so a single explosion added there is already one too
    // many. The Z in the board gives MatchOnAnEmptyCell a cell to point at. The test for an empty
    // list has to come first, because the others read first[0].
    if (!first.empty() && first[0].contains("M") && !first[0].contains("B") && !first[0].contains("C") &&
        results[i]["S"].get<std::string>().find('Z') != std::string::npos) {
      return i;
    }
  }
  // Throwing makes the test fail with a clear reason if the stored results ever change so much
  // that none fits.
  throw std::runtime_error("the stored results hold no plain result to break");
}

// Returns 0 when no position fits, which looks the same as a hit at position 0. The board passed
// in should therefore hold what `wanted` looks for.
std::size_t FirstPositionOf(const Json& result, const std::function<bool(std::size_t, char)>& wanted) {
  const auto board = result["S"].get<std::string>();
  for (std::size_t p = 0; p < board.size(); ++p) {
    if (wanted(p, board[p])) {
      return p;
    }
  }
  return 0;
}

// Puts `position` first in the first match of outcome 0.
void FirstMatchNames(Json& result, std::size_t position) {
  auto& match = result["O"][0]["M"][0];
  const auto text = match.get<std::string>();
  // Keeps everything from the first comma on: with position 28, "0,1,2" becomes "28,1,2". The text
  // needs a comma, because substr throws std::out_of_range when find returns npos.
  match = std::to_string(position) + text.substr(text.find(','));
}

// The file is a path below the content directory. The function gets the parsed file and changes it
// in place.
struct BrokenCase {
  const char* name;
  const char* file;
  std::function<void(Json&)> breakIt;
  const char* expected;  // a substring of one fault line
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenContent : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContent, IsReportedWithFileIdAndReason) {
  const ContentCopy copy;
  copy.Edit(GetParam().file, GetParam().breakIt);
  const auto faults = CheckContent(copy.Dir());
  const auto listing = Listing(faults);
  // Searches the whole listing for a part of one line, so a change may cause other faults besides
  // the expected one.
  EXPECT_NE(listing.find(GetParam().expected), std::string::npos) << listing;
}

constexpr const char* RESULTS = "spins/spin_results.json";

// Rows count from 0 but fault lines show ids, so t[5] of the levels is LevelUpLv[id] 6. NotJson
// still writes valid JSON and changes only the outermost type from array to object. TooFewLevels
// erases the 30 rows from index 10 to 39. A ratio of 0.1 has no exact binary form and breaks the
// float rule, while 7 is exact and fails only because no stored result pays it.
INSTANTIATE_TEST_SUITE_P(
    ContentCheck, BrokenContent,
    testing::Values(
        BrokenCase{"MissingColumn", "data/levels.json", [](Json& t) { t[5].erase("SpinLvlPayOut"); },
                   "data/levels.json: LevelUpLv[id] 6: column SpinLvlPayOut is missing"},
        BrokenCase{"WrongType", "data/quests.json", [](Json& t) { t[0]["QuestRequirement"] = "twenty"; },
                   "data/quests.json: QuestId[id] 1: column QuestRequirement is \"twenty\", not a 32-bit integer"},
        BrokenCase{"MisspelledColumn", "data/levels.json", [](Json& t) { t[2]["LevelUpXPReq"] = 5; },
                   "column LevelUpXPReq is not a column of this table"},
        BrokenCase{"NotJson", "data/quests.json", [](Json& t) { t = Json::object(); },
                   "data/quests.json: a table must be a JSON array"},
        BrokenCase{"TooFewLevels", "data/levels.json", [](Json& t) { t.erase(t.begin() + 10, t.begin() + 40); },
                   "at least 60 levels"},
        BrokenCase{"DanglingRewardGroup", "data/levels.json", [](Json& t) { t[3]["LevelUpRewardGroupId"] = 999; },
                   "data/levels.json: LevelUpLv[id] 4: reward group 999 does not exist"},
        BrokenCase{"DanglingRewardItem", "data/reward_groups.json",
                   [](Json& t) { t[0]["RewardGroupCsv"] = "10001,777"; }, "reward item 777 does not exist"},
        BrokenCase{"QuestRewardGroupMissing", "data/quests.json", [](Json& t) { t[2]["QuestRewardGroup"] = 5; },
                   "data/quests.json: QuestId[id] 3: reward group 5 does not exist"},
        BrokenCase{"DanglingNextQuest", "data/quests.json", [](Json& t) { t[3]["QuestNextId"] = 999; },
                   "data/quests.json: QuestId[id] 4: the next quest 999 does not exist"},
        BrokenCase{"BlockOpensBeyondTheLevels", "data/block_unlock.json",
                   [](Json& t) { t[4]["BlockUnlockLevel"] = 75; }, "BlockUnlockLevel 75 is not a level of the game"},
        BrokenCase{"ColumnsOutOfOrder", "data/quests.json",
                   [](Json& t) {
                     // Readers take a quest's requirement as column 1: the requirement moved to the front.
                     Json row = Json::object();
                     // The object keeps its keys in the order they were added, so this first write
                     // puts the column at position 0.
                     row["QuestRequirement"] = t[0]["QuestRequirement"];
                     for (const auto& [name, value] : t[0].items()) {
                       // When the loop comes to QuestRequirement again, it writes the same value
                       // to the existing key, which keeps its place at the front.
                       row[name] = value;
                     }
                     t[0] = row;
                   },
                   "data/quests.json: QuestId[id] 1: column QuestRequirement stands at position 0, where the readers "
                   "take QuestId[id]"},
        BrokenCase{"MatchPhaseNotWaitedFor", "data/slot_settings.json",
                   [](Json& t) { t[0]["WaitPhase"] = "false,true,true"; }, "WaitPhase must wait for MATCH"},
        BrokenCase{"RefillBeforeTheCollection", "data/slot_settings.json",
                   [](Json& t) {
                     // The first entry stays true, so the rule about MATCH from the case above
                     // still holds and the refill rule is the one that is broken.
                     t[0]["WaitPhase"] = "true,true,false";
                     t[0]["WaitForCollectionBeforeDrop"] = false;
                   },
                   "the refill must wait for the collection"},
        BrokenCase{"TutorialRatioWithoutResults", "data/tutorial_spins.json",
                   [](Json& t) { t[0]["TutorialSpinRtp"] = 7; },
                   "data/tutorial_spins.json: TutorialSpinIndex[id] 1: ratio 7 with bonus flag 0 has 0 stored results"},
        // -1 (the tutorial finished) is the shipped start; any other start step needs its row.
        BrokenCase{"StartTutorialStepWithoutARow", "data/player.json",
                   [](Json& t) { t[0]["current_tutorial_id"] = 2; }, "tutorial step 2 has no tutorial row"},
        BrokenCase{"GatesOutOfOrder", "data/slot_gates.json", [](Json& t) { t[2]["GateUnlockLevel"] = 5; },
                   "data/slot_gates.json: GateIndex[id] 2: GateUnlockLevel 5 must be 1 for gate 0, then rise"},
        BrokenCase{"NoStandInForThePlaceholder", "data/symbols.json",
                   [](Json& t) {
                     // Every row has to be cleared, because one remaining candidate could still
                     // stand in for the placeholder.
                     for (auto& row : t) {
                       row["SymbolCollectionCandidate"] = false;
                     }
                   },
                   "data/symbols.json: no symbol may stand in for the bonus placeholder"},
        BrokenCase{"ItemMaxAboveTopLevel", "data/item_max.json", [](Json& t) { t[0]["ItemMax"] = 11; },
                   "catalogue item 1_11 is missing"},
        BrokenCase{"UnlockBlockOutsideGrid", "data/building_unlock.json",
                   [](Json& t) { t[1]["BuildingUnlockBlockId"] = 25; },
                   "data/building_unlock.json: BuildingUnlockType[id] 2: block 25 lies outside the 24-block grid"},
        BrokenCase{"PortionsPastThePrize", "data/minigame_portions.json",
                   [](Json& t) { t.back()["MiniGamePortion"] = 60; }, "negative last pick"},
        BrokenCase{"InexactOutcomeRatio", "data/spin_outcomes.json", [](Json& t) { t[1]["OutcomeRtp"] = 0.1; },
                   "OutcomeRtp 0.1 is not a ratio a 32-bit float holds exactly"},
        BrokenCase{"OutcomeRatioWithoutResults", "data/spin_outcomes.json",
                   [](Json& t) {
                     // Works on a copy of the row, so the outcome at index 1 stays valid and the
                     // new id 99 carries the fault.
                     auto row = t[1];
                     row["OutcomeId[id]"] = 99;
                     row["OutcomeRtp"] = 7;
                     t.push_back(row);
                   },
                   "ratio 7 with bonus flag 0 has 0 stored results; it needs at least 20"},
        BrokenCase{"InexactIndexRatio", "data/spin_results_index.json", [](Json& t) { t[2]["SpinResultsRtp"] = 0.1; },
                   "SpinResultsRtp 0.1 is not exact as a 32-bit float"},
        BrokenCase{"IndexRatioMismatch", "data/spin_results_index.json",
                   [](Json& t) { t[2]["SpinResultsCsvIds"] = "1," + t[2]["SpinResultsCsvIds"].get<std::string>(); },
                   "result 1 pays ratio 0, not 1"},
        BrokenCase{"DefaultSpinNotCalm", "data/slot_settings.json", [](Json& t) { t[0]["DefaultSpinId"] = 100; },
                   "must be calm boards without outcomes"},
        BrokenCase{"MissingText", "lang/en.json", [](Json& t) { t.erase("daily_login_day_en"); },
                   "lang/en.json: daily_login_day: the game needs this text and it is missing"},
        BrokenCase{"MatchOnAnEmptyCell", RESULTS,
                   [](Json& t) {
                     auto& result = t[PlainResult(t)];
                     // Only the first position of the match moves, to the lowest Z of the board;
                     // the rest of the match still names its old cells.
                     FirstMatchNames(result, FirstPositionOf(result, [](std::size_t, char key) { return key == 'Z'; }));
                   },
                   "which holds no symbol (Z)"},
        BrokenCase{"MatchOnAHiddenSymbol", RESULTS,
                   [](Json& t) {
                     auto& result = t[PlainResult(t)];
                     FirstMatchNames(result, FirstPositionOf(result, [](std::size_t p, char key) {
                                       // The visible 5 x 5 cells are positions 0 to 24, so 25 is
                                       // the first hidden one. Z is left out because an empty cell
                                       // would lead to the fault of the case above.
                                       return p >= 25 && key != 'Z';
                                     }));
                   },
                   "which is not visible"},
        BrokenCase{"MalformedResult", RESULTS, [](Json& t) { t[6]["O"] = "none"; },
                   "spins/spin_results.json: result 7: \"O\" (the outcomes) is missing or not an array"},
        BrokenCase{"MoreExplosionsThanBombs", RESULTS,
                   [](Json& t) { t[PlainResult(t)]["O"][0]["E"] = Json::array({"0"}); },
                   "more explosions than bombs formed"},
        BrokenCase{"FourCollections", RESULTS,
                   [](Json& t) {
                     // A bonus result gets a fourth placeholder on a visible cell that outcome 0 does not match.
                     for (auto& result : t) {
                       auto board = result["S"].get<std::string>();
                       // Needs a result with exactly three placeholders that already collects in
                       // outcome 0, so that one more makes the fourth. An empty outcome list is
                       // ruled out first, because the next test reads outcome 0.
                       if (result["O"].empty() || !result["O"][0].contains("C") ||
                           std::count(board.begin(), board.end(), 'V') != 3) {
                         continue;
                       }
                       auto& first = result["O"][0];
                       // The dump is the compact text of the array, such as ["0,1,2","20,21,22"],
                       // in which a quote or a comma stands on both sides of each number. Without
                       // matches the text is empty and no cell counts as matched.
                       const auto matched = first.contains("M") ? first["M"].dump() : std::string();
                       for (std::size_t p = 0; p < 25; ++p) {
                         const auto text = std::to_string(p);
                         // The three patterns cover a number at the start, in the middle and at
                         // the end of a match. Searching for the bare digits would go wrong: 5
                         // would also be found inside 15.
                         if (board[p] != 'V' && matched.find("\"" + text + ",") == std::string::npos &&
                             matched.find("," + text + ",") == std::string::npos &&
                             matched.find("," + text + "\"") == std::string::npos) {
                           board[p] = 'V';
                           // `board` is a copy of the string, so it has to be written back. The
                           // new V and its entry in "C" go in together; otherwise the numbers of
                           // placeholders and collections would no longer agree.
                           result["S"] = board;
                           first["C"] = first["C"].get<std::string>() + "," + text;
                           // One changed result is enough. If none fits, the copy stays as it was
                           // and the test fails because the expected fault is absent.
                           return;
                         }
                       }
                     }
                   },
                   "takes a fourth bonus symbol"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the built checker the way CI does and returns its exit code and standard output.
std::pair<int, std::string> RunChecker(const std::filesystem::path& contentDir) {
  // The quotes keep a path with spaces in one argument, and 2>&1 puts error messages into the
  // captured text as well.
  const auto command =
      std::string(ZORBEL_BINARY_DIR) + "/tools/zorbel-content check --content '" + contentDir.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  char buffer[512];
  // fgets returns at most 511 characters at a time, so longer lines arrive in pieces and are
  // joined here. If popen fails, the loop is skipped.
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    output += buffer;
  }
  // Comes after the output has been read to its end; pclose then waits for the command and returns
  // its wait status, not the plain exit code.
  const int status = pipe == nullptr ? -1 : ::pclose(pipe);
  // Gives -1 when the command did not end by itself, for example through a signal, or when the
  // pipe could not be opened. If the tool has not been built, the shell exits with 127, which
  // matches neither code the test expects.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(ContentCheck, CommandLineExitsNonZeroOnAFault) {
  const auto [validCode, validOutput] = RunChecker(Testing::ContentDir());
  EXPECT_EQ(validCode, 0) << validOutput;

  const ContentCopy copy;
  // Changes a single value in the copy, so the tool runs on content that differs from the valid
  // run above only in this reward group.
  copy.Edit("data/quests.json", [](Json& t) { t[0]["QuestRewardGroup"] = 5; });
  const auto [code, output] = RunChecker(copy.Dir());
  EXPECT_EQ(code, 1);
  EXPECT_NE(output.find("data/quests.json: QuestId[id] 1: reward group 5 does not exist"), std::string::npos) << output;
  EXPECT_NE(output.find("1 fault(s)"), std::string::npos) << output;
}

}  // namespace
}  // namespace Zorbel::Content
