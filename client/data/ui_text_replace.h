#pragma once
// Fill numbered placeholders ({1}, {2}, ...) in the text that a text element was authored with.
//
// UITextReplace takes the element's text as its template when it starts; UIRichTextReplace (on a rich
// text element) takes it as soon as it wakes, so it can be filled before its first frame. Either one that
// is filled before it has taken its template takes it at that moment, so the authored text is never lost.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ui/text.h"

namespace Zorbel::Localisation {

// The shared part of the two replace components.
class TextTemplateReplace : public Zorbel::Platform::Component {
 public:
  // Starting from the template, replaces "{i}" with the i-th string (from 1) and shows the result.
  void UpdateText(const std::vector<std::string>& replaceVars);

  // The template and the last text shown.
  const std::string& OriginalText() const { return _oriText; }
  const std::string& LastText() const { return _tempText; }

 protected:
  // Takes the element's current text as the template, once; answers whether there is an element.
  bool CaptureTemplate();
  // The element this component fills; nullptr when its object has none.
  virtual Zorbel::Platform::Text* FindElement() const = 0;
  bool HasTemplate() const { return _hasTemplate; }

 private:
  Zorbel::Platform::Text* _uiText = nullptr;
  std::string _oriText;
  std::string _tempText;
  bool _hasTemplate = false;
};

}  // namespace Zorbel::Localisation

class UITextReplace : public Zorbel::Localisation::TextTemplateReplace {
 protected:
  void Start() override;
  Zorbel::Platform::Text* FindElement() const override;
};

class UIRichTextReplace : public Zorbel::Localisation::TextTemplateReplace {
 public:
  // True once the template has been taken.
  bool HasStarted() const { return HasTemplate(); }

 protected:
  void Awake() override;
  Zorbel::Platform::Text* FindElement() const override;
};
