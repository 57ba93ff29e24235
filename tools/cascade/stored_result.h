#pragma once
// A stored spin result: the board string and its scripted outcomes, in the client's file format
// ({"S": board, "O": [{"M": [...], "B": {...}, "E": [...], "C": "..."}]}).

#include <string>
#include <utility>
#include <vector>

#include "cascade/content_table.h"

namespace Zorbel::Content {

struct Outcome {
  std::vector<std::vector<int>> matches;     // "M": positions of each match, in play order
  std::vector<std::pair<int, char>> bombs;   // "B": position and bomb key, in document order
  std::vector<std::vector<int>> explosions;  // "E": positions each explosion covers, in play order
  std::vector<int> collection;               // "C": bonus symbols collected, in order
};

struct StoredResult {
  std::string board;  // "S", without the padding
  std::vector<Outcome> outcomes;
};

// Reads one element of a stored results file; fails with the reason when it is not in the format.
StoredResult ParseStoredResult(const Json& element);
Json ToJson(const StoredResult& result);

// "3,8,13"
std::string PositionList(const std::vector<int>& positions);

// A results file: a JSON array with one result per line, so that changes read well in a diff.
std::string WriteStoredResults(const std::vector<StoredResult>& results);
// A table file: a JSON array with one row per line.
std::string WriteTableRows(const Json& rows);

}  // namespace Zorbel::Content
