#include "desktop/texture_cache.h"

#include "desktop/sprite_painter.h"

#include <algorithm>
#include <cmath>

namespace Zorbel::Platform {

namespace {
constexpr size_t kMaxTextures = 768;
constexpr int kMaxPixels = 2048;
}  // namespace

SpriteTextureCache::SpriteTextureCache(SDL_Renderer* renderer, FontCache& fonts) : _renderer(renderer), _fonts(fonts) {
  if (SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
    _white = SDL_CreateTextureFromSurface(renderer, white);
    SDL_FreeSurface(white);
    if (_white) SDL_SetTextureBlendMode(_white, SDL_BLENDMODE_BLEND);
  }
}

SpriteTextureCache::~SpriteTextureCache() {
  Clear();
  if (_white) SDL_DestroyTexture(_white);
}

void SpriteTextureCache::Clear() {
  for (auto& [key, texture] : _textures) SDL_DestroyTexture(texture);
  _textures.clear();
}

int SpriteTextureCache::Bucket(float pixels) {
  if (!(pixels > 1.0f)) return 1;
  float steps = std::ceil(std::log2(pixels) * 8.0f - 1e-4f);
  return std::clamp(static_cast<int>(std::ceil(std::exp2(steps / 8.0f) - 1e-3f)), 1, kMaxPixels);
}

SDL_Texture* SpriteTextureCache::Get(const Sprite& sprite, float width, float height) {
  int w = Bucket(width);
  int h = Bucket(height);
  auto [idIt, added] = _ids.try_emplace(&sprite, _nextId);
  if (added) ++_nextId;
  uint64_t key = (static_cast<uint64_t>(idIt->second) << 24) ^ (static_cast<uint64_t>(w) << 12) ^ static_cast<uint64_t>(h);
  if (auto it = _textures.find(key); it != _textures.end()) return it->second;
  if (_textures.size() >= kMaxTextures) Clear();
  SDL_Surface* surface = PaintSprite(sprite, w, h, _fonts);
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  _textures.emplace(key, texture);
  return texture;
}

}  // namespace Zorbel::Platform
