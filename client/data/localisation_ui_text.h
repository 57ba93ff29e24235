#pragma once
// Shows a keyed text of the language table on the text element of its scene object. The text authored
// on the element is the key; numbered placeholders ({1}, {2}, ...) are filled from data fields, the
// first field for {1}. The text is refreshed whenever the language changes; a later change of a field's
// value does not refresh it by itself.
#include <string>
#include <vector>

#include "data/i_data_field.h"
#include "data/language_data.h"
#include "platform/component.h"
#include "platform/ui/text.h"

namespace Zorbel::Localisation {

class LocalisationUIText : public Zorbel::Platform::Component {
 public:
  // `langDataObj` must outlive the component (language assets live for the whole run).
  explicit LocalisationUIText(LanguageData* langDataObj, std::vector<Zorbel::Data::IDataField*> replaceFields = {});

  // The text key, taken from the element when the component starts.
  const std::string& Key() const { return _key; }

  // Looks up the key, fills the placeholders from the fields' current values and shows the result.
  void UpdateText();

 protected:
  void Start() override;
  // Leaves the language's change list, so a language change never reaches a destroyed component.
  void OnDestroy() override;

 private:
  LanguageData* _langDataObj;
  std::vector<Zorbel::Data::IDataField*> _replaceFields;
  Zorbel::Platform::Text* _uiText = nullptr;
  std::string _key;
  bool _listening = false;
};

}  // namespace Zorbel::Localisation
