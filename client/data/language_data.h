#pragma once
// The language table: maps text keys to the texts of the current language. The table is one JSON object
// whose member names are a text key, "_", and a language key ("title_en"); the values are the texts.
//
// A text key that the table lacks for the current language shows as the key in square brackets
// ("[title]"), so a missing text is visible on screen without hiding the rest of the layout.
// TryStringValue lets callers that report missing keys themselves tell the two cases apart.
#include <string>

#include <nlohmann/json.hpp>

#include "data/data_object.h"
#include "foundation/on_notify.h"

class LanguageData : public Zorbel::Data::DataObject {
 public:
  // The language every table starts with.
  static constexpr const char* DEFAULT_LANGUAGE_KEY = "en";

  const std::string& LanguageKey() const { return _key; }
  // Stores the key, then calls the change callbacks.
  void SetLanguageKey(std::string key);

  // Parses JsonAsset (when present) as a JSON object into the language table, then calls the change
  // callbacks. Fails with a ZbException when the text is not a JSON object, leaving the table as it was.
  void Init() override;

  using DataObject::SetSelector;
  // Stores the language key and calls the change callbacks.
  LanguageData& SetSelector(const std::string& langKey);

  // The text of `uiStringKey` in the current language, or "[" + uiStringKey + "]" when there is none.
  std::string StringValue(const std::string& uiStringKey) const;
  // Whether the current language has a text for `uiStringKey`; when it has, stores it in `text`.
  bool TryStringValue(const std::string& uiStringKey, std::string& text) const;

  using DataObject::RegisterOnChange;
  using DataObject::UnregisterOnChange;
  // Joins a callback to the language changes (a new key or a reloaded table).
  void RegisterOnChange(const Zorbel::Data::OnNotify<>& onChange);
  // Removes a callback joined with RegisterOnChange; text components leave when they are destroyed.
  void UnregisterOnChange(const Zorbel::Data::OnNotify<>& onChange);

 private:
  std::string _key = DEFAULT_LANGUAGE_KEY;
  nlohmann::json _allLang = nlohmann::json::object();
  Zorbel::Data::NotifyList<> _onKeyChange;
};
