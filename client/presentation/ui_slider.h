#pragma once
// Animates the engine's slider (a progress bar) to a value.
//
// AnimateValue(value, maxValue, onEnd): a running animation stops (its sound fades out over 0.1 s);
// a positive maxValue becomes the bar's maximum and onEnd joins _hookAnimEnd. After _delayStart
// seconds the bar moves linearly from where it is to the value over _time seconds (the looping sound
// plays while it rises and the common view reports the scene ready, and fades out over 0.1 s at the
// end); after _delayEnd more seconds _hookAnimEnd fires and every callback that came through onEnd
// leaves it. A callback handed to AnimateValue thus runs once, at the end of the next animation that
// completes (a stopped animation hands its callbacks on; disabling the bar abandons its animation
// and drops them).
// SetValue(value, maxValue): bar = value, maximum = the larger of the two. ResetSlider: stops a
// running animation and empties the bar.
#include <functional>
#include <memory>
#include <vector>

#include "foundation/hook_event.h"
#include "platform/audio/audio_clip.h"
#include "platform/component.h"
#include "platform/ui/selectable.h"

namespace Zorbel::Audio {
class AudioTask;
}

class UISlider : public Zorbel::Platform::Component {
 public:
  static constexpr float SOUND_FADE_SECONDS = 0.1f;

  float _delayStart = 0.0f;
  float _delayEnd = 0.0f;
  float _time = 1.0f;
  Zorbel::Platform::Slider* _slider = nullptr;
  const Zorbel::Platform::AudioClip* _audioLoopClip = nullptr;
  Zorbel::Base::HookEvent<> _hookAnimEnd;

  void AnimateValue(float value, float maxValue = 0.0f, std::function<void()> onEnd = nullptr);
  void SetValue(float value, float maxValue);
  void ResetSlider();
  float AnimTime() const { return _time; }
  void SetAnimTime(float seconds) { _time = seconds; }
  bool IsAnimating() const { return _isAnimating; }
  float TargetValue() const { return _targetValue; }

 protected:
  void OnDisable() override;

 private:
  Zorbel::Platform::FrameRoutine Animate();
  void StopAnimation();
  void FadeOutSound();
  void Finish();

  float _targetValue = 0.0f;
  bool _isAnimating = false;
  // The ids of the callbacks that came through AnimateValue, removed after the next end.
  std::vector<Zorbel::Base::HookEvent<>::ListenerId> _runtimeAction;
  Zorbel::Platform::RoutineHandle _routine;
  std::shared_ptr<Zorbel::Audio::AudioTask> _sliderAudioTask;
};
