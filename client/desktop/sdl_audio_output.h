#pragma once
// The desktop's sound output on SDL2_mixer. Opening it is optional: without a sound card or with
// ZORBEL_AUDIO=off it stays closed (the reason is logged once as a warning, never raised) and plays
// nothing, like the core's SilentAudioOutput. Voices are mixer channels playing chunks that point at
// the clips' own samples (no copy); a clip must outlive the voices that play it.
#include "platform/audio/audio_output.h"

#include <filesystem>
#include <string>
#include <unordered_map>

struct Mix_Chunk;

namespace Zorbel::Platform {

class SdlAudioOutput final : public IAudioOutput {
 public:
  // Tries to open the device.
  SdlAudioOutput();
  // Stops every voice and closes the device.
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  bool IsOpen() const override { return _open; }
  // Why the device is closed ("" when open).
  const std::string& silentReason() const { return _reason; }
  // Whether the kernel's sound card list (normally /proc/asound/cards) names a card. Without one,
  // SDL's ALSA driver is not asked to open a device, which would only print ALSA's own errors.
  static bool ListsASoundCard(const std::filesystem::path& cards);

  Voice Play(const AudioClip& clip, size_t fromFrame, bool loopWhole) override;
  bool IsPlaying(Voice voice) const override;
  void Pause(Voice voice) override;
  void Resume(Voice voice) override;
  void SetVolume(Voice voice, float volume) override;
  void Stop(Voice voice) override;

 private:
  struct Playing {
    int channel = -1;
    Mix_Chunk* chunk = nullptr;
  };
  // The voice's channel while it still plays its own chunk (channels are reused), else -1.
  int ChannelOf(Voice voice) const;

  bool _open = false;
  std::string _reason;
  Voice _nextVoice = 0;
  std::unordered_map<Voice, Playing> _voices;
};

}  // namespace Zorbel::Platform
