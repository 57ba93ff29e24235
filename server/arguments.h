#pragma once
// Checked access to the JSON argument object of a server function. Every read names the function and
// the argument in its error, so a caller learns exactly what was wrong (error code INVALID_REQUEST).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Zorbel::Server {

class Arguments {
 public:
  // `args` must be a JSON object or null (no arguments); anything else is refused.
  Arguments(const nlohmann::json& args, std::string function);

  // An integral JSON number in [min, max] (a float with a whole value is accepted).
  int64_t Int(const std::string& name, int64_t min, int64_t max) const;
  std::optional<int64_t> OptionalInt(const std::string& name, int64_t min, int64_t max) const;
  bool Bool(const std::string& name) const;
  // A JSON string of at most maxLength bytes.
  std::string String(const std::string& name, std::size_t maxLength) const;
  // A JSON array of at most maxCount strings, each at most maxLength bytes.
  std::vector<std::string> StringArray(const std::string& name, std::size_t maxCount, std::size_t maxLength) const;
  // A JSON array of at most maxCount elements (checked by the caller).
  const nlohmann::json& Array(const std::string& name, std::size_t maxCount) const;

  [[noreturn]] void Fail(const std::string& name, const std::string& what) const;

 private:
  const nlohmann::json& Required(const std::string& name) const;

  const nlohmann::json& _args;
  std::string _function;
};

// Reads an integral JSON number; nullopt for anything else (strings, fractions, booleans, out of range).
std::optional<int64_t> JsonToInt(const nlohmann::json& value);

}  // namespace Zorbel::Server
