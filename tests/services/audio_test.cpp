// Music and effects on silent sources that still keep playback time: defaults, the source pool,
// mutes, fades and the missing clip.
#include <gtest/gtest.h>

#include "services/audio_manager.h"
#include "tasks/task_extensions.h"
#include "tests/support/test_engine.h"

namespace {

using namespace Zorbel::Audio;
using test_support::TestEngine;
using Zorbel::Platform::AudioClip;

// The sample count is seconds times kFrequency, cut to a whole number and then doubled. The
// samples are all zero, so nothing is heard, but the clip still has a length for the tests to time
// against.
AudioClip Clip(float seconds) {
  return AudioClip("beep", std::vector<int16_t>(static_cast<std::size_t>(seconds * AudioClip::kFrequency) * 2, 0));
}

class AudioTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, so volumes, mutes and pool counts do not carry
  // over through this engine.
  TestEngine test{3, ZORBEL_CONTENT_DIR};
  AudioClip shortClip = Clip(0.5f);
};

TEST_F(AudioTest, WithoutStoredSettingsMusicAndEffectsPlayAtHalfVolume) {
  AudioManager& audio = AudioManager::Instance();
  EXPECT_EQ(audio.BGMVolume(), 0.5f);
  EXPECT_EQ(audio.EffectVolume(), 0.5f);
  EXPECT_FALSE(audio.IsBGMMuted());
  EXPECT_FALSE(audio.IsEffectMuted());
  // Two idle sources is the starting point that the pool counts in the other tests build on.
  EXPECT_EQ(audio.IdleSourceCount(), 2u);
  audio.PlayBGM(&shortClip, 0.0f);
  EXPECT_TRUE(audio.IsBGMPlaying());
  EXPECT_EQ(audio.gameObject().name(), "AudioManager");
  EXPECT_TRUE(audio.gameObject().survivesSceneLoad());
  EXPECT_THROW(audio.PlayBGM(nullptr, 0.0f), Zorbel::Base::ZbException);
}

TEST_F(AudioTest, ThreeEffectsAtOnceGrowThePoolToThreeAndEndWhenTheClipWould) {
  AudioManager& audio = AudioManager::Instance();
  std::vector<std::shared_ptr<AudioTask>> effects;
  // The second argument starts the task at once and the third makes it loop. Three one-shot
  // effects need one source more than the two idle ones, so the pool has to grow.
  for (int i = 0; i < 3; ++i) effects.push_back(audio.PlayEffect(&shortClip, true, false));
  EXPECT_EQ(audio.RunningEffectCount(), 3u);
  EXPECT_EQ(audio.IdleSourceCount(), 0u);
  test.RunSeconds(0.3f);
  EXPECT_TRUE(effects[0]->IsRunning());
  // 0.3 s and then 0.4 s make 0.7 s, past the 0.5 s clip, while the first check at 0.3 s still
  // fell inside it.
  test.RunSeconds(0.4f);
  for (const auto& effect : effects) EXPECT_TRUE(effect->IsSuccess());
  EXPECT_EQ(audio.RunningEffectCount(), 0u);
  // The source added for the third effect stays in the pool instead of being dropped, hence 3 and
  // not 2.
  EXPECT_EQ(audio.IdleSourceCount(), 3u);
}

TEST_F(AudioTest, MutingEffectsSilencesALoopAtOnceAndUnmutingRestoresIt) {
  AudioManager& audio = AudioManager::Instance();
  auto loop = audio.PlayEffect(&shortClip, true, true);
  // The cast is to a reference, so a task of another type throws here instead of giving a null
  // source.
  auto* source = dynamic_cast<InternalAudioTask&>(*loop).Source();
  test.RunSeconds(1.0f);
  EXPECT_TRUE(loop->IsRunning());  // a loop runs until cancelled
  audio.MuteEffect(true);
  EXPECT_EQ(source->volume(), 0.0f);
  // The mute is also stored, as 1 under exactly this key.
  EXPECT_EQ(test.engine().preferences().GetInt("EFFECT_MULTE", 0), 1);
  audio.MuteEffect(false);
  EXPECT_EQ(source->volume(), 0.5f);
  audio.EffectFadeOut(loop, 1.0f);
  // Halfway through a fade of 1 s from 0.5 the volume is about 0.25; the tolerance allows for the
  // fade moving in whole frames.
  test.RunSeconds(0.5f);
  EXPECT_NEAR(source->volume(), 0.25f, 0.02f);
  test.RunSeconds(0.6f);
  EXPECT_FALSE(loop->IsRunning());
  EXPECT_EQ(audio.RunningEffectCount(), 0u);
  // Fading out a task that has already ended does nothing.
  audio.EffectFadeOut(loop, 1.0f);
  // Long enough for a second fade to run its course; the count of two then shows that the source
  // came back exactly once.
  test.RunSeconds(1.2f);
  EXPECT_EQ(audio.IdleSourceCount(), 2u);
}

