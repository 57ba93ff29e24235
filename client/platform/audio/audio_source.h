#pragma once
// Plays a clip: volume, looping, pause, and a playback time that can be read and set. The time runs
// on the frame clock's unscaled time (sound is not slowed by the time scale) also when the audio
// device is closed, so silent runs and tests behave like loud ones. A one-shot clip stops by itself
// at its end; disabling or destroying the source stops it.
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_output.h"
#include "platform/component.h"

namespace Zorbel::Platform {

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  const AudioClip* clip() const { return _clip; }
  // Setting another clip stops the source.
  void SetClip(const AudioClip* clip);
  float volume() const { return _volume; }
  // Clamped to 0..1; applies at once to a playing sound.
  void SetVolume(float value);
  bool loop = false;
  bool playOnAwake = false;
  bool mute() const { return _mute; }
  void SetMute(bool value);

  // Plays from the current time (from the start after Stop or at the end of a one-shot).
  void Play();
  // Stops and rewinds.
  void Stop();
  void Pause();
  void UnPause();
  // Playing and not paused.
  bool isPlaying() const { return _playing && !_paused; }
  bool isPaused() const { return _playing && _paused; }
  // Seconds into the clip.
  float time() const { return _time; }
  void SetTime(float seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void StartVoice();
  void StopVoice();
  bool VoiceSounds() const;
  void ApplyVolume();
  IAudioOutput& output() const;

  const AudioClip* _clip = nullptr;
  float _volume = 1.0f;
  bool _mute = false;
  bool _playing = false;
  bool _paused = false;
  float _time = 0.0f;
  // The output's voice playing for this source, and whether it loops the whole clip.
  IAudioOutput::Voice _voice = IAudioOutput::kNoVoice;
  bool _looping = false;
};

}  // namespace Zorbel::Platform
