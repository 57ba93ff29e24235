/*
 * Keeps a template and a list of placeholder values apart, and writes the composed result to the
 * field. Because they are separate, a language change or a reread can replace the template while
 * the values stay. SetUp does its work once, whichever caller reaches it first, and must have
 * sized the value list before an index is checked against it.
 */
#include "presentation/ui_text.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "data/placeholder_text.h"
#include "foundation/zb_log.h"
#include "platform/weak_ref.h"

using Zorbel::Base::ZbLog;

namespace {

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The whole text has to be an int32 number: "250" gives 250, while "1,200", "12 " and an empty
// text give 0, as does a number out of range.
int32_t NumberOr0(const std::string& text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

void UIText::SetUp() {
  if (_isSetUp) return;
  // Set before the work below, because UpdateText calls SetUp again and would otherwise recurse
  // without end.
  _isSetUp = true;
  if (_isLocalised && _langDataObj != nullptr && !_listening) {
    _langDataObj->RegisterOnChange(Zorbel::Data::OnNotify<>(this, &UIText::OnLanguageChanged));
    _listening = true;
  }
  ReadTemplate();
  if (_isDynamic) {
    // Counts opening braces, not distinct numbers: "{1} of {2}" makes two slots, and so does "{1}
    // {1}".
    _dynamicStrings.assign(static_cast<std::size_t>(std::count(_originalString.begin(), _originalString.end(), '{')),
                           std::string());
    ReadFieldValues();
    UpdateText();
  }
}

void UIText::ReadTemplate() {
  const std::string fieldText = _uiText != nullptr ? _uiText->text() : std::string();
  if (!_isLocalised) {
    _originalString = fieldText;
    return;
  }
  if (_langDataObj == nullptr) {
    ZbLog::Warning(name() + ": No language data");
    _originalString = fieldText;
    return;
  }
  _stringKey = Trimmed(fieldText);
  if (!_langDataObj->TryStringValue(_stringKey, _originalString)) {
    ZbLog::Warning("Localisation key not found : " + _stringKey);
    _originalString = _langDataObj->StringValue(_stringKey);
  }
  Show(_originalString);
}

void UIText::ReadFieldValues() {
  // Surplus fields or surplus slots are ignored, and a null field leaves its slot as it was.
  const std::size_t count = std::min(_dynamicStrings.size(), _replaceFields.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (_replaceFields[i] != nullptr) _dynamicStrings[i] = _replaceFields[i]->StringValue();
  }
}

void UIText::OnLanguageChanged() {
  if (_langDataObj == nullptr || _stringKey.empty()) return;
  if (!_langDataObj->TryStringValue(_stringKey, _originalString)) {
    ZbLog::Warning("Localisation key not found : " + _stringKey);
    _originalString = _langDataObj->StringValue(_stringKey);
  }
  if (_isDynamic) {
    UpdateText();
  } else {
    Show(_originalString);
  }
}

void UIText::Show(const std::string& text) {
  if (_uiText != nullptr) _uiText->SetText(text);
}

void UIText::UpdateDyString(int index, const std::string& value) {
  SetUp();
  if (index < 0 || static_cast<std::size_t>(index) >= _dynamicStrings.size()) {
    ZbLog::Warning("UI Text doest not have enough dynamic placements: " + _originalString);
    return;
  }
  _dynamicStrings[static_cast<std::size_t>(index)] = value;
}

void UIText::UpdateText() {
  SetUp();
  Show(Zorbel::Localisation::ReplacePlaceholders(_originalString, _dynamicStrings));
}

void UIText::ForceUpdate() {
  if (!_isSetUp) {
    SetUp();
    return;
  }
  // For a localised text the field's present content is taken as a key, so the caller has to put a
  // key there first, as UIToggle does.
  ReadTemplate();
  if (!_isDynamic) return;
  // A new template may have another number of placeholders; the values kept stay in place.
  _dynamicStrings.resize(static_cast<std::size_t>(std::count(_originalString.begin(), _originalString.end(), '{')));
  UpdateText();
}

void UIText::TweenValue(int index, int32_t value) {
  if (_uiTweener == nullptr) return;
  SetUp();
  if (index < 0 || static_cast<std::size_t>(index) >= _dynamicStrings.size()) {
    ZbLog::Warning("UI Text doest not have enough dynamic placements: " + _originalString);
    return;
  }
  const auto slot = static_cast<std::size_t>(index);
  // Read before the slot is overwritten below, since this is where the count starts.
  const int32_t from = NumberOr0(_dynamicStrings[slot]);
  // The value is stored at once; the count only shows the steps on the way (a count that is cut
  // short leaves the value, not a step, and a second count starts from the value).
  _dynamicStrings[slot] = std::to_string(value);
  _uiTweener->SetValues(
      from, value, Zorbel::Platform::WhileAlive(this, [this, slot](int32_t step) { ShowStep(slot, step); }), nullptr);
}

void UIText::ShowStep(std::size_t slot, int32_t step) {
  // A template read again during the count may have fewer placeholders.
  if (slot >= _dynamicStrings.size()) return;
  std::string& stored = _dynamicStrings[slot];
  // The step is only lent to the slot while the text is composed: with 100 stored and step 40, the
  // field shows 40 and the slot goes back to 100.
  std::string kept = std::exchange(stored, std::to_string(step));
  UpdateText();
  stored = std::move(kept);
}

void UIText::ClearText() {
  // Set-up comes first because it reads the template from the field, which is emptied next.
  SetUp();
  Show("");
}

void UIText::Update() {
  if (!_debugText || !_isDynamic) return;
  ReadFieldValues();
  UpdateText();
}

UIText::~UIText() { StopListening(); }

void UIText::StopListening() {
  // OnDestroy and the destructor both come here, and the flag makes the second call do nothing.
  if (!_listening) return;
  _langDataObj->UnregisterOnChange(Zorbel::Data::OnNotify<>(this, &UIText::OnLanguageChanged));
  _listening = false;
}
