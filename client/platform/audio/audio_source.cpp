/*
 * Keeps a clip's playback time on the frame clock and mirrors it onto a voice of the engine's
 * audio output when that is open. The playing and paused flags and the time are the truth; the
 * voice is replaceable and may be absent. StartVoice and StopVoice create and drop it, and Update
 * ends or wraps the time.
 */
#include "platform/audio/audio_source.h"

#include "platform/clock.h"
#include "platform/engine.h"

#include <algorithm>
#include <cmath>

namespace Zorbel::Platform {

// Letting go of a held voice reaches the output through the game object and its scene, so both
// must still exist here.
AudioSource::~AudioSource() { StopVoice(); }

void AudioSource::SetClip(const AudioClip* clip) {
  if (clip == _clip) return;
  Stop();
  _clip = clip;
}

void AudioSource::SetVolume(float value) {
  _volume = std::clamp(value, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::SetMute(bool value) {
  _mute = value;
  ApplyVolume();
}

void AudioSource::OnEnable() {
  if (playOnAwake && !_playing) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play() {
  if (!_clip) return;
  StopVoice();  // also frees a paused channel that still holds our chunk
  if (_clip->length() <= 0 || _time >= _clip->length()) _time = 0;
  _playing = true;
  _paused = false;
  StartVoice();
}

void AudioSource::Stop() {
  StopVoice();
  _playing = false;
  _paused = false;
  _time = 0;
}

void AudioSource::Pause() {
  if (!_playing || _paused) return;
  _paused = true;
  if (VoiceSounds()) output().Pause(_voice);
}

void AudioSource::UnPause() {
  if (!_playing || !_paused) return;
  _paused = false;
  if (VoiceSounds())
    output().Resume(_voice);
  else
    StartVoice();
}

void AudioSource::SetTime(float seconds) {
  float length = _clip ? _clip->length() : 0.0f;
  _time = std::clamp(seconds, 0.0f, length);
  if (_playing && !_paused) {
    StopVoice();
    StartVoice();
  }
}

void AudioSource::Update() {
  if (!_playing || _paused || !_clip) return;
  float length = _clip->length();
  _time += engine().clock().unscaledDeltaTime();
  if (_time < length) return;
  // A clip of length zero stops even when looping, which also keeps fmod below from dividing by
  // zero.
  if (!loop || length <= 0) {
    Stop();
    return;
  }
  // Keeps the overshoot: a 2 s clip at 2.05 s goes on at 0.05 s.
  _time = std::fmod(_time, length);
  // The first pass (which may have started mid-clip) is over: loop the whole clip from now on.
  if (output().IsOpen() && !_looping) {
    StopVoice();
    StartVoice();
  }
}

IAudioOutput& AudioSource::output() const { return engine().audioOutput(); }

bool AudioSource::VoiceSounds() const { return _voice != IAudioOutput::kNoVoice && output().IsPlaying(_voice); }

void AudioSource::StartVoice() {
  if (!_clip || !output().IsOpen() || _clip->Samples().empty()) return;
  const size_t frames = _clip->Samples().size() / AudioClip::kChannels;
  // At 0.5 s this is frame 22050; the cap keeps rounding at the very end from passing the last
  // frame.
  const size_t fromFrame = std::min(static_cast<size_t>(std::lround(_time * AudioClip::kFrequency)), frames);
  _looping = fromFrame == 0 && loop;
  _voice = output().Play(*_clip, fromFrame, _looping);
  // Volume and mute set while nothing sounded were only stored, so a new voice receives them here.
  ApplyVolume();
}

void AudioSource::StopVoice() {
  if (_voice != IAudioOutput::kNoVoice) output().Stop(_voice);
  _voice = IAudioOutput::kNoVoice;
  _looping = false;
}

void AudioSource::ApplyVolume() {
  if (VoiceSounds()) output().SetVolume(_voice, _mute ? 0.0f : _volume);
}

}  // namespace Zorbel::Platform
