/*
 * Turns procedural sprites into textures and keeps them in one list ordered by last use, with a
 * hash index of iterators into that list. A request becomes a key of sprite id, rounded paint
 * size, output size and flips; a hit moves its entry to the front, a miss paints or resamples a
 * surface and uploads it. Resampled copies are made from the pixels that paintings keep in memory,
 * so a painting is found or made before its copy. An addition may evict entries from the back, so
 * a returned texture is good only until a later call that adds one or clears the cache.
 */
#include "desktop/texture_cache.h"

#include "desktop/sprite_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zorbel::Platform {

namespace {
// Both limits fit the 16-bit size fields of Key, so the narrowing casts below lose nothing.
constexpr int kMaxPixels = 2048;
constexpr int kMaxOutPixels = 8192;

void Mirror(SDL_Surface* surface, bool across, bool upsideDown) {
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  const int w = surface->w, h = surface->h, pitch = surface->pitch;
  if (across) {
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(pixels + y * pitch);
      std::reverse(row, row + w);
    }
  }
  if (upsideDown) {
    // With an odd height the middle row stays put: for h = 5, rows 0 and 1 trade places with 4 and
    // 3.
    for (int y = 0; y < h / 2; ++y)
      std::swap_ranges(pixels + y * pitch, pixels + y * pitch + w * 4, pixels + (h - 1 - y) * pitch);
  }
}
}  // namespace

size_t SpriteTextureCache::KeyHash::operator()(const Key& k) const {
  // The fields take separate bits within each word. The multiplication spreads `a` before the two
  // are joined, so similar paint and output sizes do not simply cancel out.
  uint64_t a = (static_cast<uint64_t>(k.sprite) << 32) ^ (static_cast<uint64_t>(k.paintWidth) << 16) ^ k.paintHeight;
  uint64_t b = (static_cast<uint64_t>(k.outWidth) << 24) ^ (static_cast<uint64_t>(k.outHeight) << 4) ^ k.flips;
  return std::hash<uint64_t>{}(a * 0x9E3779B97F4A7C15ULL ^ b);
}

SpriteTextureCache::SpriteTextureCache(SDL_Renderer* renderer, FontCache& fonts, int64_t budgetPixels)
    : _renderer(renderer), _fonts(fonts), _budget(budgetPixels) {
  if (SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
    _white = SDL_CreateTextureFromSurface(renderer, white);
    SDL_FreeSurface(white);
    if (_white) SDL_SetTextureBlendMode(_white, SDL_BLENDMODE_BLEND);
  }
  _index.reserve(1024);
}

SpriteTextureCache::~SpriteTextureCache() {
  Clear();
  if (_white) SDL_DestroyTexture(_white);
}

void SpriteTextureCache::Clear() {
  for (Entry& entry : _entries) Release(entry);
  _entries.clear();
  _index.clear();
  _pixels = 0;
}

int SpriteTextureCache::Bucket(float pixels) {
  // Written as a negation so that NaN also ends up at 1.
  if (!(pixels > 1.0f)) return 1;
  // For 100 pixels, log2 times 8 is about 53.15, so step 54 is taken: 2^6.75 is about 107.6,
  // giving 108. The small subtraction keeps rounding noise from lifting an exact step such as 64
  // to the next one, 70.
  float steps = std::ceil(std::log2(pixels) * 8.0f - 1e-4f);
  return std::clamp(static_cast<int>(std::ceil(std::exp2(steps / 8.0f) - 1e-3f)), 1, kMaxPixels);
}

SpriteTextureCache::Key SpriteTextureCache::PaintingKey(const Sprite& sprite, float width, float height) {
  // A sprite is identified by its address, not its contents. Ids outlive both eviction and Clear.
  auto [idIt, added] = _ids.try_emplace(&sprite, _nextId);
  if (added) ++_nextId;
  Key key;
  key.sprite = idIt->second;
  key.paintWidth = static_cast<uint16_t>(Bucket(width));
  key.paintHeight = static_cast<uint16_t>(Bucket(height));
  return key;
}

