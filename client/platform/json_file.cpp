/*
 * Loads JSON files and reports a failed open, invalid JSON or a wrong top-level type as a
 * runtime_error that starts with the path.
 */
#include "platform/json_file.h"

#include <fstream>
#include <stdexcept>

namespace Zorbel::Platform {

nlohmann::json ReadJsonFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path.string() + ": cannot open the file");
  try {
    return nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    // The parser's message tells the place in the text but not which file.
    throw std::runtime_error(path.string() + ": not valid JSON: " + e.what());
  }
}

nlohmann::json ReadJsonArrayFile(const std::filesystem::path& path) {
  nlohmann::json json = ReadJsonFile(path);
  if (!json.is_array()) throw std::runtime_error(path.string() + ": must be a JSON array");
  return json;
}

}  // namespace Zorbel::Platform
