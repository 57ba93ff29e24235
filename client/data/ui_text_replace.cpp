/*
 * Captures an element's authored text once and rebuilds the shown text from that template at each
 * update. The two components differ only in when they capture and which element type they look
 * for.
 */
#include "data/ui_text_replace.h"

#include "data/data_log.h"
#include "data/placeholder_text.h"
#include "foundation/printed_form.h"

namespace Zorbel::Localisation {

bool TextTemplateReplace::CaptureTemplate() {
  if (_hasTemplate) return true;
  _uiText = FindElement();
  if (_uiText == nullptr) {
    Zorbel::Data::LogDataError(Zorbel::Base::TypeDisplayName(typeid(*this)) + " on " + name() +
                               " has no text element to fill.");
    return false;
  }
  _oriText = _uiText->text();
  // Until the first update, LastText gives the template itself.
  _tempText = _oriText;
  _hasTemplate = true;
  return true;
}

void TextTemplateReplace::UpdateText(const std::vector<std::string>& replaceVars) {
  if (!CaptureTemplate()) return;
  // Filling _oriText rather than the last result keeps the placeholders available for the next
  // call.
  _tempText = ReplacePlaceholders(_oriText, replaceVars);
  _uiText->SetText(_tempText);
}

}  // namespace Zorbel::Localisation

void UITextReplace::Start() { CaptureTemplate(); }

Zorbel::Platform::Text* UITextReplace::FindElement() const { return GetComponent<Zorbel::Platform::Text>(); }

void UIRichTextReplace::Awake() { CaptureTemplate(); }

Zorbel::Platform::Text* UIRichTextReplace::FindElement() const { return GetComponent<Zorbel::Platform::RichText>(); }
