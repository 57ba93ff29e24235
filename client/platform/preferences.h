#pragma once
// The preferences store: ints, floats and strings under string keys, kept in memory and written to
// "preferences.json" in the data folder by Save (and by the engine when the application is paused,
// quits or the engine shuts down). A key holds one
// value: setting it with another type replaces it, and reading it as another type answers the
// default. A damaged file is reported in the engine's error log, kept aside as
// "preferences.json.damaged", and the store starts empty.
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace Zorbel::Platform {

class DataFolder;

class Preferences {
 public:
  static constexpr const char* FileName = "preferences.json";

  // Loads the store from `folder` (which must outlive it).
  explicit Preferences(const DataFolder& folder);

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  void SetInt(std::string_view key, int value);
  // Not-a-number and infinite values are refused with a warning (the file could not hold them).
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the store if anything changed since the last save. A failed write is logged as an
  // error and the changes stay in memory for the next Save.
  void Save();
  bool hasUnsavedChanges() const { return _dirty; }

 private:
  using Value = std::variant<int, float, std::string>;
  void Load();

  const DataFolder& _folder;
  std::map<std::string, Value, std::less<>> _values;
  bool _dirty = false;
};

}  // namespace Zorbel::Platform
