/*
 * Turns the members of a request's JSON object into bounded C++ values, or throws a BackendError
 * with INVALID_REQUEST. The typed readers fetch their value through Required, check its type and
 * then its limits, and report a breach through Fail, which puts the function's name in front. The
 * JSON is held by reference, so it must outlive the Arguments object and the references that Array
 * hands out.
 */
#include "server/arguments.h"

#include <cmath>

#include <fmt/format.h>

#include "server/error.h"

namespace Zorbel::Server {

std::optional<int64_t> JsonToInt(const nlohmann::json& value) {
  // The library's is_number_integer is true for unsigned values too, so they are kept out here;
  // read as int64_t, one above INT64_MAX would turn negative.
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<int64_t>();
  if (value.is_number_unsigned()) {
    const auto u = value.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // The bounds stay inside the range of int64_t, about 9.223e18, beyond which the cast below is
    // undefined. 3.0 gives 3, while 3.5, 1e19 and infinity give nullopt.
    if (!std::isfinite(d) || d != std::floor(d) || d < -9.2e18 || d > 9.2e18) return std::nullopt;
    return static_cast<int64_t>(d);
  }
  return std::nullopt;
}

Arguments::Arguments(const nlohmann::json& args, std::string function) : _args(args), _function(std::move(function)) {
  if (!_args.is_null() && !_args.is_object()) {
    throw BackendError(ErrorCode::INVALID_REQUEST, fmt::format("{}: the arguments must be a JSON object", _function));
  }
}

void Arguments::Fail(const std::string& name, const std::string& what) const {
  throw BackendError(ErrorCode::INVALID_REQUEST, fmt::format("{}: argument {} {}", _function, name, what));
}

const nlohmann::json& Arguments::Required(const std::string& name) const {
  // Null arguments end here too, reported as a missing argument.
  if (!_args.is_object() || !_args.contains(name)) Fail(name, "is missing");
  return _args.at(name);
}

int64_t Arguments::Int(const std::string& name, int64_t min, int64_t max) const {
  const auto value = JsonToInt(Required(name));
  if (!value) Fail(name, "must be an integer");
  if (*value < min || *value > max) Fail(name, fmt::format("must be between {} and {}", min, max));
  return *value;
}

std::optional<int64_t> Arguments::OptionalInt(const std::string& name, int64_t min, int64_t max) const {
  // Only an absent member counts as not given; one that is present but null goes on to Int and is
  // refused.
  if (!_args.is_object() || !_args.contains(name)) return std::nullopt;
  return Int(name, min, max);
}

bool Arguments::Bool(const std::string& name) const {
  const auto& value = Required(name);
  if (!value.is_boolean()) Fail(name, "must be true or false");
  return value.get<bool>();
}

std::string Arguments::String(const std::string& name, std::size_t maxLength) const {
  const auto& value = Required(name);
  if (!value.is_string()) Fail(name, "must be a string");
  const auto& text = value.get_ref<const std::string&>();
  // size() counts bytes, so a two-byte UTF-8 letter uses up two of the limit.
  if (text.size() > maxLength) Fail(name, fmt::format("must be at most {} characters", maxLength));
  return text;
}

std::vector<std::string> Arguments::StringArray(const std::string& name, std::size_t maxCount,
                                                std::size_t maxLength) const {
  // Array checks the count first, which bounds the reserve below by maxCount.
  const auto& array = Array(name, maxCount);
  std::vector<std::string> out;
  out.reserve(array.size());
  for (const auto& element : array) {
    if (!element.is_string()) Fail(name, "must hold only strings");
    const auto& text = element.get_ref<const std::string&>();
    if (text.size() > maxLength) Fail(name, fmt::format("must hold strings of at most {} characters", maxLength));
    out.push_back(text);
  }
  return out;
}

const nlohmann::json& Arguments::Array(const std::string& name, std::size_t maxCount) const {
  const auto& value = Required(name);
  if (!value.is_array()) Fail(name, "must be an array");
  if (value.size() > maxCount) Fail(name, fmt::format("must have at most {} elements", maxCount));
  return value;
}

}  // namespace Zorbel::Server
