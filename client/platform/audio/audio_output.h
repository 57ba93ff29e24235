#pragma once
// The sound output audio sources play through. A voice plays a clip's samples from a sample offset
// to the end once, or the whole clip over and over; the output keeps what it needs to play them
// until the voice is stopped. Voice handles are the output's own (kNoVoice: none).
//
// The engine starts with SilentAudioOutput (headless runs and tests); the desktop backend installs
// its mixer output when it opens a sound device.
#include <cstddef>
#include <cstdint>

namespace Zorbel::Platform {

class AudioClip;

class IAudioOutput {
 public:
  using Voice = int64_t;
  static constexpr Voice kNoVoice = -1;

  virtual ~IAudioOutput() = default;
  // Whether sound is heard (false: Play answers kNoVoice).
  virtual bool IsOpen() const = 0;
  // Plays the clip from sample frame `fromFrame` to its end, or (loopWhole) the whole clip looped.
  virtual Voice Play(const AudioClip& clip, size_t fromFrame, bool loopWhole) = 0;
  // Whether the voice still sounds or is paused (false once it ended, was stopped or is unknown).
  virtual bool IsPlaying(Voice voice) const = 0;
  virtual void Pause(Voice voice) = 0;
  virtual void Resume(Voice voice) = 0;
  // Volume from 0 to 1.
  virtual void SetVolume(Voice voice, float volume) = 0;
  // Stops the voice and lets go of it (unknown voices are ignored).
  virtual void Stop(Voice voice) = 0;
};

// The output of a run without sound: nothing is heard, audio sources still keep their time.
class SilentAudioOutput final : public IAudioOutput {
 public:
  bool IsOpen() const override { return false; }
  Voice Play(const AudioClip&, size_t, bool) override { return kNoVoice; }
  bool IsPlaying(Voice) const override { return false; }
  void Pause(Voice) override {}
  void Resume(Voice) override {}
  void SetVolume(Voice, float) override {}
  void Stop(Voice) override {}
};

}  // namespace Zorbel::Platform
