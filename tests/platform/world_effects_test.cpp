// Particle emitters and the skeletal-animation stand-in.
#include "platform/engine_log.h"
#include "platform/world/particle_system.h"
#include "platform/world/skeleton_animation.h"
#include "tests/platform/render_test_support.h"

#include <gtest/gtest.h>

namespace desktop_test {
namespace {

// Drives particle emitters and skeleton animations with hand-stepped time, so that each expected
// count, position and event follows from simple arithmetic. The particle tests end the automatic
// play or set values during it, step the engine with Tick and read the live particles back. The
// track tests call Update on a bare SkeletonAnimationState and compare its event log, with no
// engine involved. The component test then shows the same state being driven by the engine clock,
// and the library test loads sprites before the skeletons that refer to them.
TEST(ParticleSystem, EmitsAtItsRateAndInBurstsUpToItsMaximum) {
  EngineFixture f;
  ParticleSystem& system = f.scene().CreateGameObject("sparks").AddComponent<ParticleSystem>();
  EXPECT_NE(system.GetComponent<ParticleSystemRenderer>(), nullptr);
  EXPECT_TRUE(system.isPlaying());  // plays on awake
  // Ends the run begun on awake, so that Play() below starts a new one from time 0 with the new
  // settings.
  system.Stop(true);
  system.rateOverTime = 20;
  system.startLifetime = 10;
  system.bursts = {{0, 5}, {0.5f, 3}};
  system.Play();
  EXPECT_EQ(system.particleCount(), 5);            // the burst at time 0 leaves at once
  // With a lifetime of 10 s nothing dies meanwhile: 5 + 20 * 0.5 + 3 = 18.
  for (int i = 0; i < 30; ++i) f.Tick(1.0f / 60);  // half a second: 10 by rate, 3 by the second burst
  EXPECT_EQ(system.particleCount(), 18);
  system.maxParticles = 20;
  // 18 + 10 would be 28; the maximum cuts the request short instead of refusing it.
  system.Emit(10);
  EXPECT_EQ(system.particleCount(), 20);
}

TEST(ParticleSystem, ParticlesMoveAndDieAndStoppingRaisesOnStoppedOnce) {
  EngineFixture f;
  ParticleSystem& system = f.scene().CreateGameObject("smoke").AddComponent<ParticleSystem>();
  system.Stop(true);
  system.loop = false;
  system.duration = 0.2f;
  system.rateOverTime = 0;
  system.bursts = {{0, 4}};
  system.startLifetime = 0.5f;
  system.startSpeed = 2;
  system.shape = ParticleSystem::ShapeType::Cone;
  system.angle = 0;  // straight up
  int stops = 0;
  system.onStopped.AddListener([&] { ++stops; });
  system.Play();
  // One step past the 0.2 s run but short of the 0.5 s lifetime; at speed 2 the particles have
  // risen 2 * 0.25 = 0.5.
  f.Tick(0.25f);
  ASSERT_EQ(system.particleCount(), 4);
  EXPECT_NEAR(system.particles()[0].position.y, 0.5f, 1e-4f);
  EXPECT_FALSE(system.isEmitting());  // the 0.2 s run is over
  EXPECT_EQ(stops, 0);                // particles still alive
  f.Tick(0.3f);
  EXPECT_EQ(system.particleCount(), 0);
  EXPECT_TRUE(system.isStopped());
  // The extra frame after the stop would push the counter to 2 if the event were raised again.
  f.Tick(0.1f);
  EXPECT_EQ(stops, 1);
}

TEST(ParticleSystem, PauseFreezesAndStopLetsParticlesPlayOut) {
  EngineFixture f;
  ParticleSystem& system = f.scene().CreateGameObject("coins").AddComponent<ParticleSystem>();
  system.startLifetime = 1;
  system.rateOverTime = 60;
  f.Tick(0.5f);
  int alive = system.particleCount();
  ASSERT_GT(alive, 0);
  system.Pause();
  f.Tick(0.5f);
  EXPECT_EQ(system.particleCount(), alive);
  EXPECT_TRUE(system.isPaused());
  system.Play();  // resumes
  // Without the argument, living particles stay. The pause did not age them, so 0.25 s later the
  // oldest is 0.75 s into its 1 s life.
  system.Stop();
  f.Tick(0.25f);
  EXPECT_GT(system.particleCount(), 0);
  f.Tick(1.0f);
  EXPECT_EQ(system.particleCount(), 0);
}

std::shared_ptr<SkeletonData> Chest() {
  auto data = std::make_shared<SkeletonData>();
  data->name = "chest";
  data->animations = {{"idle", 1.0f}, {"open", 0.5f}};
  return data;
}

TEST(SkeletonAnimationState, TracksPlayQueueAndReportCompletion) {
  SkeletonAnimationState state(Chest());
  std::vector<std::string> log;
  state.Start.AddListener([&](SkeletonTrackEntry& e) { log.push_back("start " + e.animationName()); });
  state.Complete.AddListener([&](SkeletonTrackEntry& e) { log.push_back("complete " + e.animationName()); });
  state.End.AddListener([&](SkeletonTrackEntry& e) { log.push_back("end " + e.animationName()); });

  SkeletonTrackEntry* open = state.SetAnimation(0, "open", false);
  ASSERT_NE(open, nullptr);
  EXPECT_FLOAT_EQ(open->animationEnd, 0.5f);
  // The delay counts from the end of "open": 0.5 + 0.25 = 0.75 s. Until then "open" stays current
  // although it has completed.
  state.AddAnimation(0, "idle", true, 0.25f);
  state.Update(0.6f);  // open completes at 0.5; idle waits 0.25 more
  EXPECT_EQ(state.GetCurrent(0)->animationName(), "open");
  state.Update(0.2f);  // 0.8 >= 0.75: idle starts 0.05 in
  ASSERT_EQ(state.GetCurrent(0)->animationName(), "idle");
  EXPECT_NEAR(state.GetCurrent(0)->trackTime, 0.05f, 1e-5f);
  // Track time goes from 0.05 to 2.05 and passes the 1 s length at 1 and at 2.
  state.Update(2.0f);  // the loop completes twice
  state.TimeScale = 0;
  state.Update(5.0f);  // paused
  // Clearing raises End for the current entry, which gives the last line of the log.
  state.ClearTrack(0);
  EXPECT_EQ(state.GetCurrent(0), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"start open", "complete open", "end open", "start idle", "complete idle",
                                           "complete idle", "end idle"}));
}

