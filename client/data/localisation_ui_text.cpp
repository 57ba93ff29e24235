/*
 * Ties one text element to the language table: Start reads the key and joins the change list,
 * UpdateText redraws on each notice, and OnDestroy leaves the list.
 */
#include "data/localisation_ui_text.h"

#include "data/data_log.h"
#include "data/placeholder_text.h"

namespace Zorbel::Localisation {

LocalisationUIText::LocalisationUIText(LanguageData* langDataObj, std::vector<Zorbel::Data::IDataField*> replaceFields)
    : _langDataObj(langDataObj), _replaceFields(std::move(replaceFields)) {}

void LocalisationUIText::Start() {
  _uiText = GetComponent<Zorbel::Platform::Text>();
  if (_uiText == nullptr) {
    Zorbel::Data::LogDataError("LocalisationUIText on " + name() + " has no text element.");
    return;
  }
  // Must be read before the first UpdateText, which overwrites the element's text with the
  // translated one.
  _key = _uiText->text();
  if (_langDataObj == nullptr) {
    Zorbel::Data::LogDataError("LocalisationUIText on " + name() + " has no language data for key " + _key + ".");
    return;
  }
  _langDataObj->RegisterOnChange(Zorbel::Data::OnNotify<>(this, &LocalisationUIText::UpdateText));
  _listening = true;
  UpdateText();
}

void LocalisationUIText::OnDestroy() {
  if (!_listening) return;
  // Names the same object and method that Start registered; _listening skips this when Start
  // returned early.
  _langDataObj->UnregisterOnChange(Zorbel::Data::OnNotify<>(this, &LocalisationUIText::UpdateText));
  _listening = false;
}

void LocalisationUIText::UpdateText() {
  if (_uiText == nullptr || _langDataObj == nullptr) return;
  std::vector<std::string> values;
  values.reserve(_replaceFields.size());
  // Each field adds exactly one value, which keeps later ones aligned: a null second field finds
  // one value stored and adds "{2}".
  for (const Zorbel::Data::IDataField* field : _replaceFields) {
    // A missing field leaves its placeholder visible rather than filling it with nothing.
    values.push_back(field != nullptr ? field->StringValue() : "{" + std::to_string(values.size() + 1) + "}");
  }
  _uiText->SetText(ReplacePlaceholders(_langDataObj->StringValue(_key), values));
}

}  // namespace Zorbel::Localisation
