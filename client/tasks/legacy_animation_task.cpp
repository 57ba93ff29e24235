/*
 * Plays a clip by checking the player once per frame, after testing all inputs before touching it.
 */
#include "tasks/legacy_animation_task.h"

#include "foundation/zb_exception.h"
#include "tasks/frame_update.h"

namespace Zorbel::Task {

ZbAsync<bool> LegacyAnimationTask::Main() {
  if (!_animation) throw Base::ZbException("animation can not be null.");
  if (_name.empty()) throw Base::ZbException("animation name can not be empty.");
  Platform::Animation& player = *_animation;
  Platform::AnimationState* state = player.GetState(_name);
  if (!state) throw Base::ZbException("animation has no clip named \"" + _name + "\".");

  player.Play(_name);
  state->speed = 1.0f;
  player.Sample();
  // The weak reference is tested again after each wait because the player can be destroyed between
  // frames; `player` and `state` must not be used past this point.
  while (!IsCancelled(CancelToken()) && _animation && _animation->IsPlaying(_name)) {
    co_await FrameUpdate::NextUpdate();
  }
  if (IsCancelled(CancelToken()) && _animation) {
    _animation->Stop();
    _animation->Play(_name);
    co_await FrameUpdate::NextUpdate();
    if (_animation) _animation->Stop();
  }
  co_return true;
}

}  // namespace Zorbel::Task
