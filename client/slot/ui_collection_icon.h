#pragma once
// The picture of a collected bonus symbol in a collection slot: a skeletal UI animation (on the same
// object) whose look follows the bonus the symbol stands for. _bonusType and _skeletonData are
// parallel: SwitchBonus(type) switches the skeleton to the look listed for that type and starts it
// again; a type that is not listed, or has no look, leaves the picture as it is. SwitchAnimation plays
// an animation on track 0, looping while _isLoop is set (SetLoopAnimation).
#include <memory>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace Zorbel::Platform {
class SkeletonData;
class SkeletonGraphic;
}  // namespace Zorbel::Platform

class UICollectionIcon : public Zorbel::Platform::Component {
 public:
  std::vector<int> _bonusType;
  std::vector<std::shared_ptr<const Zorbel::Platform::SkeletonData>> _skeletonData;
  bool _isLoop = true;

  void SetLoopAnimation(bool isLoop) { _isLoop = isLoop; }
  void SwitchAnimation(std::string_view animationName);
  void SwitchBonus(int bonusType);
  // The look shown now (none before the first switch and without a skeleton).
  const Zorbel::Platform::SkeletonData* Look() const;

 protected:
  void Start() override { FindSkeleton(); }

 private:
  Zorbel::Platform::SkeletonGraphic* FindSkeleton();
  Zorbel::Platform::SkeletonGraphic* _skeleton = nullptr;
};
