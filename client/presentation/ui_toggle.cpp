/*
 * Holds one on/off state and redraws the parts from it; parts left null are skipped, and listeners
 * hear of a click only after the redraw.
 */
#include "presentation/ui_toggle.h"

#include "presentation/ui_text.h"

void UIToggle::Init(bool isOn) {
  _isOn = isOn;
  RefreshUi();
}

void UIToggle::OnButtonClicked() {
  _isOn = !_isOn;
  RefreshUi();
  OnToggleChange.Invoke(_isOn);
}

void UIToggle::RefreshUi() {
  if (_toggleHandlerImage != nullptr) _toggleHandlerImage->sprite = _isOn ? _onSprite : _offSprite;
  if (_indicatorImage != nullptr) _indicatorImage->sprite = _isOn ? _onIndicatorSprite : _offIndicatorSprite;
  if (_onOffText != nullptr) {
    // The key goes in before ForceUpdate, which reads the field's text as its key.
    _onOffText->SetText(_isOn ? _onTextKey : _offTextKey);
    if (auto* localised = _onOffText->GetComponent<UIText>()) localised->ForceUpdate();
  }
  if (_toggleHandler != nullptr) _toggleHandler->SetAnchoredPosition(_isOn ? _onPos : _offPos);
}
