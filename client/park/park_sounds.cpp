#include "park/park_sounds.h"

#include "platform/audio/audio_clip.h"
#include "services/audio_manager.h"

namespace ParkSounds {

void Play(std::string_view clip) {
  const auto* found = Zorbel::Platform::AudioClipLibrary::Shared().Find(clip);
  if (found != nullptr) Zorbel::Audio::AudioManager::Instance().PlayEffect(found, true, false);
}

}  // namespace ParkSounds