TEST(SkeletonAnimationState, UnknownAnimationsAreRefusedWithAnError) {
  LogCapture capture;
  SkeletonAnimationState state(Chest());
  EXPECT_EQ(state.SetAnimation(0, "dance", false), nullptr);
  EXPECT_TRUE(capture.Has(LogLevel::Error, "Animation not found: dance (skeleton chest)"));
  // Without skeleton data even "idle" is unknown.
  SkeletonAnimationState empty;
  EXPECT_EQ(empty.AddAnimation(1, "idle", true, 0), nullptr);
}

TEST(SkeletonAnimation, ComponentStartsItsInitialAnimationAndFollowsTheClock) {
  EngineFixture f;
  GameObject& object = f.scene().CreateGameObject("chest");
  // Inactive while being set up, because waking is what builds the state from the asset and the
  // initial animation.
  object.SetActive(false);
  SkeletonAnimation& skeleton = object.AddComponent<SkeletonAnimation>();
  skeleton.skeletonDataAsset = Chest();
  skeleton.initialAnimation = "idle";
  EXPECT_FALSE(skeleton.valid());  // no state before it wakes
  object.SetActive(true);
  ASSERT_TRUE(skeleton.valid());
  skeleton.timeScale = 2;
  f.Tick(0.25f);
  // 0.25 s at time scale 2 is 0.5 s of track time.
  EXPECT_NEAR(skeleton.AnimationState()->GetCurrent(0)->trackTime, 0.5f, 1e-5f);
  SkeletonPose pose = SkeletonPose::Of(skeleton.AnimationState()->GetCurrent(0));
  EXPECT_NEAR(pose.lift, 0.0f, 1e-4f);  // half way through the bob
}

TEST(SkeletonLibrary, LoadsTheContentSkeletonsWithTheirSprites) {
  SpriteLibrary sprites;
  sprites.LoadFolder(ZORBEL_CONTENT_DIR);
  SkeletonLibrary library;
  library.LoadFolder(ZORBEL_CONTENT_DIR, sprites);
  auto chest = library.Find("treasure_chest");
  ASSERT_NE(chest, nullptr);
  EXPECT_NE(chest->sprite, nullptr);
  EXPECT_NE(chest->FindAnimation("open"), nullptr);
  EXPECT_EQ(library.Find("dragon"), nullptr);
}

}  // namespace
}  // namespace desktop_test
