/*
 * Plays a skeleton animation as a UI graphic: Awake builds the state, and Update advances it by
 * the frame time scaled with timeScale.
 */
#include "platform/ui/skeleton_graphic.h"

#include "platform/clock.h"
#include "platform/engine.h"

namespace Zorbel::Platform {

SkeletonGraphic::SkeletonGraphic() { raycastTarget = false; }

void SkeletonGraphic::Awake() { Initialize(false); }

void SkeletonGraphic::Initialize(bool overwrite) {
  // Keeps a running state and its progress unless a rebuild is asked for.
  if (_state && !overwrite) return;
  _state = std::make_unique<SkeletonAnimationState>(skeletonDataAsset);
  if (!startingAnimation.empty() && skeletonDataAsset) _state->SetAnimation(0, startingAnimation, startingLoop);
}

void SkeletonGraphic::Update() {
  if (_state) _state->Update(engine().clock().deltaTime() * timeScale);
}

}  // namespace Zorbel::Platform
