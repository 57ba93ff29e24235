// Task factories authored on scene objects, the UI movement and the clip animation tasks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/animation/animation.h"
#include "tests/tasks/task_test_support.h"

namespace tasks_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Zorbel::Platform::AnimationCurve;
using Zorbel::Platform::GameObject;
using Zorbel::Platform::RectTransform;
using Zorbel::Platform::Vector2;

// Checks what task factories attached to scene objects build, and how movement and clip tasks then
// run frame by frame. Tests add components to objects in the engine's scene, get a task from a
// factory or make it directly, and step time by hand where timing matters. A step of 0.125 s and
// its sums here are exact in binary, so positions can be compared for equality. Movement and
// ClipPlayback each add a component that their tasks drive and the tests read back.
constexpr float kEighth = 0.125f;

class Factories : public TaskTest {
 protected:
  GameObject& Object(const char* name) { return engine->scene().CreateGameObject(name); }

  // Runs `task` and answers the frame in which it finished.
  int64_t FramesUntilDone(const std::shared_ptr<ZbTaskBase>& task, int limit = 40) {
    // The answer is the absolute frame counter, not the number of frames this task took, so a
    // caller that has already run frames must subtract its own starting count. A task still
    // running after limit steps gives -1; the default of 40 steps covers 5 s.
    TaskExtensions::Start(task);
    for (int i = 0; i < limit && task->IsRunning(); ++i) Frame(kEighth);
    return task->IsRunning() ? -1 : FrameCount();
  }
};

TEST_F(Factories, SerialTaskFactoryBuildsNothingTheTaskItselfOrAGroupInComponentOrder) {
  auto& none = Object("none");
  EXPECT_EQ(none.AddComponent<SerialTaskFactory>().CreateTask(), nullptr);

  auto& one = Object("one");
  auto& oneFactory = one.AddComponent<SerialTaskFactory>();
  one.AddComponent<DelayTaskFactory>(0.5f);
  EXPECT_NE(std::dynamic_pointer_cast<DelayTask>(oneFactory.CreateTask()), nullptr);

  auto& three = Object("three");
  three.AddComponent<DelayTaskFactory>(0.25f);
  auto& threeFactory = three.AddComponent<SerialTaskFactory>();  // its own place in the order does not matter
  three.AddComponent<DelayTaskFactory>(0.5f);
  // The zero delay comes last, so an order sorted by duration would give 0, 0.25, 0.5 and fail the
  // check below.
  three.AddComponent<DelayTaskFactory>(0.0f);
  auto group = std::dynamic_pointer_cast<SerialTask>(threeFactory.CreateTask());
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->Tasks.size(), 3u);
  std::vector<float> durations;
  for (const auto& child : group->Tasks)
    durations.push_back(std::dynamic_pointer_cast<DelayTask>(child)->DurationInSeconds());
  EXPECT_THAT(durations, ElementsAre(0.25f, 0.5f, 0.0f));
  // Each call builds fresh tasks.
  EXPECT_NE(threeFactory.CreateTask(), group);
}

TEST_F(Factories, ParallelTaskFactoryBuildsAnOrOrAnAndGroup) {
  auto& either = Object("either");
  auto& orFactory = either.AddComponent<ParallelTaskFactory>(true);
  either.AddComponent<DelayTaskFactory>(1.0f);
  either.AddComponent<DelayTaskFactory>(2.0f);
  auto first = orFactory.CreateTask();
  ASSERT_NE(std::dynamic_pointer_cast<ParallelOrTask>(first), nullptr);
  EXPECT_EQ(FramesUntilDone(first), 9);  // 1 s at 1/8 s frames, not 2 s
  EXPECT_TRUE(log.Logs().empty());

  auto& both = Object("both");
  auto& andFactory = both.AddComponent<ParallelTaskFactory>();
  both.AddComponent<DelayTaskFactory>(0.25f);
  both.AddComponent<DelayTaskFactory>(0.5f);
  const int64_t start = FrameCount();
  auto all = andFactory.CreateTask();
  ASSERT_NE(std::dynamic_pointer_cast<ParallelAndTask>(all), nullptr);
  // The longer delay decides: 0.25 s is two steps and 0.5 s is four, and the expected count is one
  // above the four.
  EXPECT_EQ(FramesUntilDone(all) - start, 5);
  EXPECT_THAT(log.Logs(), ElementsAre(HasSubstr("factory is both ("), HasSubstr("factory is both (")));
}

