#include "platform/audio/audio_source.h"

#include "platform/audio/audio_device.h"
#include "platform/clock.h"
#include "platform/engine.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace Zorbel::Platform {

AudioSource::~AudioSource() { HaltChannel(); }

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
  HaltChannel();  // also frees a paused channel that still holds our chunk
  if (_clip->length() <= 0 || _time >= _clip->length()) _time = 0;
  _playing = true;
  _paused = false;
  StartChannel();
}

void AudioSource::Stop() {
  HaltChannel();
  _playing = false;
  _paused = false;
  _time = 0;
}

void AudioSource::Pause() {
  if (!_playing || _paused) return;
  _paused = true;
  if (OwnsChannel()) Mix_Pause(_channel);
}

void AudioSource::UnPause() {
  if (!_playing || !_paused) return;
  _paused = false;
  if (OwnsChannel()) Mix_Resume(_channel);
  else StartChannel();
}

void AudioSource::SetTime(float seconds) {
  float length = _clip ? _clip->length() : 0.0f;
  _time = std::clamp(seconds, 0.0f, length);
  if (_playing && !_paused) {
    HaltChannel();
    StartChannel();
  }
}

void AudioSource::Update() {
  if (!_playing || _paused || !_clip) return;
  float length = _clip->length();
  _time += engine().clock().unscaledDeltaTime();
  if (_time < length) return;
  if (!loop || length <= 0) {
    Stop();
    return;
  }
  _time = std::fmod(_time, length);
  // The first pass (which may have started mid-clip) is over: loop the whole clip from now on.
  if (AudioDevice::IsOpen() && !_looping) {
    HaltChannel();
    StartChannel();
  }
}

bool AudioSource::OwnsChannel() const {
  return _channel >= 0 && AudioDevice::IsOpen() && (Mix_GetChunk(_channel) == _chunk || Mix_GetChunk(_channel) == _loopChunk) &&
         Mix_Playing(_channel);
}

void AudioSource::StartChannel() {
  if (!_clip || !AudioDevice::IsOpen()) return;
  const auto& samples = _clip->Samples();
  if (samples.empty()) return;
  size_t offset = static_cast<size_t>(std::lround(_time * AudioClip::kFrequency)) * AudioClip::kChannels;
  offset = std::min(offset, samples.size());
  if (!_loopChunk) {
    _loopChunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples.data())),
                                   static_cast<Uint32>(samples.size() * sizeof(int16_t)));
  }
  Mix_Chunk* play = nullptr;
  int loops = 0;
  if (offset == 0 && loop) {
    play = _loopChunk;
    loops = -1;
    _looping = true;
  } else {
    if (_chunk) Mix_FreeChunk(_chunk);
    _chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples.data() + offset)),
                               static_cast<Uint32>((samples.size() - offset) * sizeof(int16_t)));
    play = _chunk;
    _looping = false;
  }
  if (!play) return;
  _channel = Mix_PlayChannel(-1, play, loops);
  ApplyVolume();
}

void AudioSource::HaltChannel() {
  if (OwnsChannel()) Mix_HaltChannel(_channel);
  _channel = -1;
  _looping = false;
  // Chunks made by QuickLoad only point at the clip's samples: freeing them frees no sample data.
  if (_chunk) Mix_FreeChunk(_chunk);
  if (_loopChunk) Mix_FreeChunk(_loopChunk);
  _chunk = nullptr;
  _loopChunk = nullptr;
}

void AudioSource::ApplyVolume() {
  if (OwnsChannel()) Mix_Volume(_channel, static_cast<int>(std::lround((_mute ? 0.0f : _volume) * MIX_MAX_VOLUME)));
}

}  // namespace Zorbel::Platform
