#pragma once
// Small stateless helpers used across the game.
#include <string_view>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/math_types.h"
#include "platform/animation/animation.h"
#include "platform/world/animation_curve.h"

namespace Zorbel::Base {

class ZbUtilities {
 public:
  // True when the array is missing (nullptr) or has no element.
  template <class T>
  static bool IsNullOrEmpty(const std::vector<T>* array) {
    return array == nullptr || array->empty();
  }

  // The first / last element, or the default value of T when the list is missing or empty.
  template <class T>
  static T First(const std::vector<T>* list) {
    return IsNullOrEmpty(list) ? T{} : list->front();
  }
  template <class T>
  static T First(const std::vector<T>& list) {
    return First(&list);
  }
  template <class T>
  static T Last(const std::vector<T>* list) {
    return IsNullOrEmpty(list) ? T{} : list->back();
  }
  template <class T>
  static T Last(const std::vector<T>& list) {
    return Last(&list);
  }

  // Shows one pose of a clip: starts the named state, stops its playback (speed 0) and puts it at
  // `progress` (0 = start, 1 = end). Fails with ZbException when the animation has no such state.
  static void SetProgress(Zorbel::Platform::Animation& animation, std::string_view stateName, float progress);

  // 0 for a missing curve or one without keys; otherwise the curve at
  // (time of its last key - time of its first key) * progress. The first key's time is not added, so
  // curves used here start at time 0.
  static float GetCurveProgress(const Zorbel::Platform::AnimationCurve* curve, float progress);

  // startPos + (endPos - startPos) * progress, not clamped.
  static Zorbel::Platform::Vector2 ZbLerp(Zorbel::Platform::Vector2 startPos, Zorbel::Platform::Vector2 endPos,
                                          float progress);

  // The colour with red, green and blue kept and alpha replaced.
  static Zorbel::Platform::Color SetAlpha(Zorbel::Platform::Color color, float alpha);
};

}  // namespace Zorbel::Base
