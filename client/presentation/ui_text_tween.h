#pragma once
// Counts the number shown by its own text field to a target with the shared easing (TweenEasing).
// At the start of a count it reads the field's number (0 when the text is not a whole number) as
// the current value; each frame it shows current + round(eased × (target − current)); at the end it
// shows the target, which becomes the current value. A ChangeTo while a count runs is ignored.
// Frames are formatted on the stack (no allocation per frame).
#include <cstdint>

#include "platform/component.h"
#include "platform/ui/text.h"
#include "presentation/tween_easing.h"

class UITextTween : public Zorbel::Platform::Component, public TweenEasing {
 public:
  Zorbel::Platform::Text* _displayUIText = nullptr;

  bool IsTransiting() const { return _isTransiting; }
  int32_t CurrentValue() const { return _currentValue; }

  // ChangeTo(target, _duration).
  void SetNumber(int32_t target) { ChangeTo(target, _duration); }
  // Counts to `target` over `duration` seconds unless a count runs; an inactive tween shows the
  // target at once.
  void ChangeTo(int32_t target, float duration);

 protected:
  void OnDisable() override { _isTransiting = false; }

 private:
  Zorbel::Platform::FrameRoutine Count(int32_t target, float duration);
  void ReadShownNumber();
  void Show(int32_t value);

  bool _isTransiting = false;
  int32_t _currentValue = 0;
};
