#pragma once
// Drawn copies of procedural sprites as textures of one SDL renderer, made on first use at a size
// close to the size they are drawn at (sizes are rounded to steps of about 9 %, so an element that
// grows smoothly reuses a few textures instead of painting one per frame).
#include "desktop/font_cache.h"
#include "platform/graphics/sprite.h"

#include <SDL.h>

#include <cstdint>
#include <unordered_map>

namespace Zorbel::Platform {

class SpriteTextureCache {
 public:
  SpriteTextureCache(SDL_Renderer* renderer, FontCache& fonts);
  ~SpriteTextureCache();
  SpriteTextureCache(const SpriteTextureCache&) = delete;
  SpriteTextureCache& operator=(const SpriteTextureCache&) = delete;

  // A texture of the sprite for drawing at about width x height pixels, or null if SDL fails.
  SDL_Texture* Get(const Sprite& sprite, float width, float height);
  // A 1 x 1 white texture for plain colour shapes.
  SDL_Texture* White() const { return _white; }
  void Clear();
  size_t size() const { return _textures.size(); }

  // The painted size for a drawn size: rounded up to the next step of 2^(1/8).
  static int Bucket(float pixels);

 private:
  SDL_Renderer* _renderer;
  FontCache& _fonts;
  SDL_Texture* _white = nullptr;
  std::unordered_map<uint64_t, SDL_Texture*> _textures;
  std::unordered_map<const Sprite*, uint32_t> _ids;
  uint32_t _nextId = 0;
};

}  // namespace Zorbel::Platform
