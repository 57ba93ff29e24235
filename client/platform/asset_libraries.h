#pragma once
// The art an engine draws and plays: sprites and palette, synthesised sound clips and skeletons
// (art/*.json of the content folder). Each engine owns one (Engine::assets()); components reach it
// through their engine. Sprites, clips and skeletons keep their address for the life of the
// libraries, so components hold plain pointers to them; the engine keeps the libraries until its
// scene is gone.
#include "platform/audio/audio_clip.h"
#include "platform/graphics/sprite.h"
#include "platform/world/skeleton_animation.h"

#include <filesystem>
#include <string>

namespace Zorbel::Platform {

class AssetLibraries {
 public:
  SpriteLibrary& sprites() { return _sprites; }
  const SpriteLibrary& sprites() const { return _sprites; }
  AudioClipLibrary& clips() { return _clips; }
  const AudioClipLibrary& clips() const { return _clips; }
  SkeletonLibrary& skeletons() { return _skeletons; }
  const SkeletonLibrary& skeletons() const { return _skeletons; }

  // Loads the art of a content folder (sprites, then sounds, then skeletons, which name sprites).
  // Answers "" on success, else what is wrong (a content folder without an art folder is not an
  // error: the libraries stay empty).
  std::string LoadArt(const std::filesystem::path& contentFolder);
  // Whether LoadArt has filled the libraries.
  bool artLoaded() const { return _artLoaded; }

 private:
  SpriteLibrary _sprites;
  AudioClipLibrary _clips;
  SkeletonLibrary _skeletons;
  bool _artLoaded = false;
};

}  // namespace Zorbel::Platform
