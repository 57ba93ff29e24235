// Procedural sprites painted with SDL, and the sizes their textures are cached at.
#include "desktop/font_cache.h"
#include "desktop/sprite_painter.h"
#include "desktop/texture_cache.h"
#include "platform/graphics/sprite.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <set>

namespace desktop_test {
namespace {

using namespace Zorbel::Platform;

Color PixelOf(SDL_Surface* surface, int x, int y) {
  uint32_t value = 0;
  std::memcpy(&value, static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, 4);
  uint8_t r, g, b, a;
  SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

TEST(SpritePainter, PaintsTheShapeWithItsOutlineAndLeavesTheRestClear) {
  FontCache fonts;
  Sprite coin;
  coin.name = "coin";
  coin.shape = SpriteShape::Circle;
  coin.fill = {1, 0.8f, 0, 1};
  coin.outline = {0, 0, 1, 1};
  coin.outlineWidth = 10;
  SDL_Surface* surface = PaintSprite(coin, 100, 100, fonts);
  ASSERT_NE(surface, nullptr);
  EXPECT_FLOAT_EQ(PixelOf(surface, 2, 2).a, 0);  // outside the circle
  Color centre = PixelOf(surface, 50, 60);
  EXPECT_FLOAT_EQ(centre.a, 1);
  EXPECT_NEAR(centre.r, 1, 0.02f);
  EXPECT_NEAR(centre.g, 0.8f, 0.02f);
  Color rim = PixelOf(surface, 50, 4);  // inside the 10 pixel outline at the top
  EXPECT_NEAR(rim.b, 1, 0.02f);
  EXPECT_NEAR(rim.r, 0, 0.02f);
  SDL_FreeSurface(surface);

  Sprite labelled = coin;
  labelled.outline = Color::Clear();
  labelled.glyph = "$";
  labelled.glyphColor = {0, 0, 0, 1};
  surface = PaintSprite(labelled, 100, 100, fonts);
  int dark = 0;
  for (int y = 30; y < 70; ++y) {
    for (int x = 30; x < 70; ++x) dark += PixelOf(surface, x, y).r < 0.3f ? 1 : 0;
  }
  EXPECT_GT(dark, 50) << "the glyph is drawn over the fill";
  SDL_FreeSurface(surface);
}

TEST(SpriteTextureCache, SizesRoundUpToFewSteps) {
  EXPECT_EQ(SpriteTextureCache::Bucket(0.5f), 1);
  EXPECT_EQ(SpriteTextureCache::Bucket(64), 64);
  EXPECT_GE(SpriteTextureCache::Bucket(65), 65);
  EXPECT_LE(SpriteTextureCache::Bucket(65), 71);
  std::set<int> buckets;
  for (float px = 100; px <= 200; px += 0.5f) buckets.insert(SpriteTextureCache::Bucket(px));
  EXPECT_LE(buckets.size(), 9u);  // a smooth doubling reuses at most nine sizes
  EXPECT_EQ(SpriteTextureCache::Bucket(1e9f), 2048);
}

}  // namespace
}  // namespace desktop_test

namespace desktop_cache_test {

using namespace Zorbel::Platform;

Sprite PlainRed() {
  Sprite sprite;
  sprite.name = "split";
  sprite.shape = SpriteShape::Rect;
  sprite.fill = {1, 0, 0, 1};
  return sprite;
}

TEST(SpriteTextureCache, ResampledCopiesAreExactSizeMirroredAsAskedAndReusedWithoutRepainting) {
  FontCache fonts;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  {
    SpriteTextureCache cache(renderer, fonts);
    Sprite sprite = PlainRed();
    SDL_Texture* copy = cache.Scaled(sprite, 40, 40, 37, 23, false, false);
    ASSERT_NE(copy, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(copy, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 23);
    size_t held = cache.size();
    EXPECT_EQ(cache.Scaled(sprite, 40, 40, 37, 23, false, false), copy);
    EXPECT_EQ(cache.size(), held) << "a second look-up makes nothing new";
    EXPECT_NE(cache.Scaled(sprite, 40, 40, 37, 23, true, false), copy) << "a mirrored copy is its own texture";
    int bucket = SpriteTextureCache::Bucket(40);
    EXPECT_EQ(cache.Scaled(sprite, 40, 40, bucket, bucket, false, false), cache.Get(sprite, 40, 40))
        << "the painting's own size is the painting";
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

TEST(SpriteTextureCache, AFullBudgetDropsTheLeastRecentlyUsedNotEverything) {
  FontCache fonts;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  {
    // Room for the painting (kept twice: texture and pixels) and about three 20 x 20 copies.
    const int bucket = SpriteTextureCache::Bucket(16);
    SpriteTextureCache cache(renderer, fonts, 2 * bucket * bucket + 3 * 400 + 10);
    Sprite sprite = PlainRed();
    for (int size : {20, 21, 22}) ASSERT_NE(cache.Scaled(sprite, 16, 16, size, 20, false, false), nullptr);
    SDL_Texture* kept = cache.Scaled(sprite, 16, 16, 20, 20, false, false);  // used again: now the newest
    size_t held = cache.size();
    ASSERT_NE(cache.Scaled(sprite, 16, 16, 23, 20, false, false), nullptr);
    EXPECT_LE(cache.pixels(), 2 * bucket * bucket + 3 * 400 + 10);
    EXPECT_GE(cache.size(), held - 1) << "one old copy goes, not the whole cache";
    EXPECT_EQ(cache.Scaled(sprite, 16, 16, 20, 20, false, false), kept) << "the recently used copy stayed";
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

}  // namespace desktop_cache_test
