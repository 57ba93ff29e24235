/*
 * Keeps the parsed language table and the current language key, and joins the two at each look-up.
 * Nothing is cached per language, so changing the key only stores it and calls the listeners,
 * which then ask for their texts again.
 */
#include "data/language_data.h"

#include "data/json_cell.h"
#include "foundation/zb_exception.h"

using Zorbel::Base::ZbException;

void LanguageData::SetLanguageKey(std::string key) {
  _key = std::move(key);
  _onKeyChange.Invoke();
}

void LanguageData::Init() {
  if (!JsonAsset) return;
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(*JsonAsset);
  } catch (const nlohmann::json::parse_error& error) {
    throw ZbException(std::string("language table is not valid JSON: ") + error.what());
  }
  if (!parsed.is_object()) throw ZbException("language table is not a JSON object");
  // Replaced only after both checks, and before the callbacks, so listeners already read the new
  // table.
  _allLang = std::move(parsed);
  _onKeyChange.Invoke();
}

LanguageData& LanguageData::SetSelector(const std::string& langKey) {
  SetLanguageKey(langKey);
  return *this;
}

bool LanguageData::TryStringValue(const std::string& uiStringKey, std::string& text) const {
  // Key "title" with language "en" looks up the member "title_en".
  auto member = _allLang.find(uiStringKey + "_" + _key);
  if (member == _allLang.end()) return false;
  if (member->is_string()) {
    text = member->get<std::string>();
  } else {
    // A value that is not a string, such as a number, becomes text by the same cell rules as table
    // data.
    text = *Zorbel::Data::JsonCell<std::string>::From(Zorbel::Data::Json(*member));
  }
  return true;
}

std::string LanguageData::StringValue(const std::string& uiStringKey) const {
  std::string text;
  if (TryStringValue(uiStringKey, text)) return text;
  return "[" + uiStringKey + "]";
}

void LanguageData::RegisterOnChange(const Zorbel::Data::OnNotify<>& onChange) { _onKeyChange.Join(onChange); }

void LanguageData::UnregisterOnChange(const Zorbel::Data::OnNotify<>& onChange) { _onKeyChange.Remove(onChange); }
