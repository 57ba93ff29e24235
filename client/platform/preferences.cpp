/*
 * Holds typed settings in a map and stores them as JSON in the data folder. Construction loads the
 * file, setters change the map and mark it dirty, and Save writes it out. A key has one value of
 * one type, so setting it with another type replaces the old value. Read and write failures are
 * logged and the program goes on with the values in memory.
 */
#include "platform/preferences.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <exception>

#include "platform/data_folder.h"
#include "platform/engine_log.h"

namespace Zorbel::Platform {

// The file holds one object per value type: {"ints": {...}, "floats": {...}, "strings": {...}}.
Preferences::Preferences(const DataFolder& folder) : _folder(folder) { Load(); }

void Preferences::Load() {
  std::optional<std::string> text;
  try {
    text = _folder.ReadAllText(FileName);
  } catch (const std::exception& error) {
    Debug::LogError(std::string("Preferences could not be read: ") + error.what());
    return;
  }
  if (!text) return;
  try {
    const nlohmann::json document = nlohmann::json::parse(*text);
    // Filled apart from _values and moved in at the end, so a bad entry can't leave half the file
    // loaded. A missing section makes at() throw and counts as damage too.
    std::map<std::string, Value, std::less<>> values;
    for (const auto& [key, value] : document.at("ints").items()) values[key] = value.get<int>();
    for (const auto& [key, value] : document.at("floats").items()) values[key] = value.get<float>();
    for (const auto& [key, value] : document.at("strings").items()) values[key] = value.get<std::string>();
    _values = std::move(values);
  } catch (const std::exception& error) {
    const std::string kept = std::string(FileName) + ".damaged";
    Debug::LogError("The preferences file \"" + _folder.PathOf(FileName).string() + "\" is damaged and was ignored (" +
                    error.what() + "); it is kept as \"" + kept + "\" and the preferences start empty.");
    try {
      // Copied now because the next successful Save overwrites the original.
      _folder.WriteAllText(kept, *text);
    } catch (const std::exception& keepError) {
      Debug::LogError(std::string("The damaged preferences could not be kept: ") + keepError.what());
    }
  }
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  auto found = _values.find(key);
  if (found == _values.end()) return defaultValue;
  const int* value = std::get_if<int>(&found->second);
  // Types are not converted: a key set to the int 3 gives GetFloat its default.
  return value ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
  auto found = _values.find(key);
  if (found == _values.end()) return defaultValue;
  const float* value = std::get_if<float>(&found->second);
  return value ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  auto found = _values.find(key);
  if (found == _values.end()) return std::string(defaultValue);
  const std::string* value = std::get_if<std::string>(&found->second);
  return value ? *value : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) {
  _values.insert_or_assign(std::string(key), value);
  _dirty = true;
}

void Preferences::SetFloat(std::string_view key, float value) {
  // JSON has no NaN or infinity. The library would write null, and reading that back as a float
  // throws, which would make the next Load reject the whole file.
  if (!std::isfinite(value)) {
    Debug::LogWarning("Preference \"" + std::string(key) + "\" not set: " + std::to_string(value) +
                      " is not a finite number.");
    return;
  }
  _values.insert_or_assign(std::string(key), value);
  _dirty = true;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  _values.insert_or_assign(std::string(key), std::string(value));
  _dirty = true;
}

bool Preferences::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void Preferences::DeleteKey(std::string_view key) {
  auto found = _values.find(key);
  if (found == _values.end()) return;
  _values.erase(found);
  _dirty = true;
}

void Preferences::DeleteAll() {
  _values.clear();
  _dirty = true;
}

void Preferences::Save() {
  if (!_dirty) return;
  // All three sections are written even when empty, since Load requires them.
  nlohmann::json document = {
      {"ints", nlohmann::json::object()}, {"floats", nlohmann::json::object()}, {"strings", nlohmann::json::object()}};
  for (const auto& [key, value] : _values) {
    if (const int* i = std::get_if<int>(&value)) document["ints"][key] = *i;
    if (const float* f = std::get_if<float>(&value)) document["floats"][key] = *f;
    if (const std::string* s = std::get_if<std::string>(&value)) document["strings"][key] = *s;
  }
  try {
    // Invalid UTF-8 is replaced; by default dump would throw, and one bad string would block the
    // whole save.
    _folder.WriteAllText(FileName, document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    // Reached after a successful write, so a failed one is tried again by the next Save.
    _dirty = false;
  } catch (const std::exception& error) {
    Debug::LogError(std::string("Preferences were not saved: ") + error.what());
  }
}

}  // namespace Zorbel::Platform
