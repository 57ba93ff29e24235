#pragma once
// Counts a BigInteger from a start value to a target over `_duration` seconds with the shared easing
// (TweenEasing). The shown value moves in whole hundredths of the difference: each frame the progress
// is floor(eased × 100) and the value start + difference × progress / 100 (integer division), handed
// to the value callback; at the end the value is the target, the value callback hears it once more
// and the arrival event is raised, then emptied.
//
// SetValues adds its arrival callback to the arrival event, so a callback of a count that was
// replaced still runs when the replacing count arrives. While counting up (and while the common view
// reports the scene ready, PlaySfxOnInvoke::SceneReady) the looping count sound plays; it fades out
// over 0.3 s when the count ends, and also when the count is stopped or replaced, so a stopped count
// never leaves its sound looping. Disabling the tween abandons its count and drops the arrival
// callbacks waiting for it. A count that runs allocates nothing per frame once its values have grown
// their storage.
#include <functional>
#include <memory>
#include <vector>

#include "foundation/big_integer.h"
#include "platform/audio/audio_clip.h"
#include "platform/component.h"
#include "presentation/tween_easing.h"

namespace Zorbel::Audio {
class AudioTask;
}

class UIBigIntTween : public Zorbel::Platform::Component, public TweenEasing {
 public:
  using ValueUpdate = std::function<void(const Zorbel::Base::BigInteger&)>;
  using TargetReach = std::function<void()>;
  static constexpr float SOUND_FADE_SECONDS = 0.3f;

  // The sound played, looping, while a count goes up (none: silent).
  const Zorbel::Platform::AudioClip* _audioLoopClip = nullptr;

  float TweenTime() const { return _duration; }
  void SetTweenTime(float seconds) { _duration = seconds; }
  bool IsTransiting() const { return _isTransiting; }
  const Zorbel::Base::BigInteger& CurrentValue() const { return _currentValue; }

  // Stops a running count and starts counting from `start` to `target`; either callback may be empty.
  void SetValues(const Zorbel::Base::BigInteger& start, const Zorbel::Base::BigInteger& target, ValueUpdate valueUpdate,
                 TargetReach targetReach);
  // Stops a running count where it is (no arrival) and fades its sound out.
  void StopCount();

 protected:
  void OnDisable() override;

 private:
  Zorbel::Platform::FrameRoutine Count();
  // Sets _progress to `hundredths` by whole steps, so the value's storage is reused.
  void StepProgressTo(int hundredths);
  void FadeOutSound();
  void Arrive();

  // The arrival callbacks waiting for the next count to arrive (taken out before they are called, so
  // a callback may start a new count).
  std::vector<TargetReach> _targetReached;
  bool _isTransiting = false;
  Zorbel::Base::BigInteger _startValue;
  Zorbel::Base::BigInteger _targetValue;
  Zorbel::Base::BigInteger _difference;
  Zorbel::Base::BigInteger _currentValue;
  Zorbel::Base::BigInteger _progress;  // percent
  int _progressSteps = 0;              // the value of _progress as an int
  const Zorbel::Base::BigInteger _hundredth = 100;
  const Zorbel::Base::BigInteger _one = 1;
  ValueUpdate _onValueUpdate;
  Zorbel::Platform::RoutineHandle _routine;
  std::shared_ptr<Zorbel::Audio::AudioTask> _numberTweenAudioTask;
};
