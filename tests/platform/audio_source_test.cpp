// Synthesised clips and audio sources (silent: no sound device is needed).
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/worker_pool.h"
#include "tests/platform/render_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <thread>
#include <fstream>
#include <memory>
#include <vector>

namespace desktop_test {
namespace {

// Takes sounds from their JSON descriptions to playback. A description is synthesised into a clip
// of samples, a library gathers the clips found under a folder, and a source component plays one
// clip while engine ticks move its time on. The library tests also pin when the samples come into
// being: at first use or ahead of it on a worker, but not while loading. The source tests share a
// fixture holding an engine, a half-second clip and a source, and the last of them swaps in an
// output that records the calls made to it.
TEST(AudioClip, SynthesisesEveryKindAtItsLength) {
  struct Case {
    const char* json;
    float seconds;
  };
  // At tempo 120 a beat lasts 0.5 s. The music case's second line, C3:4, is four beats and so 2 s;
  // the first line fills the same four as 1 + 2 + 1.
  const Case cases[] = {
      {R"({"name":"beep","kind":"tone","frequency":440,"duration":0.25})", 0.25f},
      {R"({"name":"whoosh","kind":"sweep","from":200,"to":900,"duration":0.5,"wave":"saw"})", 0.5f},
      {R"({"name":"boom","kind":"noise","duration":0.3,"lowpass":0.2})", 0.3f},
      {R"({"name":"tune","kind":"music","tempo":120,"lines":[{"notes":"C4 E4:2 -"},{"notes":"C3:4"}]})", 2.0f},
  };
  for (const Case& c : cases) {
    AudioClip clip = AudioClip::Synthesise(nlohmann::json::parse(c.json));
    // A clip holds a whole number of frames, so its length may be off by up to one frame.
    EXPECT_NEAR(clip.length(), c.seconds, 1.0f / AudioClip::kFrequency) << c.json;
    int16_t loudest = 0;
    // The peak counts with either sign. The floor of 1000 is about 3 % of the 16-bit full scale.
    for (int16_t s : clip.Samples()) loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(s)));
    EXPECT_GT(loudest, 1000) << c.json;  // not silence
  }
}

TEST(AudioClip, RefusesBadDescriptionsNamingTheSound) {
  // Each entry is wrong in one way: no name, an unknown kind, a negative duration, an unknown
  // wave, a note letter that does not exist, a note of zero beats, and a duration of 31 s. Leaving
  // out the frequency is not a fault, as the fixture's blip below does so too.
  const char* bad[] = {
      R"({"kind":"tone"})",
      R"({"name":"x","kind":"chirp"})",
      R"({"name":"x","kind":"tone","duration":-1})",
      R"({"name":"x","kind":"tone","wave":"round"})",
      R"({"name":"x","kind":"music","lines":[{"notes":"H4"}]})",
      R"({"name":"x","kind":"music","lines":[{"notes":"C4:0"}]})",
      R"({"name":"x","kind":"tone","duration":31})",
  };
  for (const char* json : bad)
    EXPECT_THROW(AudioClip::Synthesise(nlohmann::json::parse(json)), std::invalid_argument) << json;
}

TEST(AudioClipLibrary, LoadsTheContentSoundsAndRejectsFaultyFilesWhole) {
  AudioClipLibrary library;
  library.LoadFolder(ZORBEL_CONTENT_DIR);
  EXPECT_GT(library.Count(), 10u);
  EXPECT_GT(library.Get("bgm_main").length(), 3.0f);
  EXPECT_THROW(library.Get("missing"), std::out_of_range);

  EngineFixture f;
  // The process id in the name keeps test processes that run side by side out of each other's
  // folder.
  auto folder = std::filesystem::temp_directory_path() / ("zorbel-sounds-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "art");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadFolder reads it.
  std::ofstream(folder / "art" / "sounds.json") << R"([{"name":"fine","kind":"tone"},{"name":"fine","kind":"tone"}])";
  AudioClipLibrary fresh;
  // A plain try is used because the message is checked as well as the type. ADD_FAILURE does not
  // throw, so the folder is still removed when the load wrongly succeeds.
  try {
    fresh.LoadFolder(folder);
    ADD_FAILURE() << "a sound named twice must be refused";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("\"fine\" is named twice"), std::string::npos);
  }
  // The first "fine" must not stay behind either: one bad entry keeps the whole file out.
  EXPECT_EQ(fresh.Count(), 0u);
  std::filesystem::remove_all(folder);
}

