/*
 * Zooms an orthographic camera between two sizes that StartAnim fixes before the run; Apply and
 * ResetToStart do nothing until a camera has been found.
 */
#include "presentation/anim_cam_size.h"

#include "platform/engine.h"
#include "platform/game_object.h"

void AnimCamSize::StartAnim() {
  if (IsRunning() || _screenSetUp == nullptr) return;
  _camera = DefaultTarget().GetComponent<Zorbel::Platform::Camera>();
  if (_camera == nullptr) return;
  _fromSize = _camera->orthographicSize;
  _toSize = _sizePercentage * _screenSetUp->AdjustedCamSize(engine().screen());
  Run(DefaultTarget());
}

void AnimCamSize::Apply(float progress) {
  // From 5 to 8, a curve value of 0.5 gives 6.5.
  if (_camera != nullptr) _camera->orthographicSize = _fromSize + (_toSize - _fromSize) * _animCurve.Evaluate(progress);
}

void AnimCamSize::ResetToStart() {
  if (_camera != nullptr) _camera->orthographicSize = _fromSize;
}
