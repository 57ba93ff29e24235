/*
 * Loads stored spin results and serves them as a board followed by its outcomes. Enable must run
 * first, since it parses the two lists that the other calls read. GetNewSetWith or SetDefaultSpin
 * then chooses an entry, and GetNewSet publishes its board and sets up outcome 0. Each NextOutcome
 * moves one outcome on until HasOutcomes turns false. CurrentIndex, CurrentPlay and _currentList
 * together mark the place in the stored data.
 */
#include "slot/spin_results.h"

#include <algorithm>
#include <sstream>

#include "foundation/zb_exception.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "slot/slot_tutorial_hooks.h"

namespace {

// Parsing runs with exceptions off, so malformed text gives a discarded value, which is no array
// and ends in the same exception as a wrong type. The ordered JSON type keeps object keys in
// document order, which BombsString relies on.
nlohmann::ordered_json ParseResults(const std::string& text, const char* what) {
  nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!parsed.is_array()) throw Zorbel::Base::ZbException(std::string(what) + " is not a JSON array");
  return parsed;
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> pieces;
  std::stringstream stream(text);
  for (std::string piece; std::getline(stream, piece, ',');) pieces.push_back(piece);
  return pieces;
}

// Copies the strings of `array` into `strings`, reusing its storage.
void CopyStrings(const nlohmann::ordered_json& array, std::vector<std::string>& strings) {
  // Resizing also shrinks, so no strings of a longer earlier outcome remain at the end.
  strings.resize(array.size());
  for (std::size_t i = 0; i < array.size(); ++i) strings[i] = array[i].get_ref<const std::string&>();
}

}  // namespace

void SpinResults::Enable() {
  BoardSymbols.ClearValue();
  _spinResults = ParseResults(JsonResults, "the stored spin results");
  _tutorialSpinResults = ParseResults(TutorialJsonResults, "the stored tutorial spin results");
  if (_spinResults.empty() || !_spinResults[0].is_object()) {
    throw Zorbel::Base::ZbException("the first stored spin result is not an object");
  }
  CurrentIndex = 0;
  _currentList = &_spinResults;
  // The first board is shown as stored: AdaptBonus is not applied, no outcomes are set and
  // IsNewSet is left alone.
  const std::string board = _spinResults[0].at("S").get<std::string>() + _symbolsPadding;
  BoardSymbols.SetValue(std::vector<char>(board.begin(), board.end()));
}

bool SpinResults::InTutorialSpin() const {
  const SlotTutorialHooks& tutorial = SlotTutorialHooks::Current();
  if (!tutorial.Running() || TutorialSpinStartIndex == nullptr) return false;
  const int step = tutorial.Step();
  const int start = TutorialSpinStartIndex->Value();
  // The range is half open. With a start of 5 and 3 results, steps 5, 6 and 7 are tutorial spins
  // and step 8 is not.
  return step >= start && step < start + TutorialResultCount();
}

// The bonus and mini values are stored before the search, so they change even when the answer is
// false, and a following SetDefaultSpin uses the new BonusType.
bool SpinResults::GetNewSetWith(float spinRtp, int bonusType, int miniRate, int miniRtp) {
  BonusType = bonusType;
  MiniRatePercent = miniRate;
  MiniRtp = miniRtp;
  if (InTutorialSpin()) {
    // Steps map to 1-based results: with a start of 5, step 6 loads result 2. The payout ratio
    // plays no part here.
    GetNewSet(_tutorialSpinResults, SlotTutorialHooks::Current().Step() - TutorialSpinStartIndex->Value() + 1);
    return true;
  }
  // The index table knows only bonus or no bonus, so types 1, 2 and 3 all look for flag 1.
  // AdaptBonus tells them apart later.
  const int wantedFlag = bonusType > 0 ? 1 : 0;
  for (int row = 0; row < SpinResultsOrg->NoOfRows(); ++row) {
    SpinResultsOrg->SetRow(row);
    // The stored ratio and the backend's are compared as 32-bit floats, exactly.
    if (SpinResultsRtp->Value() != spinRtp || SpinResultsBonusType->Value() != wantedFlag) continue;
    const std::vector<std::string> ids = Split(SpinResultsCsvIds->Value());
    if (ids.empty()) throw Zorbel::Base::ZbException("spin results row " + std::to_string(row) + " lists no ids");
    // The first matching row decides, and one of its ids is drawn at random. The ids are 1-based,
    // as GetNewSet expects.
    GetNewSet(_spinResults, std::stoi(ids[static_cast<std::size_t>(RandomIndex(static_cast<int>(ids.size())))]));
    return true;
  }
  return false;
}

