/*
 * Swaps a skeletal picture by finding the bonus type in one list and taking the look at the same
 * position in the other.
 */
#include "slot/ui_collection_icon.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui/skeleton_graphic.h"
#include "platform/world/skeleton_animation.h"

void UICollectionIcon::SwitchAnimation(std::string_view animationName) {
  Zorbel::Platform::SkeletonGraphic* skeleton = FindSkeleton();
  // Without a skeleton or an animation state the request is dropped, not kept for later.
  if (skeleton == nullptr || skeleton->AnimationState() == nullptr) return;
  skeleton->AnimationState()->SetAnimation(0, animationName, _isLoop);
}

void UICollectionIcon::SwitchBonus(int bonusType) {
  // The first match wins: with types {3, 5}, type 5 gives index 1 and so the second look.
  const auto found = std::find(_bonusType.begin(), _bonusType.end(), bonusType);
  if (found == _bonusType.end()) return;
  const auto index = static_cast<std::size_t>(found - _bonusType.begin());
  Zorbel::Platform::SkeletonGraphic* skeleton = FindSkeleton();
  if (skeleton == nullptr || index >= _skeletonData.size() || _skeletonData[index] == nullptr) return;
  // The same look again keeps its running state (no new state in the middle of a cascade).
  if (skeleton->skeletonDataAsset == _skeletonData[index] && skeleton->valid()) return;
  skeleton->skeletonDataAsset = _skeletonData[index];
  skeleton->Initialize(true);
}

const Zorbel::Platform::SkeletonData* UICollectionIcon::Look() const {
  return _skeleton ? _skeleton->skeletonDataAsset.get() : nullptr;
}

Zorbel::Platform::SkeletonGraphic* UICollectionIcon::FindSkeleton() {
  // Looked up on first use, so a switch also works before Start has run.
  if (_skeleton == nullptr) _skeleton = GetComponent<Zorbel::Platform::SkeletonGraphic>();
  return _skeleton;
}
