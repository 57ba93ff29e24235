#pragma once
// Fills numbered placeholders ("{1}", "{2}", ...) of a possibly localised text and shows it on a
// text field.
//
// Set-up (at start, or at the first call that needs it): a plain text's template is the field's
// own text. A localised text's field holds a language key (trimmed); the template is the key's
// translation, shown at once and read again whenever the language changes. Without language data
// the warning "<object name>: No language data" is logged; a key the language lacks logs
// "Localisation key not found : <key>" and shows as "[key]". A dynamic text has as many placeholders
// as the shown text has "{" characters; their values start from the text values of _replaceFields,
// in order, and the text is composed at once.
// UpdateDyString sets value `index` (from 0; past the placeholders it logs "UI Text doest not have
// enough dynamic placements: <template>"); UpdateText composes ({1} = value 0, ...) and shows it;
// ForceUpdate takes the template from the field (or its key's translation) again. TweenValue stores
// a placeholder's new number at once and shows it counting there through _uiTweener (nothing
// without one); the count's steps are shown only, and do nothing once the UIText is destroyed. With _debugText on,
// values are read from the fields and the text composed every frame. Warnings go through ZbLog.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/i_data_field.h"
#include "data/language_data.h"
#include "platform/component.h"
#include "platform/ui/text.h"
#include "presentation/ui_int_tween.h"

class UIText : public Zorbel::Platform::Component {
 public:
  // Also leaves the language data of a text set up while its object was never active (such a
  // component is freed without OnDestroy).
  ~UIText() override;

  Zorbel::Platform::Text* _uiText = nullptr;
  UIIntTween* _uiTweener = nullptr;
  bool _isLocalised = false;
  bool _isDynamic = false;
  // Must outlive the component (language assets live for the run).
  LanguageData* _langDataObj = nullptr;
  std::vector<Zorbel::Data::IDataField*> _replaceFields;
  bool _debugText = false;

  void UpdateDyString(int index, const std::string& value);
  void UpdateText();
  void ForceUpdate();
  void TweenValue(int index, int32_t value);
  void ClearText();

  // The template with its placeholders, and the placeholder values (after set-up).
  const std::string& OriginalString() const { return _originalString; }
  const std::vector<std::string>& DynamicStrings() const { return _dynamicStrings; }

 protected:
  void Start() override { SetUp(); }
  void Update() override;
  void OnDestroy() override { StopListening(); }

 private:
  void SetUp();
  void ReadTemplate();
  void ReadFieldValues();
  void OnLanguageChanged();
  void StopListening();
  void Show(const std::string& text);
  // Shows the text with `step` in placeholder `slot`, keeping the stored value.
  void ShowStep(std::size_t slot, int32_t step);

  std::vector<std::string> _dynamicStrings;
  std::string _originalString;
  std::string _stringKey;
  bool _isSetUp = false;
  bool _listening = false;
};