TEST(AudioClipLibrary, KnowsEveryLengthBeforeRenderingAndRendersOnFirstUse) {
  AudioClipLibrary library;
  library.LoadFolder(ZORBEL_CONTENT_DIR);
  const AudioClip& music = library.Get("bgm_main");
  EXPECT_FALSE(music.rendered());  // loading reads and checks the descriptions only
  // Read before Samples() is called, so the frame count has to come from the description alone.
  const int frames = music.samplesPerChannel();
  EXPECT_GT(frames, 3 * AudioClip::kFrequency);
  EXPECT_EQ(music.Samples().size(), static_cast<size_t>(frames) * AudioClip::kChannels);
  EXPECT_TRUE(music.rendered());
  // Compares addresses, not contents: a second call must hand out the same buffer.
  EXPECT_EQ(&music.Samples(), &music.Samples());  // rendered once, kept
}

// The worker renders while the main thread asks for the same clips, as a first play during start-up does:
// every clip is rendered once and sounds as it does when rendered alone (the tsan build checks the hand-over).
TEST(AudioClipLibrary, RendersAheadOnAWorkerWhileClipsArePlayed) {
  AudioClipLibrary library;
  library.LoadFolder(ZORBEL_CONTENT_DIR);
  // The reference library, which is never given to a worker, so its clips are rendered on this
  // thread.
  AudioClipLibrary alone;
  alone.LoadFolder(ZORBEL_CONTENT_DIR);
  std::vector<const AudioClip*> clips;
  for (const char* name : {"bgm_main", "ui_click", "bomb_a", "symbol_drop"}) clips.push_back(&library.Get(name));
  // Declared after the library, so the pool is destroyed first and the clips outlast it.
  WorkerPool workers(1);
  library.RenderAhead(workers);
  for (const AudioClip* clip : clips) EXPECT_EQ(clip->Samples(), alone.Get(clip->name()).Samples()) << clip->name();
  const AudioClip& untouched = library.Get("park_ambience");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polls rendered() rather than calling Samples(), which would render the clip here and hide
  // whether the worker had done so. The deadline turns a stuck worker into a failure instead of a
  // hang.
  while (!untouched.rendered() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(untouched.rendered());  // the worker went on to the clips no one asked for
  EXPECT_EQ(untouched.Samples(), alone.Get("park_ambience").Samples());
}

// The source holds a pointer to the fixture's clip, which lasts 0.5 s; the times expected in the
// tests below follow from that length.
class AudioSourceTest : public testing::Test {
 protected:
  AudioSourceTest()
      : clip(AudioClip::Synthesise(nlohmann::json::parse(R"({"name":"blip","kind":"tone","duration":0.5})"))),
        source(f.scene().CreateGameObject("speaker").AddComponent<AudioSource>()) {
    source.SetClip(&clip);
  }
  // Must stay the first member: members are initialised in declaration order, and the source is
  // created in this engine's scene.
  EngineFixture f;
  AudioClip clip;
  AudioSource& source;
};

TEST_F(AudioSourceTest, OneShotKeepsTimeAndStopsAtItsEnd) {
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  f.Tick(0.2f);
  EXPECT_NEAR(source.time(), 0.2f, 1e-5f);
  f.engine().clock().SetTimeScale(0);  // sound does not follow the game's time scale
  f.Tick(0.2f);
  EXPECT_NEAR(source.time(), 0.4f, 1e-5f);
  // 0.4 + 0.2 s passes the 0.5 s end, so the source stops and its time goes back to zero.
  f.Tick(0.2f);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.time(), 0);
}

