// Animation and effect components: the shared run (ping-pong, loop, pool reuse, restarts), fades
// and their pop-up close notice, colours, flights, rotation, camera size and the hook components.
#include <gtest/gtest.h>

#include "foundation/pool_mgr.h"
#include "foundation/zb_exception.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/world/camera.h"
#include "platform/world/skeleton_animation.h"
#include "platform/world/sprite_renderer.h"
#include "presentation/presentation.h"
#include "tasks/task_extensions.h"
#include "tests/presentation/presentation_test_support.h"

namespace {

using presentation_test::TestEngine;
using Zorbel::Platform::Color;
using Zorbel::Platform::GameObject;
using Zorbel::Platform::SpriteRenderer;
using Zorbel::Platform::Vector3;

// Runs the animation and effect components against a test engine stepped by hand, where Run(n)
// advances n frames of 0.1 s. A typical test adds a component, fills its underscore fields, starts
// it, steps part of the way to check an interpolated value, and then steps past the end to check
// the final state, hooks and activation. Pool tests register a template, instantiate it as a
// hidden prefab, and take copies through the shared PoolMgr. Several tests end a run early by
// restarting it, destroying an object it uses or returning the object to its pool.
class AnimationTest : public ::testing::Test {
 protected:
  GameObject& Make(const char* name) { return test.scene().CreateGameObject(name); }
  TestEngine test;
};

TEST_F(AnimationTest, APingPongScaleRunTwiceReturnsToItsFirstScale) {
  auto& box = Make("Box");
  auto& scale = box.AddComponent<AnimScale>();
  scale._scaleTo = {2, 2, 1};
  scale._time = 0.5f;
  scale._isPingPong = true;
  scale.StartScale();
  test.Run(3);
  // 0.3 s of 0.5 s is 0.6 of the way from 1 to 2.
  EXPECT_FLOAT_EQ(box.transform().localScale().x, 1.6f);
  test.Run(3);
  EXPECT_EQ(box.transform().localScale(), Vector3(2, 2, 1));
  // Ping-pong swaps the direction on each start, so the second run leads from 2 back to 1.
  scale.StartScale();
  test.Run(6);
  EXPECT_EQ(box.transform().localScale(), Vector3::one());
  // On this component the awaitable start throws instead of returning a task.
  EXPECT_THROW(scale.StartAnimAsync(), Zorbel::Base::ZbException);
}

TEST_F(AnimationTest, ALoopingRunOnTheParentStartsAgainAtItsEnd) {
  auto& parent = Make("Parent");
  auto& child = test.scene().CreateGameObject("Child", &parent);
  auto& offset = child.AddComponent<VFXOffset>();
  offset._offSet = {1, 0, 0};
  offset._time = 0.5f;
  offset._loop = true;
  // The component sits on the child but moves the parent; the child's local position must stay at
  // zero.
  offset._actOnParent = true;
  offset.StartAnim();
  test.Run(4);  // 0.4 s into the second run... first run ends at 0.5 s
  // 0.4 s of the 0.5 s run is 0.8 of the offset.
  EXPECT_NEAR(parent.transform().localPosition().x, 0.8f, 1e-5f);
  test.Run(2);
  // The fifth frame ended the first run, so the sixth is 0.1 s into the next: 0.1 / 0.5 = 0.2. The
  // loop goes back to the start position and does not add up offsets.
  EXPECT_NEAR(parent.transform().localPosition().x, 0.2f, 1e-5f);  // started over
  EXPECT_TRUE(offset.IsRunning());
  EXPECT_EQ(child.transform().localPosition(), Vector3());
}

TEST_F(AnimationTest, AFadeToZeroHidesTheObjectOneFrameLaterAndTellsTheTutorial) {
  auto& popup = test.MakeUi("Popup");
  auto& group = popup.AddComponent<Zorbel::Platform::CanvasGroup>();
  auto& fade = popup.AddComponent<UICanvasFade>();
  fade._fadeTo = 0.0f;
  fade._time = 0.3f;
  fade._disableWhenInvisible = true;
  std::vector<std::string> heard;
  fade._hookFadeEnd.AddListener([&] { heard.push_back("end"); });
  fade._hookUIHidden.AddListener([&] { heard.push_back("hidden"); });
  // Kept in a variable because RemoveListener at the end needs the same action again.
  const auto closed =
      Zorbel::Base::ZbAction<GameObject*>::FromCallable([&](GameObject* o) { heard.push_back(o->name()); });
  UICanvasFade::PopupCloseEvent.AddListener(closed);
  fade.StartFade();
  test.Run(3);
  EXPECT_EQ(group.alpha, 0.0f);
  // The order matters to listeners: the fade's own end hook, its hidden hook, then the shared
  // close event with the object.
  EXPECT_EQ(heard, (std::vector<std::string>{"end", "hidden", "Popup"}));
  EXPECT_FALSE(fade.IsVisible());
  // Still active in the frame in which the fade ended, so the listeners above ran on an active
  // object.
  EXPECT_TRUE(popup.activeSelf());
  test.Run(1);
  EXPECT_FALSE(popup.activeSelf());
  // The event is static and outlives this test, while the listener writes to a local vector. The
  // checks above are EXPECTs, so a failed one does not skip this removal.
  UICanvasFade::PopupCloseEvent.RemoveListener(closed);
}

TEST_F(AnimationTest, ANewFadeCancelsTheHideStillPendingAndPingPongFadesBackIn) {
  auto& popup = test.MakeUi("Popup");
  auto& group = popup.AddComponent<Zorbel::Platform::CanvasGroup>();
  auto& fade = popup.AddComponent<UICanvasFade>();
  fade._time = 0.2f;
  fade._disableWhenInvisible = true;
  fade._isPingPong = true;
  int visible = 0;
  fade._hookUIVisible.AddListener([&] { ++visible; });
  fade.StartFade();
  // Two frames finish the 0.2 s fade-out and leave the hide waiting for the next frame.
  test.Run(2);
  fade.StartFade();  // before the hide: it stays shown and fades back in
  // Covers the frame in which the old hide was due as well as the whole fade back in.
  test.Run(3);
  EXPECT_TRUE(popup.activeSelf());
  EXPECT_EQ(group.alpha, 1.0f);
  EXPECT_EQ(visible, 1);
  EXPECT_TRUE(fade.IsVisible());
}

TEST_F(AnimationTest, TheAwaitableFadeEndsWhenTheFadeHasEnded) {
  auto& popup = test.MakeUi("Popup");
  auto& group = popup.AddComponent<Zorbel::Platform::CanvasGroup>();
  auto& fade = popup.AddComponent<UICanvasFade>();
  fade._fadeTo = 0.5f;
  fade._time = 0.3f;
  auto task = fade.AsyncStartFade();
  Zorbel::Task::TaskExtensions::Start(task);
  test.Run(2);
  // 0.2 s into a 0.3 s fade the task is still waiting.
  EXPECT_TRUE(task->IsRunning());
  test.Run(3);
  EXPECT_TRUE(task->IsSuccess());
  EXPECT_EQ(group.alpha, 0.5f);
  // Half transparent still counts as visible.
  EXPECT_TRUE(fade.IsVisible());
}

TEST_F(AnimationTest, EffectsSpawnFromThePoolAtTheSpawnerByIndexOrId) {
  test.engine().templates().Register("Puff", [](GameObject& root) { root.AddComponent<SpriteRenderer>(); });
  auto& puff = test.scene().Instantiate("Puff");
  // The template stays hidden, which also keeps it out of the renderer count at the end.
  puff.SetActive(false);
  auto& pool = Zorbel::Pool::PoolMgr::Instance();
  pool.CreatePool(puff, 3);
  auto& spawner = Make("Spawner").AddComponent<AnimSpawnEffects>();
  spawner.transform().SetPosition({2, 3, 0});
  spawner._effectsObjects = {&puff, &puff};
  // Ids pair with the effect objects by index.
  spawner._fxId = {'a', 'b'};
  GameObject* first = spawner.SpawnEffects(0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(first->transform().position(), Vector3(2, 3, 0));
  // An index past the two entries gives null, not an error.
  EXPECT_EQ(spawner.SpawnEffects(5), nullptr);
  spawner._fxId = {'a', 'a'};
  spawner.SpawnEffectsById('a');  // both templates: the pool's last two copies
  spawner.SpawnEffectsById('z');
  // One copy by index and two by the id 'a' make three; the unknown id 'z' added none.
  EXPECT_EQ(test.scene().FindObjectsOfType<SpriteRenderer>().size(), 3u);
}

TEST_F(AnimationTest, AColourStartedAgainEndsTheRunningOneAndStartsOverFromTheStartColour) {
  auto& gem = Make("Gem");
  auto& sprite = gem.AddComponent<SpriteRenderer>();
  auto& colour = gem.AddComponent<AnimColour>();
  colour._startColour = Color(1, 0, 0, 1);
  colour._endColour = Color(0, 0, 1, 0);
  colour._time = 1.0f;
  colour._disableOnInvisible = true;
  colour.StartAnim();
  // Half of the 1 s run: red has gone from 1 to 0.5.
  test.Run(5);
  EXPECT_NEAR(sprite.color.r, 0.5f, 1e-5f);
  colour.StartAnim();
  // Checked before another frame runs: starting applies the start colour at once, not the
  // half-blended one.
  EXPECT_EQ(sprite.color, Color(1, 0, 0, 1));
  test.Run(10);
  EXPECT_FALSE(gem.activeSelf());  // the end alpha is 0
}

TEST_F(AnimationTest, APooledEffectHandedOutAgainShowsItsStartValues) {
  test.engine().templates().Register("Spark", [](GameObject& root) {
    root.AddComponent<SpriteRenderer>();
    auto& scale = root.AddComponent<AnimScale>();
    scale._scaleTo = {3, 3, 1};
    scale._time = 1.0f;
    auto& colour = root.AddComponent<AnimColour>();
    colour._startColour = Color::White();
    colour._endColour = Color(0, 1, 0, 1);
    colour._isPingPong = true;
  });
  auto& prefab = test.scene().Instantiate("Spark");
  prefab.SetActive(false);
  auto& pool = Zorbel::Pool::PoolMgr::Instance();
  // With a single copy, the next hand-out after Destroy has to be the same object, still carrying
  // whatever the cut-off run left behind.
  pool.CreatePool(prefab, 1);
  GameObject& first = pool.CreateInstance(prefab);
  first.GetComponent<AnimScale>()->StartScale();
  first.GetComponent<AnimColour>()->StartAnim();
  // Stops at 0.4 of the way, with the scale at 1 + 0.4 * 2 = 1.8 and the colour partly green.
  test.Run(4);
  pool.Destroy(first);
  GameObject& again = pool.CreateInstance(prefab);
  // Asserted first, since the checks below would say nothing about resetting if a new copy had
  // been handed out.
  ASSERT_EQ(&again, &first);
  EXPECT_EQ(again.transform().localScale(), Vector3::one());
  EXPECT_EQ(again.GetComponent<SpriteRenderer>()->color, Color::White());
  EXPECT_FALSE(again.GetComponent<AnimScale>()->IsRunning());
}

TEST_F(AnimationTest, AnEffectOnAnotherObjectOutlivesNeitherThatObjectNorItself) {
  auto& lamp = Make("Lamp");
  auto& highlight = lamp.AddComponent<VFXHighlight>();
  highlight._highlightColour = Color(1, 1, 0, 1);
  highlight._time = 1.0f;
  auto& gem = Make("Gem");
  gem.AddComponent<SpriteRenderer>();
  highlight.StartHighLight(gem);
  test.Run(2);
  test.scene().Destroy(gem);  // destroyed during the run
  // There is no value to check here: the highlight has to step on without using the gem it was
  // colouring.
  test.Run(3);

  test.engine().templates().Register("Glow", [](GameObject& root) { root.AddComponent<SpriteRenderer>(); });
  auto& prefab = test.scene().Instantiate("Glow");
  prefab.SetActive(false);
  auto& pool = Zorbel::Pool::PoolMgr::Instance();
  pool.CreatePool(prefab, 1);
  GameObject& glow = pool.CreateInstance(prefab);
  highlight.StartHighLight(glow);  // registers to reset the pooled copy on its next hand-out
  test.Run(2);
  // The highlight goes while the glow is still handed out, so its registered reset outlasts it in
  // the pool unless it is dropped.
  test.scene().Destroy(lamp);
  test.Run(1);
  pool.Destroy(glow);
  EXPECT_EQ(&pool.CreateInstance(prefab), &glow);  // the gone highlight is not called
  test.Run(2);
}

TEST_F(AnimationTest, FlightsMoveToTheirEndsAndHideOrReturnToThePoolAtTheEnd) {
  auto& bird = Make("Bird");
  bird.transform().SetPosition({1, 1, 0});
  auto& fly = bird.AddComponent<AnimFly>();
  fly._offset = {0, 2, 0};
  fly._time = 0.5f;
  fly._disableOnEnd = true;
  // Without a target the flight ends at the start position plus the offset: (1,1) + (0,2) = (1,3).
  fly.StartFlyTo();
  test.Run(5);
  EXPECT_EQ(bird.transform().position(), Vector3(1, 3, 0));
  EXPECT_FALSE(bird.activeSelf());
  bird.SetActive(true);
  fly._disableOnEnd = false;
  // The overload with a vector takes an absolute position, and the offset plays no part.
  fly.StartFlyTo(Vector3(4, 3, 0));
  test.Run(5);
  EXPECT_EQ(bird.transform().position(), Vector3(4, 3, 0));
  fly.ResetToOriginal();
  // The original is where the bird stood before its first flight, not (1,3) where the second one
  // began.
  EXPECT_EQ(bird.transform().position(), Vector3(1, 1, 0));
  EXPECT_FLOAT_EQ(fly.AnimTime(), 0.5f);

  auto& coin = Make("Coin");
  // A weak reference can be asked about the coin after its destruction, where a plain one would
  // dangle.
  const Zorbel::Platform::WeakRef<GameObject> coinRef(&coin);
  fly._destroyOnEnd = true;
  fly.StartFlyTo(coin);  // an object not from a pool is destroyed
  // Five frames for the 0.5 s flight and one more for the destruction to take effect.
  test.Run(6);
  EXPECT_FALSE(coinRef);
}

TEST_F(AnimationTest, AWayPointFlightWithPingPongAndLoopGoesBackTheWayItCame) {
  auto& walker = Make("Walker");
  auto& a = Make("A");
  a.transform().SetPosition({1, 0, 0});
  auto& b = Make("B");
  b.transform().SetPosition({1, 1, 0});
  auto& route = walker.AddComponent<AnimFlyWayPoint>();
  route._wayPoints = {&a, &b};
  // The time applies to each leg: two frames to A and two more to B.
  route._time = 0.2f;
  route._isPingPong = true;
  route._loop = true;
  route.StartAnim();
  test.Run(2);
  EXPECT_EQ(walker.transform().position(), Vector3(1, 0, 0));
  test.Run(2);
  EXPECT_EQ(walker.transform().position(), Vector3(1, 1, 0));
  test.Run(2);  // back: B (already there), then A
  test.Run(2);
  EXPECT_EQ(walker.transform().position(), Vector3(1, 0, 0));
  // A looping route does not end by itself.
  route.StopAnim();
  EXPECT_FALSE(route.IsRunning());
}

TEST_F(AnimationTest, AWayPointDestroyedDuringItsLegEndsTheFlightWhereTheObjectStands) {
  auto& walker = Make("Walker");
  auto& target = Make("Target");
  target.transform().SetPosition({1, 0, 0});
  auto& route = walker.AddComponent<AnimFlyWayPoint>();
  route._wayPoints = {&target};
  route._time = 1.0f;
  route._loop = true;
  route.StartAnim();
  test.Run(3);
  test.scene().Destroy(target);
  test.Run(1);
  // Read one frame after Destroy, once the target is gone; the position must then hold exactly
  // through five more frames.
  const Vector3 stopped = walker.transform().position();
  test.Run(5);
  EXPECT_EQ(walker.transform().position(), stopped);
  EXPECT_FALSE(route.IsRunning());  // the loop has no way point left
}

TEST_F(AnimationTest, RotationTakesTheShortestWayAndTheCameraSizeFollowsTheSetUp) {
  auto& wheel = Make("Wheel");
  wheel.transform().SetLocalRotation(350.0f);
  auto& rotate = wheel.AddComponent<AnimRotate>();
  // From 350 to 10 the short way is +20 degrees, so the angle runs on to 370 without wrapping,
  // with 360 at half time.
  rotate._angle = 10.0f;
  rotate._time = 0.4f;
  rotate.StartAnim();
  test.Run(2);
  EXPECT_NEAR(wheel.transform().localRotation(), 360.0f, 1e-4f);
  test.Run(2);
  EXPECT_NEAR(wheel.transform().localRotation(), 370.0f, 1e-4f);

  Zorbel::Screen::ScreenSetUp setUp;
  auto& eye = Make("Eye");
  auto& camera = eye.AddComponent<Zorbel::Platform::Camera>();
  camera.orthographicSize = 3.0f;
  auto& zoom = eye.AddComponent<AnimCamSize>();
  zoom._screenSetUp = &setUp;
  zoom._sizePercentage = 0.5f;
  zoom._time = 0.2f;
  zoom.StartAnim();
  test.Run(2);
  EXPECT_FLOAT_EQ(camera.orthographicSize, 3.0f);  // 0.5 × 6 on the 540 x 960 screen
  // The first run began at its target of 3. Starting from 5 gives the second a distance to cover:
  // after one of two frames it is at 4.
  camera.orthographicSize = 5.0f;
  zoom.StartAnim();
  test.Run(1);
  EXPECT_FLOAT_EQ(camera.orthographicSize, 4.0f);
}

TEST_F(AnimationTest, ConstantFlightMovesAlongItsDirectionUntilItsLifeEnds) {
  auto& leaf = Make("Leaf");
  auto& fly = leaf.AddComponent<AnimFlyConstant>();
  fly._maxLifeTime = 0.5f;
  fly._speed = 2.0f;
  fly.StartFlyConstant({3, 4, 0});
  // Twice the life time. The direction is normalised to (0.6, 0.8), and speed 2 for 0.5 s covers a
  // distance of 1, so the leaf stops there.
  test.Run(10);
  EXPECT_NEAR(leaf.transform().position().x, 0.6f, 1e-4f);
  EXPECT_NEAR(leaf.transform().position().y, 0.8f, 1e-4f);
  EXPECT_FALSE(fly.IsFlying());
}

TEST_F(AnimationTest, SkeletonEndActionsRunOnceAndTheOnceOnEndLabelFollows) {
  auto data = std::make_shared<Zorbel::Platform::SkeletonData>();
  data->name = "hero";
  data->animations = {{"intro", 0.3f}, {"idle", 1.0f}};
  auto& hero = Make("Hero");
  auto& skeleton = hero.AddComponent<Zorbel::Platform::SkeletonAnimation>();
  skeleton.skeletonDataAsset = data;
  skeleton.initialAnimation = "intro";
  skeleton.initialLoop = false;
  // The component was added to an active object before its data was set, so the state is built
  // here explicitly.
  skeleton.Initialize(true);
  auto& controller = hero.AddComponent<SkeletonController>();
  controller._skeleton = &skeleton;
  controller._animateOnceOnEndLabel = "idle";
  int ended = 0, shown = 0;
  controller._hookShown.AddListener([&] { ++shown; });
  controller.SetOnEnd([&] { ++ended; });
  // 0.5 s is past the 0.3 s intro: the end action has run and the label has switched the track to
  // "idle".
  test.Run(5);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(skeleton.AnimationState()->GetCurrent(0)->animationName(), "idle");
  // Two seconds of "idle" must not run the end action again.
  test.Run(20);
  EXPECT_EQ(ended, 1);
  int hidden = 0;
  controller._hookHidden.AddListener([&] { ++hidden; });
  hero.SetActive(false);
  // Deactivating fires the hidden hook immediately and takes the controller off the animation's
  // events.
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(controller.IsListening());
  hero.SetActive(true);  // shown again: the once-on-end switch is added, then replaced with the rest
  test.Run(1);
  controller.SwitchAnimation("intro");
  controller.SetOnEnd([&] { ++ended; });
  test.Run(5);
  EXPECT_EQ(ended, 2);
  // The new end action replaced the pending switch to "idle", so the track stays on "intro".
  EXPECT_EQ(skeleton.AnimationState()->GetCurrent(0)->animationName(), "intro");
  hero.SetActive(false);  // the hidden hook counts into this body's counters: hide before they go
}

TEST_F(AnimationTest, HookComponentsSwapImagesAndFireAfterTheDelayOnEachHandOut) {
  // The sprites stay empty; the test compares their addresses.
  Zorbel::Platform::Sprite sprites[2];
  auto& icon = test.MakeUi("Icon");
  auto& image = icon.AddComponent<Zorbel::Platform::Image>();
  auto& swap = icon.AddComponent<UISwapImage>();
  swap._sprites = {&sprites[0], &sprites[1]};
  swap._imageUI = &image;
  swap.SwitchImage();
  // The first switch goes to index 1, as index 0 counts as the one already shown; the next wraps
  // round to 0.
  EXPECT_EQ(image.sprite, &sprites[1]);
  swap.SwitchImage();
  EXPECT_EQ(image.sprite, &sprites[0]);
  swap.SetEnabled(false);
  // A disabled component ignores the call.
  swap.SwitchImage();
  EXPECT_EQ(image.sprite, &sprites[0]);

  int fired = 0;
  test.engine().templates().Register("Pop", [&fired](GameObject& root) {
    auto& delay = root.AddComponent<DelayEventOnCreate>();
    delay._delayTime = 0.3f;
    delay._hookToTrigger.AddListener([&fired] { ++fired; });
  });
  auto& prefab = test.scene().Instantiate("Pop");
  prefab.SetActive(false);
  auto& pool = Zorbel::Pool::PoolMgr::Instance();
  pool.CreatePool(prefab, 1);
  auto& pop = pool.CreateInstance(prefab);
  // 0.2 s is short of the 0.3 s delay; two more frames pass it.
  test.Run(2);
  EXPECT_EQ(fired, 0);
  test.Run(2);
  EXPECT_EQ(fired, 1);
  pool.Destroy(pop);
  // The same copy again: the delay restarts with each hand-out, not just when the object is first
  // created.
  pool.CreateInstance(prefab);
  test.Run(4);
  EXPECT_EQ(fired, 2);
}

}  // namespace
