#pragma once
// Drawn copies of procedural sprites as textures of one SDL renderer, made on first use.
//
// A sprite is painted once per size step (sizes are rounded up to steps of about 9 %, so an element
// that grows smoothly reuses a few paintings instead of painting one per frame). `Scaled` gives that
// painting resampled (linearly, as the renderer would scale it) to an exact pixel size and mirrored as
// asked, so drawing it is a plain 1:1 copy: no scaling and no temporary pictures per draw.
//
// Everything lives in one budget of pixels; when it is full the copies used least recently go first
// (the cache never empties itself whole). Looking up a cached copy allocates nothing.
#include "desktop/font_cache.h"
#include "platform/graphics/sprite.h"

#include <SDL.h>

#include <cstdint>
#include <list>
#include <unordered_map>

namespace Zorbel::Platform {

class SpriteTextureCache {
 public:
  // `budgetPixels`: how many texture pixels the cache keeps at most (about 4 bytes each).
  SpriteTextureCache(SDL_Renderer* renderer, FontCache& fonts, int64_t budgetPixels = kDefaultBudgetPixels);
  ~SpriteTextureCache();
  SpriteTextureCache(const SpriteTextureCache&) = delete;
  SpriteTextureCache& operator=(const SpriteTextureCache&) = delete;

  // A texture of the sprite painted for drawing at about width x height pixels, or null if SDL fails.
  SDL_Texture* Get(const Sprite& sprite, float width, float height);
  // The painting for about width x height resampled to exactly outWidth x outHeight, mirrored as asked.
  SDL_Texture* Scaled(const Sprite& sprite, float width, float height, int outWidth, int outHeight, bool flipX,
                      bool flipY);
  // A 1 x 1 white texture for plain colour shapes.
  SDL_Texture* White() const { return _white; }
  void Clear();
  // Textures held (paintings and resampled copies) and their pixels.
  size_t size() const { return _entries.size(); }
  int64_t pixels() const { return _pixels; }

  // The painted size for a drawn size: rounded up to the next step of 2^(1/8).
  static int Bucket(float pixels);

  static constexpr int64_t kDefaultBudgetPixels = 32LL * 1024 * 1024;

 private:
  struct Key {
    uint32_t sprite = 0;
    uint16_t paintWidth = 0, paintHeight = 0, outWidth = 0, outHeight = 0;
    uint8_t flips = 0;  // bit 0 mirrored across, bit 1 upside down; out size 0 = the painting itself
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    Key key;
    SDL_Texture* texture = nullptr;
    SDL_Surface* surface = nullptr;  // paintings keep their pixels to resample from
    int64_t pixels = 0;
  };
  using Entries = std::list<Entry>;

  Key PaintingKey(const Sprite& sprite, float width, float height);
  Entry* Painting(const Sprite& sprite, float width, float height);
  Entry* Find(const Key& key);
  Entry& Add(const Key& key, SDL_Surface* pixels, bool keepSurface);
  void Release(Entry& entry);
  void Trim();

  SDL_Renderer* _renderer;
  FontCache& _fonts;
  int64_t _budget;
  int64_t _pixels = 0;
  SDL_Texture* _white = nullptr;
  Entries _entries;  // most recently used first
  std::unordered_map<Key, Entries::iterator, KeyHash> _index;
  std::unordered_map<const Sprite*, uint32_t> _ids;
  uint32_t _nextId = 0;
};

}  // namespace Zorbel::Platform
