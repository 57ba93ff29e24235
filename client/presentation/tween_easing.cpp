/*
 * Turns elapsed time into a blend factor; a custom curve overrides both ease flags.
 */
#include "presentation/tween_easing.h"

float TweenEasing::Evaluate(float t) const {
  if (_customAnimation) return _customAnimationCurve.Evaluate(t);
  const float easeIn = t * t;
  const float easeOut = 1.0f - (1.0f - t) * (1.0f - t);
  // t = 0.5 blends 0.25 and 0.75 into 0.5.
  if (_animateEaseIn && _animateEaseOut) return easeIn + (easeOut - easeIn) * t;
  if (_animateEaseIn) return easeIn;
  if (_animateEaseOut) return easeOut;
  return t;
}
