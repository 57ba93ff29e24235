#pragma once
// A skeletal animation on a UI canvas, drawn as a UI element in its rectangle: the world's skeleton
// data and animation state (world/skeleton_animation.h) behind a UI graphic.
#include "platform/ui/graphic.h"
#include "platform/world/skeleton_animation.h"

#include <memory>
#include <string>

namespace Zorbel::Platform {

class SkeletonGraphic : public Graphic {
 public:
  SkeletonGraphic();

  std::shared_ptr<const SkeletonData> skeletonDataAsset;
  std::string startingAnimation;
  bool startingLoop = true;
  float timeScale = 1.0f;

  SkeletonAnimationState* AnimationState() { return _state.get(); }
  bool valid() const { return _state != nullptr; }
  void Initialize(bool overwrite);

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::unique_ptr<SkeletonAnimationState> _state;
};

}  // namespace Zorbel::Platform