TEST_F(Factories, GroupTaskPointerFactoryMakesAGroupAuthoredElsewhereOneChild) {
  auto& elsewhere = Object("elsewhere");
  auto& pointed = elsewhere.AddComponent<ParallelTaskFactory>();
  elsewhere.AddComponent<DelayTaskFactory>(0.25f);
  elsewhere.AddComponent<DelayTaskFactory>(0.25f);

  auto& outer = Object("outer");
  auto& serial = outer.AddComponent<SerialTaskFactory>();
  outer.AddComponent<DelayTaskFactory>(0.25f);
  // The pointer component sits on the serial factory's object and hands on the task of the group
  // on the other object, which therefore arrives as one child after the delay, not as two more
  // delays.
  outer.AddComponent<GroupTaskPointerFactory>(&pointed);
  auto group = std::dynamic_pointer_cast<SerialTask>(serial.CreateTask());
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->Tasks.size(), 2u);
  EXPECT_NE(std::dynamic_pointer_cast<ParallelAndTask>(group->Tasks[1]), nullptr);

  auto& dangling = Object("dangling");
  auto& broken = dangling.AddComponent<GroupTaskPointerFactory>(nullptr);
  EXPECT_THROW(broken.CreateTask(), ZbException);
}

class Movement : public Factories {
 protected:
  Movement() : rect(Object("panel").AddComponent<RectTransform>()) {}

  // The anchored x position after each frame while the task runs (the first entry: at its start).
  std::vector<float> Track(const std::shared_ptr<ZbTaskBase>& task, int frames) {
    std::vector<float> xs;
    TaskExtensions::Start(task);
    xs.push_back(rect.anchoredPosition().x);
    for (int i = 0; i < frames && task->IsRunning(); ++i) {
      Frame(kEighth);
      xs.push_back(rect.anchoredPosition().x);
    }
    return xs;
  }

  RectTransform& rect;
};

TEST_F(Movement, ANonLoopingMovementEndsExactlyAtItsEndWhenItsDurationHasAccumulated) {
  auto& factory = Object("mover").AddComponent<UIMovementTaskFactory>(Vector2(0, 0), Vector2(8, 4), &rect, 0.5f, false,
                                                                      std::nullopt);
  auto task = factory.CreateTask();
  // Each step is a quarter of the 0.5 s, so x grows by 2; five entries although ten frames were
  // allowed mean the task ended on its fourth frame.
  EXPECT_THAT(Track(task, 10), ElementsAre(0.0f, 2.0f, 4.0f, 6.0f, 8.0f));
  EXPECT_EQ(rect.anchoredPosition(), Vector2(8, 4));
  EXPECT_TRUE(task->IsSuccess());
}

TEST_F(Movement, ACurveShapesTheMovementAndMayOvershoot) {
  const AnimationCurve overshoot = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.5f);
  auto task = std::make_shared<UIMovementTask>(Vector2(0, 0), Vector2(8, 0), &rect, 0.5f, false, overshoot);
  // Progress 0.25 gives curve value 0.375 and x = 3; 0.75 gives 1.125 and x = 9, past the end. At
  // full progress the curve would give 12, but the finished task sets the end point, 8.
  EXPECT_THAT(Track(task, 10), ElementsAre(0.0f, 3.0f, 6.0f, 9.0f, 8.0f));
}

TEST_F(Movement, ALoopingMovementStartsOverAndSnapsToTheEndWhenCancelled) {
  auto task = std::make_shared<UIMovementTask>(Vector2(0, 0), Vector2(8, 0), &rect, 0.25f, true, std::nullopt);
  // Two steps fill the 0.25 s loop: the first shows the halfway point 4, the second wraps to 0
  // without showing 8. The task is still running after the fourth frame.
  EXPECT_THAT(Track(task, 4), ElementsAre(0.0f, 4.0f, 0.0f, 4.0f, 0.0f));
  task->Cancel();
  Frame(kEighth);
  EXPECT_EQ(task->Status(), ZbTaskStatus::CANCEL);
  EXPECT_EQ(rect.anchoredPosition(), Vector2(8, 0));
}

