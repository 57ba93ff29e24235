/*
 * Blends a transform's scale, rotation or position between two stored ends. A start method settles
 * the ends and then calls Run, which gets its values through Apply, so the ends must be in place
 * first. SwapEnds turns them round after a ping-pong, and ResetToStart restores the start value
 * for a reused copy. Except in VFXScale, a _swapped flag tells a later StartAnim which way to go.
 */
#include "presentation/anim_transform.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"

using Zorbel::Platform::GameObject;
using Zorbel::Platform::Vector3;

namespace {

// Target() is held weakly and can answer null during a run; Apply then changes nothing.
Zorbel::Platform::Transform* TargetTransform(GameObject* target) {
  return target != nullptr ? &target->transform() : nullptr;
}

}  // namespace

// --- AnimScale

void AnimScale::SetUp() {
  _originalScale = DefaultTarget().transform().localScale();
  _from = _originalScale;
  _to = _scaleTo;
}

void AnimScale::StartAnim() {
  // Must come first: before set-up _originalScale is still the default one(), not the object's own
  // scale.
  EnsureSetUp();
  // The authored ends, the other way round after a ping-pong.
  _from = _swapped ? _scaleTo : _originalScale;
  _to = _swapped ? _originalScale : _scaleTo;
  Run(DefaultTarget());
}

// The flag is needed besides the swap, because StartAnim rebuilds both ends from the authored
// scales.
void AnimScale::SwapEnds() {
  std::swap(_from, _to);
  _swapped = !_swapped;
}

void AnimScale::StartScale(GameObject& target) {
  EnsureSetUp();
  _from = target.transform().localScale();
  _to = _scaleTo;
  Run(target);
}

void AnimScale::StartScaleFromCurrent() {
  EnsureSetUp();
  _from = DefaultTarget().transform().localScale();
  _to = _scaleTo;
  _swapped = false;
  Run(DefaultTarget());
}

void AnimScale::Apply(float progress) {
  if (auto* t = TargetTransform(Target())) t->SetLocalScale(Vector3::Lerp(_from, _to, _animCurve.Evaluate(progress)));
}

void AnimScale::ResetToStart() {
  _swapped = false;
  _from = _originalScale;
  _to = _scaleTo;
  DefaultTarget().transform().SetLocalScale(_originalScale);
}

// --- VFXScale

void VFXScale::StartScale(GameObject& target) {
  _startScale = target.transform().localScale();
  Run(target);
}

void VFXScale::Apply(float progress) {
  // A curve value of 1.2 counts as 1, so the scale does not overshoot _scaleTo.
  const float blend = std::clamp(_animOffset.Evaluate(progress), 0.0f, 1.0f);
  if (auto* t = TargetTransform(Target())) t->SetLocalScale(Vector3::Lerp(_startScale, _scaleTo, blend));
}

void VFXScale::ResetToStart() {
  if (auto* t = TargetTransform(Target())) t->SetLocalScale(_startScale);
}

// --- AnimRotate

void AnimRotate::StartAnim() {
  // After a run from 10 to 90 the swap leaves 10 in _toAngle, and the run back keeps it as its
  // goal.
  if (!_swapped) {
    StartFlyTo(_angle);
    return;
  }
  // After a ping-pong the run goes back to the angle the last one started from.
  _fromAngle = DefaultTarget().transform().localRotation();
  Run(DefaultTarget());
}

void AnimRotate::StartFlyTo(float angle) {
  _fromAngle = DefaultTarget().transform().localRotation();
  _toAngle = angle;
  _swapped = false;
  Run(DefaultTarget());
}

void AnimRotate::Apply(float progress) {
  auto* t = TargetTransform(Target());
  if (t == nullptr) return;
  // The shortest way round: the difference brought into -180..180.
  const float delta = std::remainder(_toAngle - _fromAngle, 360.0f);
  // From 10 to 350 the difference 340 becomes -20, so the turn ends at -10, the same direction as
  // 350. The cap keeps a last progress above 1 from turning past the end.
  t->SetLocalRotation(_fromAngle + delta * std::min(progress, 1.0f));
}

void AnimRotate::SwapEnds() {
  std::swap(_fromAngle, _toAngle);
  _swapped = !_swapped;
}

void AnimRotate::SetUp() { _originalAngle = DefaultTarget().transform().localRotation(); }

void AnimRotate::ResetToStart() {
  _swapped = false;
  DefaultTarget().transform().SetLocalRotation(_originalAngle);
}

// --- VFXOffset

void VFXOffset::SetUp() { _startPosition = DefaultTarget().transform().localPosition(); }

// The ends come from the remembered position, not the current one, so repeated runs do not add up:
// x 5 with offset 3 goes to 8 each time.
void VFXOffset::StartAnim() {
  EnsureSetUp();
  _from = _swapped ? _startPosition + _offSet : _startPosition;
  _to = _swapped ? _startPosition : _startPosition + _offSet;
  Run(DefaultTarget());
}

void VFXOffset::SwapEnds() {
  std::swap(_from, _to);
  _swapped = !_swapped;
}

void VFXOffset::Apply(float progress) {
  if (auto* t = TargetTransform(Target()))
    t->SetLocalPosition(Vector3::Lerp(_from, _to, _animOffset.Evaluate(progress)));
}

void VFXOffset::ResetToStart() {
  _swapped = false;
  DefaultTarget().transform().SetLocalPosition(_startPosition);
}