TEST_F(AudioTest, StoredSettingsAreReadBackAndABlockingFactoryWaitsForTheSound) {
  // Both values are stored before the manager is first asked for, because it is expected to come
  // up with them.
  test.engine().preferences().SetFloat("BGM_VOLUME", 0.8f);
  test.engine().preferences().SetInt("BGM_MUTE", 1);
  AudioManager& audio = AudioManager::Instance();
  EXPECT_EQ(audio.BGMVolume(), 0.8f);
  EXPECT_TRUE(audio.IsBGMMuted());

  auto& factory = test.engine().scene().CreateGameObject("sfx").AddComponent<AudioTaskFactory>();
  factory.clip = &shortClip;
  factory._blocking = true;
  auto blocking = factory.CreateTask();
  Zorbel::Task::TaskExtensions::Start(blocking);
  test.RunSeconds(0.2f);
  EXPECT_TRUE(blocking->IsRunning());
  factory._blocking = false;
  auto quick = factory.CreateTask();
  Zorbel::Task::TaskExtensions::Start(quick);
  // Without blocking, the task succeeds within Start, before a frame has passed, while its sound
  // plays on. The blocking one is still running after 0.2 s of its 0.5 s, so two effects count as
  // running.
  EXPECT_TRUE(quick->IsSuccess());
  EXPECT_EQ(audio.RunningEffectCount(), 2u);
}

TEST_F(AudioTest, AnEffectThatNeverPlaysHandsItsSourceBack) {
  AudioManager& audio = AudioManager::Instance();
  {
    auto dropped = audio.PlayEffect(&shortClip, false, false);  // made, never run, let go of
    // A task takes its source when it is made, not when it starts, so one of the two is already
    // gone here. The end of the scope drops the last reference and must give it back.
    EXPECT_EQ(audio.IdleSourceCount(), 1u);
  }
  auto cancelled = audio.PlayEffect(&shortClip, false, true);  // run by a group already cancelled
  auto group = std::make_shared<Zorbel::Task::CancelTokenSource>();
  group->Cancel();
  cancelled->SetCancelToken(group);
  Zorbel::Task::TaskExtensions::Start(cancelled);
  EXPECT_FALSE(cancelled->IsRunning());
  cancelled.reset();
  EXPECT_EQ(audio.RunningEffectCount(), 0u);
  EXPECT_EQ(audio.IdleSourceCount(), 2u);
  audio.PauseEffects(true);  // touches only live effects
  test.Run(2);
}

TEST_F(AudioTest, AFadeLetsGoOfAnEffectThatEndsAndStopsForMutes) {
  AudioManager& audio = AudioManager::Instance();
  auto fading = audio.PlayEffect(&shortClip, true, false);
  auto other = audio.PlayEffect(&shortClip, true, true);
  audio.EffectFadeOut(fading, 2.0f);
  test.RunSeconds(0.7f);  // the faded sound has ended; its source is idle again
  ASSERT_FALSE(fading->IsRunning());
  // The other source is held by the endless loop, so the only idle one is that of the faded
  // effect, which makes the reuse certain.
  auto reused = audio.PlayEffect(&shortClip, true, true);
  auto* source = dynamic_cast<InternalAudioTask&>(*reused).Source();
  EXPECT_EQ(source, dynamic_cast<InternalAudioTask&>(*fading).Source());
  // The old fade had about 1.3 s left, so these 2 s cover all of it.
  test.RunSeconds(2.0f);
  EXPECT_TRUE(reused->IsRunning());
  EXPECT_EQ(source->volume(), 0.5f) << "the old fade reached the effect now on its source";

  // Effects muted during a fade end the faded effect at once; music muted during a fade stays silent.
  audio.EffectFadeOut(reused, 2.0f);
  test.RunSeconds(0.5f);
  audio.MuteEffect(true);
  test.Run(2);
  EXPECT_FALSE(reused->IsRunning());
  EXPECT_TRUE(other->IsRunning());
  auto* music = audio.gameObject().GetComponent<Zorbel::Platform::AudioSource>();
  audio.BGMFadeIn(2.0f);
  audio.PlayBGM(&shortClip, 0.0f);
  test.RunSeconds(0.5f);
  audio.MuteBGM(true);
  // 1.5 s into the fade of 2 s: a fade still at work would be raising the volume now.
  test.RunSeconds(1.0f);
  EXPECT_EQ(music->volume(), 0.0f);
  audio.MuteBGM(false);
  // Unmuting gives the full set volume, not the level the broken-off fade had reached.
  EXPECT_EQ(music->volume(), 0.5f);
}

}  // namespace
