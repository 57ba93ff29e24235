// Audio sources on SDL's mixer (SDL's dummy audio driver: no sound card needed).
#include "desktop/sdl_audio_output.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "tests/platform/render_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>
#include <memory>

namespace desktop_test {
namespace {

// The same sources with a real mixer behind them (SDL's dummy audio driver: no sound card needed).
class SdlAudioOutputTest : public testing::Test {
 protected:
  // The members are initialised in the order they are declared: the engine fixture first, because
  // the source is created in its scene and kept as a reference.
  SdlAudioOutputTest()
      : clip(AudioClip::Synthesise(nlohmann::json::parse(R"({"name":"blip","kind":"tone","duration":0.5})"))),
        source(f.scene().CreateGameObject("speaker").AddComponent<AudioSource>()) {
    source.SetClip(&clip);
    // The environment is prepared before the output is made, because SDL looks at SDL_AUDIODRIVER
    // when its audio is opened.
    unsetenv("ZORBEL_AUDIO");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto opened = std::make_unique<SdlAudioOutput>();
    // The raw pointer is taken before ownership moves to the engine. It may be used until the
    // destructor replaces the output.
    output = opened.get();
    f.engine().SetAudioOutput(std::move(opened));
  }
  ~SdlAudioOutputTest() override {
    // Members are destroyed in reverse order, so the clip goes before the engine fixture. Taking
    // the mixer off the engine here comes ahead of both.
    f.engine().SetAudioOutput(nullptr);
    unsetenv("SDL_AUDIODRIVER");
  }
  EngineFixture f;
  AudioClip clip;
  AudioSource& source;
  SdlAudioOutput* output = nullptr;
};

TEST_F(SdlAudioOutputTest, VoicesPlayPauseAndStopOnTheMixerAndUnknownOnesAreIgnored) {
  ASSERT_TRUE(output->IsOpen()) << output->silentReason();
  IAudioOutput::Voice voice = output->Play(clip, 100, false);
  ASSERT_NE(voice, IAudioOutput::kNoVoice);
  EXPECT_TRUE(output->IsPlaying(voice));
  output->Pause(voice);
  EXPECT_TRUE(output->IsPlaying(voice));  // a paused voice still holds its channel
  output->Resume(voice);
  output->SetVolume(voice, 0.3f);
  output->Stop(voice);
  EXPECT_FALSE(output->IsPlaying(voice));
  output->Stop(voice);  // twice: ignored
  // A number that Play did not hand out here must simply read as not playing.
  EXPECT_FALSE(output->IsPlaying(voice + 7));
  EXPECT_EQ(output->Play(AudioClip(), 0, false), IAudioOutput::kNoVoice);  // nothing to play
}

TEST_F(SdlAudioOutputTest, SourcesPlayPauseSeekAndStopOnTheMixer) {
  ASSERT_TRUE(output->IsOpen()) << output->silentReason();
  source.loop = true;
  source.SetTime(0.25f);
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  source.Pause();
  source.UnPause();
  f.Tick(0.3f);  // past the end of the first pass: the whole clip loops from now on
  // The play position started at 0.25 s and moved on by 0.3 s, giving 0.55 s; less one pass of the
  // 0.5 s clip, that leaves 0.05 s.
  EXPECT_NEAR(source.time(), 0.05f, 1e-5f);
  source.SetVolume(0.2f);
  source.SetMute(true);
  AudioSource& second = f.scene().CreateGameObject("second").AddComponent<AudioSource>();
  second.SetClip(&clip);
  second.Play();
  // The tick is longer than the 0.5 s clip, so the second source runs out while the looping one
  // carries on.
  f.Tick(0.6f);  // the one-shot ends by itself
  EXPECT_FALSE(second.isPlaying());
  EXPECT_TRUE(source.isPlaying());
  // The destroyed object's source has already finished. The tick that follows runs the engine once
  // more with it gone, before the first source is stopped.
  f.scene().Destroy(second.gameObject());
  f.Tick(0.1f);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
}

TEST(SdlAudioOutputDevice, ReadsTheKernelsSoundCardList) {
  const auto folder = std::filesystem::temp_directory_path() / ("zorbel-cards-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const struct {
    const char* name;
    const char* text;
    bool card;
  } lists[] = {{"none", "--- no soundcards ---\n", false},
               {"one", " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n", true},
               {"empty", "", false}};
  for (const auto& list : lists) {
    std::ofstream(folder / list.name) << list.text;
    EXPECT_EQ(SdlAudioOutput::ListsASoundCard(folder / list.name), list.card) << list.name;
  }
  // A list that cannot be opened counts as having no card, the same as an empty one.
  EXPECT_FALSE(SdlAudioOutput::ListsASoundCard(folder / "missing"));
  std::filesystem::remove_all(folder);
}

TEST(SdlAudioOutputDevice, WithoutASoundCardTheAlsaDriverStaysQuiet) {
  // The case under test needs a machine without a card, so it is skipped where the kernel lists
  // one.
  if (SdlAudioOutput::ListsASoundCard("/proc/asound/cards")) GTEST_SKIP() << "this machine has a sound card";
  unsetenv("ZORBEL_AUDIO");
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  ::testing::internal::CaptureStderr();
  bool open = false;
  {
    // The inner scope destroys the output while stderr is still captured, so messages printed on
    // closing are examined along with those printed on opening.
    SdlAudioOutput output;
    open = output.IsOpen();
  }
  const std::string printed = ::testing::internal::GetCapturedStderr();
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(open);
  // The ALSA library starts its own error lines with this text, so finding it means the library
  // was reached and complained.
  EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
}

}  // namespace
}  // namespace desktop_test
