#pragma once
// Animates the orthographic size of the camera on its target from its current size to
// _sizePercentage × the size the screen set-up computes for the device, along _animCurve (the shared
// run of anim_run.h). A start while running is ignored; without a camera nothing happens. With
// destroy-on-end the object is destroyed at the end (a camera is not a pooled copy).
#include "platform/world/animation_curve.h"
#include "platform/world/camera.h"
#include "presentation/anim_run.h"
#include "presentation/screen_set_up.h"

class AnimCamSize : public AnimRun {
 public:
  const Zorbel::Screen::ScreenSetUp* _screenSetUp = nullptr;
  float _sizePercentage = 1.0f;
  Zorbel::Platform::AnimationCurve _animCurve = Zorbel::Platform::AnimationCurve::Linear(0, 0, 1, 1);

  void StartAnim();

 protected:
  void StartDefault() override { StartAnim(); }
  void Apply(float progress) override;
  void SwapEnds() override { std::swap(_fromSize, _toSize); }
  void ResetToStart() override;

 private:
  Zorbel::Platform::Camera* _camera = nullptr;
  float _fromSize = 0.0f;
  float _toSize = 0.0f;
};
