#include "presentation/ui_number_shortener.h"

#include "presentation/number_shortening.h"

using Zorbel::Base::BigInteger;

BigInteger UINumberShortener::ParseOrZero(std::string_view number) {
  BigInteger value;
  if (!BigInteger::TryParse(number, value)) return BigInteger();
  return value;
}

void UINumberShortener::Show(const BigInteger& value) {
  ShortenValue(value, _maxLength, _abbreviations, _digits, _shown);
  if (_uiText != nullptr) _uiText->SetText(_shown);
}

void UINumberShortener::ShortenText(std::string_view number) { Show(ParseOrZero(number)); }

void UINumberShortener::ClearText() {
  if (_uiText != nullptr) _uiText->SetText("");
  _currentValue = BigInteger();
}

void UINumberShortener::SetAnimTime(float seconds) {
  if (_uiTweener != nullptr) _uiTweener->SetTweenTime(seconds);
}

void UINumberShortener::UpdateText(std::string_view number, bool skipTween, OnUpdated onUpdated) {
  if (_isTweening && _uiTweener != nullptr) _uiTweener->StopCount();
  _isTweening = false;
  _hookOnStartUpdate.Invoke();
  const BigInteger target = ParseOrZero(number);
  if (_isTweenNumber && _uiTweener != nullptr && !skipTween) {
    _isTweening = true;
    _uiTweener->SetValues(
        _currentValue, target, [this](const BigInteger& value) { Show(value); },
        [this, target, onUpdated = std::move(onUpdated)] { Arrive(target, onUpdated); });
    return;
  }
  Arrive(target, onUpdated);
}

void UINumberShortener::Arrive(const BigInteger& target, const OnUpdated& onUpdated) {
  _isTweening = false;
  Show(target);
  _hookOnUpdated.Invoke();
  if (onUpdated) onUpdated();
  _currentValue = target;
}