TEST_F(AudioSourceTest, LoopingPauseSeekVolumeAndStop) {
  source.loop = true;
  source.SetTime(0.3f);
  source.Play();
  // 0.3 + 0.3 = 0.6 s, less one clip length of 0.5 s, leaves 0.1 s.
  f.Tick(0.3f);
  EXPECT_NEAR(source.time(), 0.1f, 1e-5f);  // wrapped
  EXPECT_TRUE(source.isPlaying());
  source.Pause();
  EXPECT_TRUE(source.isPaused());
  EXPECT_FALSE(source.isPlaying());
  f.Tick(1.0f);
  EXPECT_NEAR(source.time(), 0.1f, 1e-5f);
  source.UnPause();
  source.SetVolume(3);
  EXPECT_FLOAT_EQ(source.volume(), 1);
  source.SetTime(9);
  EXPECT_FLOAT_EQ(source.time(), 0.5f);  // clamped to the clip
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.time(), 0);
}

TEST_F(AudioSourceTest, DisablingStopsAndNoClipPlaysNothing) {
  source.Play();
  source.SetEnabled(false);
  EXPECT_FALSE(source.isPlaying());
  // Enabled again first, so that only the missing clip can keep the next Play() from starting.
  source.SetEnabled(true);
  source.SetClip(nullptr);
  source.Play();
  EXPECT_FALSE(source.isPlaying());
}

// The voices a source asks its engine's output for, recorded.
class RecordingOutput final : public IAudioOutput {
 public:
  struct Started {
    size_t fromFrame;
    bool loopWhole;
  };
  bool IsOpen() const override { return true; }
  Voice Play(const AudioClip&, size_t fromFrame, bool loopWhole) override {
    started.push_back({fromFrame, loopWhole});
    // A voice is the running number of its Play call, and only the newest counts as playing.
    live = static_cast<Voice>(started.size());
    return live;
  }
  bool IsPlaying(Voice voice) const override { return voice == live; }
  void Pause(Voice) override { paused = true; }
  void Resume(Voice) override { paused = false; }
  void SetVolume(Voice, float value) override { volume = value; }
  void Stop(Voice voice) override {
    if (voice == live) live = kNoVoice;
  }
  std::vector<Started> started;
  Voice live = kNoVoice;
  bool paused = false;
  // Starts at a value outside the 0 to 1 range, so a volume that was never passed on cannot be
  // taken for silence.
  float volume = -1;
};

TEST_F(AudioSourceTest, PlaysThroughTheEnginesOutputFromItsTimeAndStartsAgainAfterTheFirstPass) {
  auto recording = std::make_unique<RecordingOutput>();
  // Taken before the move: the engine owns the output from the next line on, and the test watches
  // it through this reference.
  RecordingOutput& output = *recording;
  f.engine().SetAudioOutput(std::move(recording));
  source.loop = true;
  source.SetTime(0.25f);
  source.SetVolume(0.5f);
  source.Play();
  ASSERT_EQ(output.started.size(), 1u);
  EXPECT_EQ(output.started[0].fromFrame, static_cast<size_t>(0.25f * AudioClip::kFrequency));
  // Looping from 0.25 s cannot be left to the output, which can only loop the whole clip. The
  // first pass is therefore played once, and the source starts a new voice when it ends.
  EXPECT_FALSE(output.started[0].loopWhole);
  EXPECT_FLOAT_EQ(output.volume, 0.5f);
  source.SetMute(true);
  EXPECT_FLOAT_EQ(output.volume, 0.0f);
  source.Pause();
  EXPECT_TRUE(output.paused);
  source.UnPause();
  EXPECT_FALSE(output.paused);
  f.Tick(0.3f);  // past the end of the first pass: on again from the wrapped time
  ASSERT_EQ(output.started.size(), 2u);
  // 0.25 + 0.3 - 0.5 = 0.05 s. Two frames of slack absorb the float rounding of the wrapped time.
  EXPECT_NEAR(static_cast<double>(output.started[1].fromFrame), 0.05 * AudioClip::kFrequency, 2.0);
  source.Stop();
  source.Play();  // from the start, looping: the output loops the whole clip
  ASSERT_EQ(output.started.size(), 3u);
  EXPECT_EQ(output.started[2].fromFrame, 0u);
  EXPECT_TRUE(output.started[2].loopWhole);
  source.Stop();
  EXPECT_EQ(output.live, IAudioOutput::kNoVoice);
  f.engine().SetAudioOutput(nullptr);
}

}  // namespace
}  // namespace desktop_test
