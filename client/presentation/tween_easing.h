#pragma once
// The easing the number tweens share (UIBigIntTween, UIIntTween, UITextTween): how far a count has
// come, as a blend factor, for a time t = elapsed / duration in [0, 1).
//   custom curve on    the curve's value at t (it may leave 0..1)
//   ease-in and out    the linear blend from t² to 1 − (1 − t)² by t
//   ease-in only       t²
//   ease-out only      1 − (1 − t)²
//   neither            t
#include "platform/world/animation_curve.h"

struct TweenEasing {
  bool _animateEaseIn = false;
  bool _animateEaseOut = false;
  bool _customAnimation = false;
  Zorbel::Platform::AnimationCurve _customAnimationCurve;
  // The length of one count in seconds; 0 or less ends a count at once on its target.
  float _duration = 1.0f;

  float Evaluate(float t) const;
};
