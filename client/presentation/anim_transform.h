#pragma once
// Scale, rotation and offset runs (the shared run of anim_run.h).
//   AnimScale   local scale from the scale remembered at start-up to _scaleTo along _animCurve
//               (unclamped). StartScale()/StartAnim() run it; StartScale(target) scales another
//               object from its current scale; StartScaleFromCurrent() starts from the current
//               scale. Pool reuse puts the start scale back.
//   VFXScale    local scale from the scale the target has when the run starts to _scaleTo
//               (blend clamped to 0..1); StartScale(target) acts on another object; pool reuse puts
//               back the scale of the last run's start.
//   AnimRotate  z rotation from the current angle to _angle the shortest way, linear in time (no
//               curve); StartFlyTo(angle) rotates to another angle; ping-pong swaps the two angles.
//   VFXOffset   local position from the position at start-up to that position plus _offSet along
//               _animOffset; pool reuse puts the start position back.
#include "platform/math_types.h"
#include "platform/world/animation_curve.h"
#include "presentation/anim_run.h"

class AnimScale : public AnimRun {
 public:
  Zorbel::Platform::Vector3 _scaleTo = Zorbel::Platform::Vector3::one();
  Zorbel::Platform::AnimationCurve _animCurve = Zorbel::Platform::AnimationCurve::Linear(0, 0, 1, 1);

  void StartScale() { StartAnim(); }
  void StartAnim();
  void StartScale(Zorbel::Platform::GameObject& target);
  void StartScaleFromCurrent();

 protected:
  void StartDefault() override { StartAnim(); }
  void SetUp() override;
  void Apply(float progress) override;
  void SwapEnds() override;
  void ResetToStart() override;

 private:
  Zorbel::Platform::Vector3 _originalScale = Zorbel::Platform::Vector3::one();
  Zorbel::Platform::Vector3 _from;
  Zorbel::Platform::Vector3 _to;
  bool _swapped = false;
};

class VFXScale : public AnimRun {
 public:
  Zorbel::Platform::Vector3 _scaleTo = Zorbel::Platform::Vector3::one();
  Zorbel::Platform::AnimationCurve _animOffset = Zorbel::Platform::AnimationCurve::Linear(0, 0, 1, 1);

  void StartScale() { StartScale(DefaultTarget()); }
  void StartScale(Zorbel::Platform::GameObject& target);

 protected:
  void StartDefault() override { StartScale(); }
  void Apply(float progress) override;
  void SwapEnds() override { std::swap(_startScale, _scaleTo); }
  void ResetToStart() override;

 private:
  Zorbel::Platform::Vector3 _startScale = Zorbel::Platform::Vector3::one();
};

class AnimRotate : public AnimRun {
 public:
  float _angle = 0.0f;

  void StartAnim();
  void StartFlyTo(float angle);

 protected:
  void StartDefault() override { StartAnim(); }
  void Apply(float progress) override;
  void SetUp() override;
  void SwapEnds() override;
  void ResetToStart() override;

 private:
  float _originalAngle = 0.0f;
  float _fromAngle = 0.0f;
  float _toAngle = 0.0f;
  bool _swapped = false;
};

class VFXOffset : public AnimRun {
 public:
  Zorbel::Platform::Vector3 _offSet;
  Zorbel::Platform::AnimationCurve _animOffset = Zorbel::Platform::AnimationCurve::Linear(0, 0, 1, 1);

  void StartAnim();

 protected:
  void StartDefault() override { StartAnim(); }
  void SetUp() override;
  void Apply(float progress) override;
  void SwapEnds() override;
  void ResetToStart() override;

 private:
  Zorbel::Platform::Vector3 _startPosition;
  Zorbel::Platform::Vector3 _from;
  Zorbel::Platform::Vector3 _to;
  bool _swapped = false;
};
