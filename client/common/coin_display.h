#pragma once
// The top bar's coin amount: shows a coin amount of any size, shortened with a suffix letter when it
// has more than `_maxLength` digits (digits are cut, never rounded: with 4 digits 1234567 shows
// "1,234K" and 12345678 "12.34M"), and counts from the shown amount to a new one in whole hundredths
// of the difference over `_duration` seconds.
//
// The common layer's own display until the shared number components replace it; it keeps the same
// shortening rule so the amounts read alike on every screen.
#include <functional>
#include <string>
#include <vector>

#include "foundation/big_integer.h"
#include "platform/component.h"

namespace Zorbel::Platform {
class Text;
}

class CoinDisplay : public Zorbel::Platform::Component {
 public:
  Zorbel::Platform::Text* _uiText = nullptr;
  int _maxLength = 4;
  std::vector<std::string> _abbreviations{"K", "M", "B", "T"};
  float _duration = 0.8f;

  // The amount shown (the target while counting).
  const Zorbel::Base::BigInteger& NumberValue() const { return _target; }
  // The amount on screen now.
  const Zorbel::Base::BigInteger& ShownValue() const { return _shown; }
  bool IsCounting() const { return _counting; }
  // Moves the display to `number` (decimal text; text that does not parse counts as 0): at once with
  // `skipTween`, else counted. `onUpdated` runs when the amount is reached.
  void UpdateText(const std::string& number, bool skipTween, std::function<void()> onUpdated = nullptr);
  std::string ShortenText(const std::string& digits) const;

 protected:
  void Update() override;

 private:
  void Show(const Zorbel::Base::BigInteger& value);

  Zorbel::Base::BigInteger _start;
  Zorbel::Base::BigInteger _target;
  Zorbel::Base::BigInteger _shown;
  float _elapsed = 0.0f;
  bool _counting = false;
  std::function<void()> _onUpdated;
};
