#include "platform/asset_libraries.h"

#include "platform/audio/audio_clip.h"
#include "platform/graphics/sprite.h"
#include "platform/world/skeleton_animation.h"

#include <exception>

namespace Zorbel::Platform {

std::string LoadArt(const std::filesystem::path& contentFolder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(contentFolder / "art", ec)) return {};
  try {
    SpriteLibrary::Shared().LoadFolder(contentFolder);
    AudioClipLibrary::Shared().LoadFolder(contentFolder);
    if (std::filesystem::exists(contentFolder / "art" / "skeletons.json", ec)) SkeletonLibrary::Shared().LoadFolder(contentFolder);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace Zorbel::Platform
