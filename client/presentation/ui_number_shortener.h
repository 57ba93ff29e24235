#pragma once
// Shows a coin amount of any size on a text field, shortened with a suffix letter when it has more
// than `_maxLength` digits (see number_shortening.h), and counts it to a new amount through its
// UIBigIntTween.
//
// UpdateText(number, skipTween, onUpdated): a running count is stopped, then _hookOnStartUpdate
// fires. With counting on, a tweener and no skipTween, the tweener counts from the last stored
// value (_currentValue, which changes only when a count arrives; not the value on screen) to the
// number, showing every step shortened; on arrival the number becomes the stored value and is
// shown, then _hookOnUpdated fires and onUpdated runs (so they see the new value, and an update they
// start is not undone). Otherwise all of that happens at once. The tweener's callbacks do nothing
// once the shortener is destroyed.
// Text that is empty or not a whole number counts as 0 (and shows "0"); a negative amount shows "-"
// before its shortened magnitude. Each counted frame is formatted into reused buffers, so a running
// count allocates nothing per frame.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/big_integer.h"
#include "foundation/hook_event.h"
#include "platform/component.h"
#include "platform/ui/text.h"
#include "presentation/ui_big_int_tween.h"

class UINumberShortener : public Zorbel::Platform::Component {
 public:
  using OnUpdated = std::function<void()>;

  Zorbel::Platform::Text* _uiText = nullptr;
  UIBigIntTween* _uiTweener = nullptr;
  // The most digits shown before shortening; below 1 never shortens.
  int _maxLength = 0;
  // Suffix i stands for 1000 to the power i + 1 ("K", "M", "B", ...).
  std::vector<char> _abbreviations;
  bool _isTweenNumber = false;
  Zorbel::Base::HookEvent<> _hookOnUpdated;
  Zorbel::Base::HookEvent<> _hookOnStartUpdate;

  void UpdateText(std::string_view number, bool skipTween = false, OnUpdated onUpdated = nullptr);
  // Shows `number` shortened at once, leaving the stored value as it is.
  void ShortenText(std::string_view number);
  // Empties the text and stores 0.
  void ClearText();
  // The tweener's count duration (0 without a tweener).
  float AnimTime() const { return _uiTweener ? _uiTweener->TweenTime() : 0.0f; }
  void SetAnimTime(float seconds);
  // The stored value.
  const Zorbel::Base::BigInteger& NumberValue() const { return _currentValue; }
  bool IsTweening() const { return _isTweening; }

 private:
  static Zorbel::Base::BigInteger ParseOrZero(std::string_view number);
  void Show(const Zorbel::Base::BigInteger& value);
  void Arrive(const Zorbel::Base::BigInteger& target, const OnUpdated& onUpdated);

  Zorbel::Base::BigInteger _currentValue;
  bool _isTweening = false;
  std::string _digits;  // scratch for the decimal digits of the value shown
  std::string _shown;   // the shortened text, reused every frame
};
