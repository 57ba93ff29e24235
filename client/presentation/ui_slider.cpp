#include "presentation/ui_slider.h"

#include <algorithm>

#include "platform/clock.h"
#include "services/audio_manager.h"

void UISlider::AnimateValue(float value, float maxValue, std::function<void()> onEnd) {
  StopAnimation();
  _targetValue = value;
  if (maxValue > 0.0f && _slider != nullptr) _slider->SetMaxValue(maxValue);
  if (onEnd) _runtimeAction.push_back(_hookAnimEnd.AddListener(std::move(onEnd)));
  if (!isActiveAndEnabled()) {
    // An inactive bar cannot animate: it takes the value and ends at once.
    if (_slider != nullptr) _slider->SetValue(_targetValue);
    Finish();
    return;
  }
  _isAnimating = true;
  _routine = StartCoroutine(Animate());
}

void UISlider::SetValue(float value, float maxValue) {
  if (_slider == nullptr) return;
  _slider->SetMaxValue(std::max(value, maxValue));
  _slider->SetValue(value);
}

void UISlider::ResetSlider() {
  StopAnimation();
  if (_slider != nullptr) _slider->SetValue(0.0f);
}

void UISlider::StopAnimation() {
  if (_routine.IsRunning()) StopCoroutine(_routine);
  _isAnimating = false;
  FadeOutSound();
}

void UISlider::OnDisable() {
  // Its routine stops with it: the animation is abandoned, and so are the callbacks waiting for its
  // end (a pooled bar handed out again must not run the callbacks of its last use).
  _isAnimating = false;
  FadeOutSound();
  for (const auto id : _runtimeAction) _hookAnimEnd.RemoveListener(id);
  _runtimeAction.clear();
}

void UISlider::FadeOutSound() {
  if (!_sliderAudioTask) return;
  Zorbel::Audio::AudioManager::Instance().EffectFadeOut(_sliderAudioTask, SOUND_FADE_SECONDS);
  _sliderAudioTask.reset();
}

Zorbel::Platform::FrameRoutine UISlider::Animate() {
  if (_delayStart > 0.0f) co_await Zorbel::Platform::WaitForSeconds{_delayStart};
  const float start = _slider != nullptr ? _slider->value() : 0.0f;
  const bool sceneReady = !Zorbel::Audio::PlaySfxOnInvoke::SceneReady || Zorbel::Audio::PlaySfxOnInvoke::SceneReady();
  if (_targetValue > start && sceneReady && _audioLoopClip != nullptr) {
    _sliderAudioTask = Zorbel::Audio::AudioManager::Instance().PlayEffect(_audioLoopClip, true, true);
  }
  float elapsed = 0.0f;
  while (elapsed < _time) {
    co_await Zorbel::Platform::NextFrame{};
    elapsed += Zorbel::Platform::Time::deltaTime();
    const float fraction = _time > 0.0f ? std::min(1.0f, elapsed / _time) : 1.0f;
    if (_slider != nullptr) _slider->SetValue(start + (_targetValue - start) * fraction);
  }
  if (_slider != nullptr) _slider->SetValue(_targetValue);
  FadeOutSound();
  if (_delayEnd > 0.0f) co_await Zorbel::Platform::WaitForSeconds{_delayEnd};
  Finish();
}

void UISlider::Finish() {
  _isAnimating = false;
  // Taken out first: a callback that starts the next animation hands it a callback of its own.
  std::vector<Zorbel::Base::HookEvent<>::ListenerId> ended;
  ended.swap(_runtimeAction);
  _hookAnimEnd.Invoke();
  for (const auto id : ended) _hookAnimEnd.RemoveListener(id);
}