void SpinResults::SetDefaultSpin() { GetNewSet(_spinResults, DefaultSpinId); }

// The result is used directly as an index, so count must be above zero. Without an own generator,
// a current engine must exist.
int SpinResults::RandomIndex(int count) const {
  Zorbel::Platform::Random& random = Random ? *Random : Zorbel::Platform::Engine::Current()->random();
  return random.Range(0, count);
}

std::string SpinResults::AdaptBonus(std::string board) {
  char replacement = 'V';
  switch (BonusType) {
    case 1:
      break;
    case 2:
      replacement = 'W';
      break;
    case 3:
      replacement = 'X';
      break;
    // Any other type, such as 0 or -1, is a spin without bonus. A random collection symbol fills
    // the placeholder, FakeBonusType records which kind is shown, and BonusType becomes -1.
    default: {
      if (CollectionSymbols.empty()) throw Zorbel::Base::ZbException("no collection symbols for the placeholder");
      replacement =
          CollectionSymbols[static_cast<std::size_t>(RandomIndex(static_cast<int>(CollectionSymbols.size())))].Key;
      FakeBonusType = replacement == 'X' ? 3 : replacement == 'W' ? 2 : replacement == 'V' ? 1 : 0;
      BonusType = -1;
    }
  }
  // Every placeholder on the board gets the same symbol. Type 1 replaces V by itself and so
  // changes nothing.
  std::replace(board.begin(), board.end(), 'V', replacement);
  return board;
}

void SpinResults::GetNewSet(const nlohmann::ordered_json& list, int index) {
  // Both checks come before any state changes, so a refused id leaves the current board and its
  // place in the outcomes intact.
  if (index < 1 || index > static_cast<int>(list.size())) {
    throw Zorbel::Base::ZbException("stored spin result " + std::to_string(index) + " does not exist");
  }
  const nlohmann::ordered_json& result = list[static_cast<std::size_t>(index - 1)];
  if (!result.is_object())
    throw Zorbel::Base::ZbException("stored spin result " + std::to_string(index) + " is not an object");
  CurrentIndex = index - 1;
  // Only the address is kept, so the list must outlive the board: NextOutcome reads from it again.
  _currentList = &list;
  // The padding is added after the replacement, so its symbols are not adapted.
  const std::string board = AdaptBonus(result.at("S").get<std::string>()) + _symbolsPadding;
  BoardSymbols.ClearValue();
  BoardSymbols.SetValue(std::vector<char>(board.begin(), board.end()));
  CurrentPlay = 0;
  SetOutcomes(result);
  IsNewSet = true;
}

// Reads the outcome at CurrentPlay. M, B, E and C are each optional; where one is absent its flag
// is false and its strings keep their old content, so check the flag before reading them.
void SpinResults::SetOutcomes(const nlohmann::ordered_json& result) {
  const nlohmann::ordered_json& outcomes = result.at("O");
  if (CurrentPlay >= static_cast<int>(outcomes.size())) {
    HasOutcomes = false;
    return;
  }
  HasOutcomes = true;
  const nlohmann::ordered_json& outcome = outcomes[static_cast<std::size_t>(CurrentPlay)];
  HasMatches = outcome.contains("M");
  if (HasMatches) CopyStrings(outcome["M"], MatchString);
  HasBombs = outcome.contains("B");
  if (HasBombs) {
    const auto& bombs = outcome["B"];
    BombsString.resize(bombs.size());
    std::size_t i = 0;
    for (auto bomb = bombs.begin(); bomb != bombs.end(); ++bomb, ++i) {
      BombsString[i].first = bomb.key();
      // Only the first character of the value is kept: an entry "7": "A" becomes the pair "7" and
      // A. An empty value throws.
      BombsString[i].second = bomb.value().get_ref<const std::string&>().at(0);
    }
  }
  HasExplosions = outcome.contains("E");
  if (HasExplosions) CopyStrings(outcome["E"], ExplosionString);
  HasCollects = outcome.contains("C");
  if (HasCollects) CollectString = outcome["C"].get_ref<const std::string&>();
}

void SpinResults::NextOutcome() {
  // Past the last outcome SetOutcomes resets only HasOutcomes, so the other flags are cleared here
  // first.
  HasCollects = HasOutcomes = HasMatches = HasBombs = HasExplosions = false;
  ++CurrentPlay;
  SetOutcomes((*_currentList)[static_cast<std::size_t>(CurrentIndex)]);
}