TEST_F(Movement, BadSettingsAndAMissingRectangleEndTheMovementAtOnce) {
  for (float duration : {0.0f, -1.0f}) {
    // A loop with no positive length has no period to wrap by, so it ends in ERROR inside Start,
    // before any frame.
    auto looping = std::make_shared<UIMovementTask>(Vector2(0, 0), Vector2(8, 0), &rect, duration, true, std::nullopt);
    TaskExtensions::Start(looping);
    EXPECT_EQ(looping->Status(), ZbTaskStatus::ERROR);
    EXPECT_THAT(looping->Error()->Message(), HasSubstr("looping UIMovementTask needs a positive duration"));
  }
  auto& factory = Object("mover").AddComponent<UIMovementTaskFactory>(Vector2(0, 0), Vector2(8, 0), nullptr, 0.5f,
                                                                      false, std::nullopt);
  auto orphan = factory.CreateTask();
  TaskExtensions::Start(orphan);
  // A missing rectangle counts as nothing to move and not as a fault: the task succeeds inside
  // Start.
  EXPECT_TRUE(orphan->IsSuccess());
}

class ClipPlayback : public Factories {
 protected:
  ClipPlayback() : player(Object("dancer").AddComponent<Zorbel::Platform::Animation>()) {
    auto clip = std::make_shared<Zorbel::Platform::AnimationClip>();
    clip->name = "wave";
    clip->bindings.push_back(
        {"", Zorbel::Platform::AnimatedProperty::LocalPositionX, AnimationCurve::Linear(0.0f, 1.0f, 0.5f, 5.0f)});
    player.AddClip(clip);
  }
  float X() const { return player.transform().localPosition().x; }

  Zorbel::Platform::Animation& player;
};

TEST_F(ClipPlayback, PlaysTheClipFromItsFirstPoseToItsEnd) {
  auto& factory = Object("factory").AddComponent<LegacyAnimationTaskFactory>(&player, "wave");
  auto task = factory.CreateTask();
  TaskExtensions::Start(task);
  EXPECT_FLOAT_EQ(X(), 1.0f);  // the first pose at once
  EXPECT_TRUE(player.IsPlaying("wave"));
  // Three steps reach 0.375 s of the 0.5 s clip; three more reach 0.75 s, well past its end, and x
  // stays at 5.
  Frames(3, kEighth);
  EXPECT_TRUE(task->IsRunning());
  Frames(3, kEighth);
  EXPECT_TRUE(task->IsSuccess());
  EXPECT_FLOAT_EQ(X(), 5.0f);
}

TEST_F(ClipPlayback, CancelStopsThePlayerAfterOneFrameOfItsFirstPose) {
  auto task = std::make_shared<LegacyAnimationTask>(LegacyAnimationData{&player, "wave"});
  TaskExtensions::Start(task);
  Frames(2, kEighth);
  // Two frames are 0.25 s, half the clip, so the cancel comes in mid-play. It completes only on
  // the second frame after the request; until then the task still counts as running.
  task->Cancel();
  Frame(kEighth);  // notices the cancel: stops and starts the clip again
  EXPECT_TRUE(task->IsRunning());
  Frame(kEighth);
  EXPECT_EQ(task->Status(), ZbTaskStatus::CANCEL);
  EXPECT_FALSE(player.isPlaying());
}

TEST_F(ClipPlayback, MissingPlayerOrClipEndsErrorWithAClearMessage) {
  struct Case {
    Zorbel::Platform::Animation* animation;
    const char* name;
    const char* message;
  };
  // Each fault is found inside Start and kept as the task's error instead of being thrown. An
  // empty name has its own message, distinct from that for a name the player has no clip for.
  for (const Case& c :
       {Case{nullptr, "wave", "animation can not be null."}, Case{&player, "", "animation name can not be empty."},
        Case{&player, "jump", "animation has no clip named \"jump\"."}}) {
    auto task = std::make_shared<LegacyAnimationTask>(c.animation, c.name);
    TaskExtensions::Start(task);
    EXPECT_EQ(task->Status(), ZbTaskStatus::ERROR);
    EXPECT_EQ(task->Error()->Message(), c.message);
  }
}

}  // namespace
}  // namespace tasks_test
