/*
 * Opens the process's one sound output through SDL and SDL_mixer and keeps the outcome, with the
 * reason for silence, in one shared state. Open walks a chain of checks; the first that fails sets
 * the reason, and later calls answer from the state. Close undoes a successful Open and clears the
 * state, so the next Open makes a fresh attempt.
 */
#include "platform/audio/audio_device.h"

#include "platform/audio/audio_clip.h"
#include "platform/engine_log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace Zorbel::Platform {

namespace {
struct DeviceState {
  bool tried = false;
  bool open = false;
  std::string reason;
};
DeviceState& State() {
  static DeviceState state;
  return state;
}
}  // namespace

bool AudioDevice::Open() {
  DeviceState& s = State();
  if (s.tried) return s.open;
  s.tried = true;
  const char* setting = std::getenv("ZORBEL_AUDIO");
  if (setting && std::strcmp(setting, "off") == 0) {
    s.reason = "sound is switched off (ZORBEL_AUDIO=off)";
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    s.reason = std::string("no audio system: ") + SDL_GetError();
  } else if (std::strcmp(SDL_GetCurrentAudioDriver(), "alsa") == 0 && !ListsASoundCard("/proc/asound/cards")) {
    s.reason = "no sound card found";
    // The condition above already started the subsystem, so it is given back here; each failure
    // after a successful start needs this matching quit.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else if (Mix_OpenAudioDevice(AudioClip::kFrequency, AUDIO_S16SYS, AudioClip::kChannels, 1024, nullptr, 0) != 0) {
    // Our clips are 16-bit stereo at 44100 Hz; the device is asked for exactly that (SDL converts).
    s.reason = std::string("no audio device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    Mix_AllocateChannels(32);
    s.open = true;
  }
  if (!s.open) Debug::LogWarning("Sound is silent: " + s.reason + ".");
  return s.open;
}

void AudioDevice::Close() {
  DeviceState& s = State();
  if (s.open) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  s = DeviceState();
}

bool AudioDevice::IsOpen() { return State().open; }

const std::string& AudioDevice::silentReason() { return State().reason; }

bool AudioDevice::ListsASoundCard(const std::filesystem::path& cards) {
  std::ifstream in(cards);
  std::string first;
  // A list that is missing, unreadable or empty counts as no card.
  if (!std::getline(in, first)) return false;
  return first.find("no soundcards") == std::string::npos;
}

}  // namespace Zorbel::Platform
