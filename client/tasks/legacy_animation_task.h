#pragma once
// LegacyAnimationTask: plays one clip of a clip animation player to its end. It starts the clip at
// speed 1 and shows its first pose at once, then waits frame by frame while the clip plays. When
// cancelled it stops the player, starts the clip once more for one frame (back to its first pose) and
// stops it again. It ends ERROR with "animation can not be null." when the player is missing,
// "animation name can not be empty." without a clip name, and a message naming the clip when the
// player has no clip of that name. Yields true. A player that is destroyed meanwhile ends it.
//
// LegacyAnimationTaskFactory builds one from its authored player and clip name.
#include <string>

#include "platform/weak_ref.h"
#include "platform/animation/animation.h"
#include "tasks/task_factory.h"
#include "tasks/zb_task.h"

namespace Zorbel::Task {

// A player and a clip name, handed to the task together.
struct LegacyAnimationData {
  Platform::WeakRef<Platform::Animation> Animation;
  std::string Name;
};

class LegacyAnimationTask : public ZbTask<bool> {
 public:
  explicit LegacyAnimationTask(const LegacyAnimationData& data)
      : LegacyAnimationTask(data.Animation.Get(), data.Name) {}
  LegacyAnimationTask(Platform::Animation* animation, std::string name)
      : _animation(animation), _name(std::move(name)) {}

 protected:
  ZbAsync<bool> Main() override;

 private:
  Platform::WeakRef<Platform::Animation> _animation;
  std::string _name;
};

class LegacyAnimationTaskFactory : public MonoTaskFactory {
 public:
  LegacyAnimationTaskFactory(Platform::Animation* animation, std::string name)
      : _animation(animation), _name(std::move(name)) {}
  std::shared_ptr<ZbTaskBase> CreateTask() override {
    return MakeRecycled<LegacyAnimationTask>(_animation.Get(), _name);
  }

 private:
  Platform::WeakRef<Platform::Animation> _animation;
  std::string _name;
};

}  // namespace Zorbel::Task
