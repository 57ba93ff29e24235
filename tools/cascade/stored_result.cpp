/*
 * Turns stored spin results from JSON into StoredResult and back. Reading works from the outside
 * in: ParseStoredResult checks the element and each outcome, leaves the position texts to
 * ParsePositions and ParsePositionLists, and stops with a ContentError at the first thing out of
 * form. Writing runs through ToJson, and WriteTableRows lays the rows out as text. The functions
 * share no state, and the reader does not compare positions with the length of the board.
 */
#include "cascade/stored_result.h"

#include <fmt/format.h>

namespace Zorbel::Content {

namespace {

std::vector<int> ParsePositions(const Json& value, std::string_view what) {
  if (!value.is_string()) {
    throw ContentError(fmt::format("{} is not a text of positions", what));
  }
  const auto text = value.get<std::string>();
  const auto numbers = ParseIntList(text);
  if (!numbers) {
    throw ContentError(fmt::format("{} \"{}\" is not a comma-separated list of positions", what, text));
  }
  std::vector<int> positions;
  for (auto number : *numbers) {
    // The range is tested before the cast to int below, so the cast cannot change a value: 1000000
    // passes, 1000001 throws.
    if (number < 0 || number > 1'000'000) {
      throw ContentError(fmt::format("{} \"{}\" holds the position {}, which no board has", what, text, number));
    }
    positions.push_back(static_cast<int>(number));
  }
  return positions;
}

std::vector<std::vector<int>> ParsePositionLists(const Json& value, std::string_view key, std::size_t outcome) {
  if (!value.is_array()) {
    throw ContentError(fmt::format("outcome {}: \"{}\" is not an array", outcome, key));
  }
  std::vector<std::vector<int>> lists;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // The entry's index goes into the label, so a bad text is reported as, for example, outcome 2:
    // "M" entry 0.
    lists.push_back(ParsePositions(value[i], fmt::format("outcome {}: \"{}\" entry {}", outcome, key, i)));
  }
  return lists;
}

}  // namespace

// Both "S" and "O" must be there, but "O" may be an empty array: that is a board without outcomes.
StoredResult ParseStoredResult(const Json& element) {
  if (!element.is_object()) {
    throw ContentError("the result is not an object");
  }
  const auto board = element.find("S");
  if (board == element.end() || !board->is_string()) {
    throw ContentError("\"S\" (the board string) is missing or not text");
  }
  const auto outcomes = element.find("O");
  if (outcomes == element.end() || !outcomes->is_array()) {
    throw ContentError("\"O\" (the outcomes) is missing or not an array");
  }
  StoredResult result{board->get<std::string>(), {}};
  for (std::size_t k = 0; k < outcomes->size(); ++k) {
    const auto& source = (*outcomes)[k];
    if (!source.is_object()) {
      throw ContentError(fmt::format("outcome {} is not an object", k));
    }
    Outcome outcome;
    // The keys may come in any order, and a key that is absent leaves its list empty, which
    // matches what ToJson leaves out.
    for (const auto& [key, value] : source.items()) {
      if (key == "M") {
        outcome.matches = ParsePositionLists(value, key, k);
      } else if (key == "E") {
        outcome.explosions = ParsePositionLists(value, key, k);
      } else if (key == "C") {
        outcome.collection = ParsePositions(value, fmt::format("outcome {}: \"C\"", k));
      } else if (key == "B") {
        if (!value.is_object()) {
          throw ContentError(fmt::format("outcome {}: \"B\" is not an object", k));
        }
        for (const auto& [position, bomb] : value.items()) {
          // The position is a member name here, so it is wrapped in a Json text to pass through
          // the same parser and range test as the others. A name such as "3,4" gives two positions
          // and is refused below.
          const auto parsed = ParsePositions(Json(position), fmt::format("outcome {}: bomb", k));
          if (parsed.size() != 1 || !bomb.is_string() || bomb.get<std::string>().empty()) {
            throw ContentError(fmt::format("outcome {}: bomb \"{}\" needs one position and a key", k, position));
          }
          outcome.bombs.emplace_back(parsed.front(), bomb.get<std::string>().front());
        }
      } else {
        throw ContentError(fmt::format("outcome {}: unknown key \"{}\"", k, key));
      }
    }
    result.outcomes.push_back(std::move(outcome));
  }
  return result;
}

std::string PositionList(const std::vector<int>& positions) { return fmt::format("{}", fmt::join(positions, ",")); }

// Empty lists are left out rather than written as empty arrays, so an outcome with matches alone
// becomes an object with just "M", and one with nothing becomes {}.
Json ToJson(const StoredResult& result) {
  Json outcomes = Json::array();
  for (const auto& outcome : result.outcomes) {
    Json object = Json::object();
    if (!outcome.matches.empty()) {
      Json matches = Json::array();
      for (const auto& match : outcome.matches) {
        matches.push_back(PositionList(match));
      }
      object["M"] = std::move(matches);
    }
    if (!outcome.bombs.empty()) {
      Json bombs = Json::object();
      for (const auto& [position, key] : outcome.bombs) {
        // Member names are unique, so of two bombs at one position the later key would replace the
        // earlier.
        bombs[std::to_string(position)] = std::string(1, key);
      }
      object["B"] = std::move(bombs);
    }
    if (!outcome.explosions.empty()) {
      Json explosions = Json::array();
      for (const auto& explosion : outcome.explosions) {
        explosions.push_back(PositionList(explosion));
      }
      object["E"] = std::move(explosions);
    }
    if (!outcome.collection.empty()) {
      object["C"] = PositionList(outcome.collection);
    }
    outcomes.push_back(std::move(object));
  }
  Json element = Json::object();
  element["S"] = result.board;
  element["O"] = std::move(outcomes);
  return element;
}

std::string WriteStoredResults(const std::vector<StoredResult>& results) {
  Json rows = Json::array();
  for (const auto& result : results) {
    rows.push_back(ToJson(result));
  }
  return WriteTableRows(rows);
}

// dump() without an indent keeps a row on one line. The comma follows each row but the last, and
// no rows at all give "[", a line break and "]", still a valid array.
std::string WriteTableRows(const Json& rows) {
  std::string text = "[\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    text += "  " + rows[i].dump();
    text += i + 1 < rows.size() ? ",\n" : "\n";
  }
  text += "]\n";
  return text;
}

}  // namespace Zorbel::Content
