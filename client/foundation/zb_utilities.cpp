/*
 * Poses animation clips, reads curves and blends vectors and colours without keeping any state of
 * its own; SetProgress alone changes an object it is given.
 */
#include "foundation/zb_utilities.h"

#include <string>

#include "foundation/zb_exception.h"

namespace Zorbel::Base {

void ZbUtilities::SetProgress(Zorbel::Platform::Animation& animation, std::string_view stateName, float progress) {
  if (!animation.Play(stateName)) {
    throw ZbException("Animation on " + animation.name() + " has no clip " + std::string(stateName) + ".");
  }
  Zorbel::Platform::AnimationState& state = *animation.GetState(stateName);
  state.speed = 0.0f;
  state.SetNormalizedTime(progress);
  animation.Sample();
}

float ZbUtilities::GetCurveProgress(const Zorbel::Platform::AnimationCurve* curve, float progress) {
  if (curve == nullptr || curve->Length() == 0) return 0.0f;
  const auto& keys = curve->Keys();
  // Keys at times 0 and 2 with progress 0.5 read the curve at (2 - 0) * 0.5 = 1.
  return curve->Evaluate((keys.back().time - keys.front().time) * progress);
}

Zorbel::Platform::Vector2 ZbUtilities::ZbLerp(Zorbel::Platform::Vector2 startPos, Zorbel::Platform::Vector2 endPos,
                                              float progress) {
  // Going from 10 to 20, progress 1.5 gives 10 + 10 * 1.5 = 25, past the end.
  return startPos + (endPos - startPos) * progress;
}

Zorbel::Platform::Color ZbUtilities::SetAlpha(Zorbel::Platform::Color color, float alpha) {
  return color.WithAlpha(alpha);
}

}  // namespace Zorbel::Base
