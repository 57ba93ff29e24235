/*
 * Looks a clip up by name in the audio manager's own engine and plays it as an effect if the
 * lookup finds it.
 */
#include "park/park_sounds.h"

#include "platform/asset_libraries.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "services/audio_manager.h"

namespace ParkSounds {

void Play(std::string_view clip) {
  auto& audio = Zorbel::Audio::AudioManager::Instance();
  const auto* found = audio.engine().assets().clips().Find(clip);
  if (found != nullptr) audio.PlayEffect(found, true, false);
}

}  // namespace ParkSounds
