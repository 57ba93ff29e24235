/*
 * Runs one count at a time as a coroutine. SetValues stops the previous count, stores the new ends
 * and starts Count, which reports a value each frame and finishes in Arrive. An inactive tween
 * goes straight to Arrive, so its callbacks run before SetValues returns.
 */
#include "presentation/ui_big_int_tween.h"

#include <cmath>

#include "platform/clock.h"
#include "services/audio_manager.h"

using Zorbel::Base::BigInteger;

void UIBigIntTween::SetValues(const BigInteger& start, const BigInteger& target, ValueUpdate valueUpdate,
                              TargetReach targetReach) {
  _onValueUpdate = std::move(valueUpdate);
  if (targetReach) _targetReached.push_back(std::move(targetReach));
  StopCount();
  // Both ends are copied before the count writes _currentValue, so a caller may pass
  // CurrentValue() to continue from the number shown.
  _startValue = start;
  _targetValue = target;
  if (!isActiveAndEnabled()) {
    // An inactive tween cannot run a routine: it arrives at once.
    Arrive();
    return;
  }
  _routine = StartCoroutine(Count());
}

// Leaves _currentValue and the waiting arrival callbacks as they are.
void UIBigIntTween::StopCount() {
  if (_routine.IsRunning()) StopCoroutine(_routine);
  _isTransiting = false;
  FadeOutSound();
}

void UIBigIntTween::OnDisable() {
  // Its routine stops with it: the count is abandoned, its sound must not go on looping, and its
  // arrival callbacks must not reach a later count (a pooled copy handed out again starts clean).
  _isTransiting = false;
  _targetReached.clear();
  FadeOutSound();
}

void UIBigIntTween::FadeOutSound() {
  if (!_numberTweenAudioTask) return;
  Zorbel::Audio::AudioManager::Instance().EffectFadeOut(_numberTweenAudioTask, SOUND_FADE_SECONDS);
  // Released so that later calls do nothing; stopping, arriving and disabling all come through
  // here.
  _numberTweenAudioTask.reset();
}

// Keeps _progress equal to _progressSteps. It must also step down: a custom curve can fall, and a
// new count begins from the progress the last one left.
void UIBigIntTween::StepProgressTo(int hundredths) {
  while (_progressSteps < hundredths) {
    _progress += _one;
    ++_progressSteps;
  }
  while (_progressSteps > hundredths) {
    _progress -= _one;
    --_progressSteps;
  }
}

Zorbel::Platform::FrameRoutine UIBigIntTween::Count() {
  _isTransiting = true;
  const bool sceneReady = !Zorbel::Audio::PlaySfxOnInvoke::SceneReady || Zorbel::Audio::PlaySfxOnInvoke::SceneReady();
  if (_targetValue > _startValue && sceneReady && _audioLoopClip != nullptr) {
    _numberTweenAudioTask = Zorbel::Audio::AudioManager::Instance().PlayEffect(_audioLoopClip, true, true);
  }
  _difference = _targetValue;
  _difference -= _startValue;
  _currentValue = _startValue;
  float elapsed = 0.0f;
  // A duration of 0 or less skips the loop, so the division by _duration is never reached with
  // zero.
  while (elapsed < _duration) {
    StepProgressTo(static_cast<int>(std::floor(Evaluate(elapsed / _duration) * 100.0f)));
    _currentValue = _difference;
    // Multiplied before dividing, or small differences would vanish: 7 at 50 percent gives 350 /
    // 100 = 3, while 7 / 100 would already be 0.
    _currentValue *= _progress;
    _currentValue /= _hundredth;
    _currentValue += _startValue;
    if (_onValueUpdate) _onValueUpdate(_currentValue);
    elapsed += Zorbel::Platform::Time::deltaTime();
    co_await Zorbel::Platform::EndOfFrame{};
  }
  Arrive();
}

void UIBigIntTween::Arrive() {
  _currentValue = _targetValue;
  if (_onValueUpdate) _onValueUpdate(_currentValue);
  FadeOutSound();
  // Cleared before the callbacks, so they see the tween as finished.
  _isTransiting = false;
  std::vector<TargetReach> arrived;
  arrived.swap(_targetReached);
  for (const TargetReach& callback : arrived) callback();
}