SpriteTextureCache::Entry* SpriteTextureCache::Find(const Key& key) {
  auto it = _index.find(key);
  if (it == _index.end()) return nullptr;
  // Splicing relinks the node without moving it, so the iterator held in the index stays valid.
  _entries.splice(_entries.begin(), _entries, it->second);  // now the most recently used
  return &*it->second;
}

// Takes over `pixels`: the surface is either kept in the entry or freed here, so callers must not
// touch it afterwards unless they asked to keep it.
SpriteTextureCache::Entry& SpriteTextureCache::Add(const Key& key, SDL_Surface* pixels, bool keepSurface) {
  Entry entry;
  entry.key = key;
  entry.texture = SDL_CreateTextureFromSurface(_renderer, pixels);
  if (entry.texture) {
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
  }
  // A kept surface counts as much as its texture: a 108 x 108 painting costs 23,328 pixels.
  entry.pixels = static_cast<int64_t>(pixels->w) * pixels->h * (keepSurface ? 2 : 1);
  if (keepSurface)
    entry.surface = pixels;
  else
    SDL_FreeSurface(pixels);
  _entries.push_front(entry);
  _index[key] = _entries.begin();
  _pixels += entry.pixels;
  Trim();
  return _entries.front();
}

void SpriteTextureCache::Release(Entry& entry) {
  if (entry.texture) SDL_DestroyTexture(entry.texture);
  if (entry.surface) SDL_FreeSurface(entry.surface);
  entry.texture = nullptr;
  entry.surface = nullptr;
}

void SpriteTextureCache::Trim() {
  // The newest entry (the one just asked for) always stays.
  while (_pixels > _budget && _entries.size() > 1) {
    Entry& oldest = _entries.back();
    _pixels -= oldest.pixels;
    // The key is read from the list node, so the index must be cleaned before pop_back destroys
    // that node.
    _index.erase(oldest.key);
    Release(oldest);
    _entries.pop_back();
  }
}

SpriteTextureCache::Entry* SpriteTextureCache::Painting(const Sprite& sprite, float width, float height) {
  Key key = PaintingKey(sprite, width, height);
  if (Entry* known = Find(key)) return known;
  SDL_Surface* surface = PaintSprite(sprite, key.paintWidth, key.paintHeight, _fonts);
  if (!surface) return nullptr;
  return &Add(key, surface, true);
}

SDL_Texture* SpriteTextureCache::Get(const Sprite& sprite, float width, float height) {
  Entry* painting = Painting(sprite, width, height);
  return painting ? painting->texture : nullptr;
}

SDL_Texture* SpriteTextureCache::Scaled(const Sprite& sprite, float width, float height, int outWidth, int outHeight,
                                        bool flipX, bool flipY) {
  if (outWidth < 1 || outHeight < 1 || outWidth > kMaxOutPixels || outHeight > kMaxOutPixels) return nullptr;
  Key key = PaintingKey(sprite, width, height);
  // An unflipped copy at the painted size would equal the painting, so the painting itself is
  // shared.
  if (key.paintWidth == outWidth && key.paintHeight == outHeight && !flipX && !flipY) return Get(sprite, width, height);
  key.outWidth = static_cast<uint16_t>(outWidth);
  key.outHeight = static_cast<uint16_t>(outHeight);
  key.flips = static_cast<uint8_t>((flipX ? 1 : 0) | (flipY ? 2 : 0));
  if (Entry* known = Find(key)) return known->texture;
  // Reached only when the copy is missing. A hit on a copy does not refresh its painting, which
  // may therefore have been evicted and is then painted again.
  Entry* painting = Painting(sprite, width, height);
  if (!painting || !painting->surface) return nullptr;
  // The stretch needs both surfaces in the same pixel format.
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, outWidth, outHeight, 32, painting->surface->format->format);
  if (!out) return nullptr;
  if (SDL_SoftStretchLinear(painting->surface, nullptr, out, nullptr) != 0) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  Mirror(out, flipX, flipY);
  // Add may evict the painting, so `painting` must not be used after this call.
  return Add(key, out, false).texture;
}

}  // namespace Zorbel::Platform
