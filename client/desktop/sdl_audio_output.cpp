/*
 * Opens the mixer once in the constructor and then plays clips as numbered voices. Play wraps a
 * clip's samples in a chunk, starts it on a free mixer channel and records both in _voices. The
 * other calls go through ChannelOf, which gives the channel back only while it still holds that
 * voice's chunk. An entry and its chunk stay until Stop or the destructor, even after the sound
 * has ended.
 */
#include "desktop/sdl_audio_output.h"

#include "platform/audio/audio_clip.h"
#include "platform/engine_log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace Zorbel::Platform {

SdlAudioOutput::SdlAudioOutput() {
  const char* setting = std::getenv("ZORBEL_AUDIO");
  if (setting && std::strcmp(setting, "off") == 0) {
    _reason = "sound is switched off (ZORBEL_AUDIO=off)";
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    _reason = std::string("no audio system: ") + SDL_GetError();
  } else if (std::strcmp(SDL_GetCurrentAudioDriver(), "alsa") == 0 && !ListsASoundCard("/proc/asound/cards")) {
    _reason = "no sound card found";
    // Undoes the SDL_InitSubSystem above, because the destructor quits the subsystem only when
    // _open is true.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else if (Mix_OpenAudioDevice(AudioClip::kFrequency, AUDIO_S16SYS, AudioClip::kChannels, 1024, nullptr, 0) != 0) {
    // Our clips are 16-bit stereo at 44100 Hz; the device is asked for exactly that (SDL converts).
    _reason = std::string("no audio device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    Mix_AllocateChannels(32);
    _open = true;
  }
  if (!_open) Debug::LogWarning("Sound is silent: " + _reason + ".");
}

bool SdlAudioOutput::ListsASoundCard(const std::filesystem::path& cards) {
  std::ifstream in(cards);
  std::string first;
  // A list that is missing or empty counts as no card.
  if (!std::getline(in, first)) return false;
  return first.find("no soundcards") == std::string::npos;
}

SdlAudioOutput::~SdlAudioOutput() {
  if (!_open) return;
  Mix_HaltChannel(-1);
  // Chunks made by QuickLoad only point at the clips' samples: freeing them frees no sample data.
  for (auto& [voice, playing] : _voices) Mix_FreeChunk(playing.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

IAudioOutput::Voice SdlAudioOutput::Play(const AudioClip& clip, size_t fromFrame, bool loopWhole) {
  const auto& samples = clip.Samples();
  if (!_open || samples.empty()) return kNoVoice;
  // Samples interleave the channels, so with two channels frame 100 starts at sample 200. A start
  // past the end is held at the sample count, and a whole loop ignores fromFrame.
  size_t offset = loopWhole ? 0 : std::min(fromFrame * AudioClip::kChannels, samples.size());
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples.data() + offset)),
                                       static_cast<Uint32>((samples.size() - offset) * sizeof(int16_t)));
  if (!chunk) return kNoVoice;
  int channel = Mix_PlayChannel(-1, chunk, loopWhole ? -1 : 0);
  if (channel < 0) {
    Mix_FreeChunk(chunk);
    return kNoVoice;
  }
  Voice voice = _nextVoice++;
  _voices.emplace(voice, Playing{channel, chunk});
  return voice;
}

int SdlAudioOutput::ChannelOf(Voice voice) const {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return -1;
  const Playing& playing = it->second;
  // Mix_Playing also counts a paused channel, so a paused voice keeps its channel and Resume can
  // find it.
  return Mix_GetChunk(playing.channel) == playing.chunk && Mix_Playing(playing.channel) ? playing.channel : -1;
}

bool SdlAudioOutput::IsPlaying(Voice voice) const { return ChannelOf(voice) >= 0; }

void SdlAudioOutput::Pause(Voice voice) {
  if (int channel = ChannelOf(voice); channel >= 0) Mix_Pause(channel);
}

void SdlAudioOutput::Resume(Voice voice) {
  if (int channel = ChannelOf(voice); channel >= 0) Mix_Resume(channel);
}

// The scale is linear: MIX_MAX_VOLUME is 128, so 0.5 becomes 64.
void SdlAudioOutput::SetVolume(Voice voice, float volume) {
  if (int channel = ChannelOf(voice); channel >= 0)
    Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

void SdlAudioOutput::Stop(Voice voice) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return;
  // A channel taken over by another voice is left running; the entry and its chunk are released
  // either way.
  if (int channel = ChannelOf(voice); channel >= 0) Mix_HaltChannel(channel);
  Mix_FreeChunk(it->second.chunk);
  _voices.erase(it);
}

}  // namespace Zorbel::Platform
