/*
 * Turns amount text into a big integer and puts its shortened form on the field, either directly
 * or step by step through the tweener. UpdateText is the main path: both its branches finish in
 * Arrive, which stores the new amount, while Show only draws and so leaves the start of the next
 * count untouched.
 */
#include "presentation/ui_number_shortener.h"

#include "platform/weak_ref.h"
#include "presentation/number_shortening.h"

using Zorbel::Base::BigInteger;

BigInteger UINumberShortener::ParseOrZero(std::string_view number) {
  BigInteger value;
  // A fresh zero is returned so that nothing a failed parse may have left in value gets through.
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
  // With skipTween, a count left running would go on drawing its steps over the new amount.
  if (_isTweening && _uiTweener != nullptr) _uiTweener->StopCount();
  _isTweening = false;
  _hookOnStartUpdate.Invoke();
  const BigInteger target = ParseOrZero(number);
  if (_isTweenNumber && _uiTweener != nullptr && !skipTween) {
    _isTweening = true;
    // The tweener may live on another object: its callbacks do nothing once this shortener is gone.
    _uiTweener->SetValues(_currentValue, target,
                          Zorbel::Platform::WhileAlive(this, [this](const BigInteger& value) { Show(value); }),
                          Zorbel::Platform::WhileAlive(
                              this, [this, target, onUpdated = std::move(onUpdated)] { Arrive(target, onUpdated); }));
    return;
  }
  Arrive(target, onUpdated);
}

void UINumberShortener::Arrive(const BigInteger& target, const OnUpdated& onUpdated) {
  _isTweening = false;
  // Stored before the hooks run: they may read NumberValue or start the next update.
  _currentValue = target;
  Show(target);
  _hookOnUpdated.Invoke();
  if (onUpdated) onUpdated();
}
