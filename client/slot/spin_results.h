#pragma once
// The board generator. The backend decides what a spin pays; the client shows a stored result (a
// starting board with its scripted cascade) that pays exactly that. SpinResults picks one of the
// stored results the index table lists for the backend's payout ratio and bonus flag, puts the bonus
// symbol the bonus type asks for in place of the placeholder `V`, publishes the board (with the
// padding appended) through BoardSymbols and then serves its outcomes one at a time.
//
// Board strings hold one symbol key per cell, row by row from the bottom: position i lies in column
// i mod the board width. `0`-`9` normal symbols, `A` `B` `C` bombs, `V` `W` `X` the mini-game,
// free-spin and quest-point collection symbols, `Z` no symbol.
//
// The outcome list chosen when a board is loaded (normal or tutorial) serves that board to its end,
// whatever the tutorial does meanwhile.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/data_field.h"
#include "data/data_table.h"
#include "foundation/observable_object.h"
#include "slot/slot_types.h"

namespace Zorbel::Platform {
class Random;
}

class SpinResults {
 public:
  // Content.
  std::string JsonResults;
  std::string TutorialJsonResults;
  int DefaultSpinId = 4;
  Zorbel::Data::DataTable* SpinResultsOrg = nullptr;
  Zorbel::Data::DataFieldFloat* SpinResultsRtp = nullptr;
  Zorbel::Data::DataFieldInt* SpinResultsBonusType = nullptr;
  Zorbel::Data::DataFieldString* SpinResultsCsvIds = nullptr;
  // Candidates for the placeholder on a spin without bonus.
  std::vector<SymbolData> CollectionSymbols;
  // The tutorial's first scripted spin step; the tutorial results serve the steps from it on.
  Zorbel::Data::DataFieldInt* TutorialSpinStartIndex = nullptr;
  std::string _symbolsPadding = "26415";
  // Uniform random numbers of the picks (the engine's unless set).
  Zorbel::Platform::Random* Random = nullptr;

  // Written only by the generator (IsNewSet also by the controller).
  int CurrentIndex = 0;
  int CurrentPlay = 0;
  Zorbel::Data::ObservableObject<std::vector<char>> BoardSymbols;
  bool IsNewSet = false;
  bool HasOutcomes = false;
  bool HasMatches = false;
  bool HasBombs = false;
  bool HasExplosions = false;
  bool HasCollects = false;
  std::vector<std::string> MatchString;
  std::vector<std::pair<std::string, char>> BombsString;  // position text -> bomb key, in document order
  std::vector<std::string> ExplosionString;
  std::string CollectString;
  int BonusType = -1;
  int MiniRatePercent = 0;
  int MiniRtp = 0;
  int FakeBonusType = 0;

  // Parses both result files and publishes the first stored board. Throws when a file is not a JSON
  // array or the first result is not an object.
  void Enable();

  // Loads a result for the backend's answer. Answers false, publishing nothing, when the index table
  // has no row for the ratio and bonus flag.
  bool GetNewSetWith(float spinRtp, int bonusType, int miniRate, int miniRtp);
  // The fixed default board, with the current BonusType.
  void SetDefaultSpin();
  // Loads stored result `index` (1-based) of `list`. Throws for an id outside the list.
  void GetNewSet(const nlohmann::ordered_json& list, int index);
  void NextOutcome();

  int TutorialResultCount() const { return static_cast<int>(_tutorialSpinResults.size()); }
  const nlohmann::ordered_json& StoredResults() const { return _spinResults; }

 private:
  bool InTutorialSpin() const;
  void SetOutcomes(const nlohmann::ordered_json& result);
  std::string AdaptBonus(std::string board);
  int RandomIndex(int count) const;

  nlohmann::ordered_json _spinResults;
  nlohmann::ordered_json _tutorialSpinResults;
  // The list the current board came from.
  const nlohmann::ordered_json* _currentList = nullptr;
};
