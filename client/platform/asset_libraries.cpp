/*
 * Fills the sprite, sound and skeleton libraries in turn from a content folder and turns a
 * loader's exception into an error text.
 */
#include "platform/asset_libraries.h"

#include <exception>

namespace Zorbel::Platform {

std::string AssetLibraries::LoadArt(const std::filesystem::path& contentFolder) {
  // With an error code passed in, the folder checks report failure as false instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_directory(contentFolder / "art", ec)) return {};
  try {
    _sprites.LoadFolder(contentFolder);
    _clips.LoadFolder(contentFolder);
    if (std::filesystem::exists(contentFolder / "art" / "skeletons.json", ec))
      _skeletons.LoadFolder(contentFolder, _sprites);
  } catch (const std::exception& e) {
    return e.what();
  }
  // Reached only when no loader has thrown.
  _artLoaded = true;
  return {};
}

}  // namespace Zorbel::Platform
