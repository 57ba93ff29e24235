/*
 * Runs a count as a frame routine that starts from whatever number the field shows, so text
 * written by other code is picked up. Count holds _isTransiting until the target is shown, which
 * is what makes ChangeTo turn away a second count.
 */
#include "presentation/ui_text_tween.h"

#include <charconv>
#include <cmath>

#include "platform/clock.h"

void UITextTween::ChangeTo(int32_t target, float duration) {
  if (_isTransiting) return;
  if (!isActiveAndEnabled()) {
    _currentValue = target;
    Show(target);
    return;
  }
  StartCoroutine(Count(target, duration));
}

void UITextTween::ReadShownNumber() {
  _currentValue = 0;
  if (_displayUIText == nullptr) return;
  const std::string& text = _displayUIText->text();
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc() && end == text.data() + text.size()) _currentValue = value;
}

void UITextTween::Show(int32_t value) {
  if (_displayUIText == nullptr) return;
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof(digits), value);
  // to_chars writes no terminator, so the length comes from its end pointer; the longest int32
  // text, "-2147483648", takes 11 of the 16 characters.
  _displayUIText->SetText(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

Zorbel::Platform::FrameRoutine UITextTween::Count(int32_t target, float duration) {
  _isTransiting = true;
  ReadShownNumber();
  const double difference = static_cast<double>(target) - _currentValue;
  float elapsed = 0.0f;
  while (elapsed < duration) {
    // _currentValue keeps the start value during the loop, so rounding does not add up: from 10 to
    // 20, an eased 0.5 gives 15.
    Show(static_cast<int32_t>(_currentValue + std::lround(Evaluate(elapsed / duration) * difference)));
    elapsed += Zorbel::Platform::Time::deltaTime();
    co_await Zorbel::Platform::EndOfFrame{};
  }
  _currentValue = target;
  Show(target);
  _isTransiting = false;
}
