/*
 * Shows a coin total as grouped, shortened text and counts towards a new total over time.
 * UpdateText() sets the target, Update() moves the shown value along each frame, and both write
 * through Show(), which remembers the value on display.
 */
#include "common/coin_display.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/ui/text.h"

using Zorbel::Base::BigInteger;

namespace {

// "1234567" -> "1,234,567".
std::string Grouped(const std::string& digits) {
  std::string out;
  const std::size_t length = digits.size();
  for (std::size_t i = 0; i < length; ++i) {
    if (i > 0 && (length - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

std::string CoinDisplay::ShortenText(const std::string& digits) const {
  const int length = static_cast<int>(digits.size());
  // A maximum length below 1 turns shortening off.
  if (_maxLength < 1 || length <= _maxLength) return Grouped(digits);
  std::string integerPart = digits;
  int suffix = -1;
  // Each round drops three digits and moves to the next abbreviation; when those run out, the
  // number stays longer than the maximum.
  while (static_cast<int>(integerPart.size()) > _maxLength && suffix + 1 < static_cast<int>(_abbreviations.size())) {
    integerPart.resize(integerPart.size() - 3);
    ++suffix;
  }
  const int fractionLength = std::max(0, _maxLength - static_cast<int>(integerPart.size()));
  std::string text = Grouped(integerPart);
  // Spare places are filled with the digits cut off, without rounding: 12399 with a maximum of 4
  // becomes 12.39 plus the first abbreviation.
  if (fractionLength > 0) text += "." + digits.substr(integerPart.size(), static_cast<std::size_t>(fractionLength));
  if (suffix >= 0) text += _abbreviations[static_cast<std::size_t>(suffix)];
  return text;
}

void CoinDisplay::Show(const BigInteger& value) {
  _shown = value;
  if (_uiText == nullptr) return;
  // The sign is taken off first so that it doesn't count as a digit for the length or the commas.
  const std::string digits = value.Sign() < 0 ? (-value).ToString() : value.ToString();
  _uiText->SetText((value.Sign() < 0 ? "-" : "") + ShortenText(digits));
}

void CoinDisplay::UpdateText(const std::string& number, bool skipTween, std::function<void()> onUpdated) {
  BigInteger target;
  if (!BigInteger::TryParse(number, target)) target = BigInteger(0);
  _target = target;
  _onUpdated = std::move(onUpdated);
  if (skipTween || _duration <= 0.0f || target == _shown) {
    _counting = false;
    Show(target);
    // The callback is cleared before it runs, so it can call UpdateText() with a new one.
    if (auto done = std::exchange(_onUpdated, nullptr)) done();
    return;
  }
  // Starts from the value on display, so a new target in mid-count causes no jump.
  _start = _shown;
  _elapsed = 0.0f;
  _counting = true;
}

void CoinDisplay::Update() {
  if (!_counting) return;
  _elapsed += engine().clock().deltaTime();
  if (_elapsed >= _duration) {
    _counting = false;
    Show(_target);
    if (auto done = std::exchange(_onUpdated, nullptr)) done();
    return;
  }
  const float t = _elapsed / _duration;
  // Progress is eased and kept in whole hundredths because BigInteger has no fractions: halfway
  // through gives 75, so 1000 to 2000 shows 1750.
  const int hundredths = static_cast<int>(std::floor((1.0f - (1.0f - t) * (1.0f - t)) * 100.0f));
  Show(_start + (_target - _start) * BigInteger(hundredths) / BigInteger(100));
}
