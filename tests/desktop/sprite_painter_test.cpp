// Procedural sprites painted with SDL, and the sizes their textures are cached at.
#include "desktop/font_cache.h"
#include "desktop/sprite_painter.h"
#include "desktop/texture_cache.h"
#include "platform/graphics/sprite.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace desktop_test {
namespace {

using namespace Zorbel::Platform;

// Expects a surface with four bytes per pixel and counts y from the top. The channels come back as
// 0 to 1, so they can be compared with the colours of a Sprite.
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
  // The circle has a radius of 50 around (50, 50). The point (2, 2) is about 68 away from there,
  // outside it.
  EXPECT_FLOAT_EQ(PixelOf(surface, 2, 2).a, 0);  // outside the circle
  Color centre = PixelOf(surface, 50, 60);
  EXPECT_FLOAT_EQ(centre.a, 1);
  EXPECT_NEAR(centre.r, 1, 0.02f);
  EXPECT_NEAR(centre.g, 0.8f, 0.02f);
  // 46 pixels from the centre, within the outline's ring between 40 and 50.
  Color rim = PixelOf(surface, 50, 4);  // inside the 10 pixel outline at the top
  EXPECT_NEAR(rim.b, 1, 0.02f);
  EXPECT_NEAR(rim.r, 0, 0.02f);
  SDL_FreeSurface(surface);

  Sprite labelled = coin;
  // Without the dark blue rim, whose red is 0, the remaining dark pixels can come only from the
  // glyph; the fill has full red.
  labelled.outline = Color::Clear();
  labelled.glyph = "$";
  labelled.glyphColor = {0, 0, 0, 1};
  surface = PaintSprite(labelled, 100, 100, fonts);
  int dark = 0;
  // The corners of this window are about 28 pixels from the centre, well inside the circle of
  // radius 50. Clear pixels outside the circle also read as red 0 and would be counted as glyph
  // otherwise.
  for (int y = 30; y < 70; ++y) {
    for (int x = 30; x < 70; ++x) dark += PixelOf(surface, x, y).r < 0.3f ? 1 : 0;
  }
  EXPECT_GT(dark, 50) << "the glyph is drawn over the fill";
  SDL_FreeSurface(surface);
}

// Alpha is compared as well, so a see-through pixel does not match a solid one of the same colour.
// The default tolerance is about ten steps of 255.
bool Near(Color a, Color b, float by = 0.04f) {
  return std::abs(a.r - b.r) <= by && std::abs(a.g - b.g) <= by && std::abs(a.b - b.b) <= by &&
         std::abs(a.a - b.a) <= by;
}

Sprite Scenery(SpriteShape shape, int width, int height) {
  Sprite s;
  s.name = "scenery";
  s.shape = shape;
  s.width = width;
  s.height = height;
  // Fill and accent are 0.4 apart in red and green, far more than the 0.06 tolerance used on the
  // shapes, so one cannot pass for the other.
  s.fill = {0.2f, 0.7f, 0.2f, 1};
  s.accent = {0.6f, 0.3f, 0.1f, 1};
  return s;
}

// Each park shape paints its own parts where they belong: (u, v) of the box and the colour expected
// there ("fill", "accent", or clear).
TEST(SpritePainter, ParkSceneryShapesPaintTheirPartsInTheirColours) {
  enum class Expect { Fill, Accent, Clear };
  struct Point {
    double u, v;
    Expect expect;
  };
  struct Case {
    SpriteShape shape;
    int width, height;
    std::vector<Point> points;
  };
  const Case cases[] = {
      {SpriteShape::Plot,
       180,
       130,
       {{0.5, 0.12, Expect::Fill}, {0.5, 0.95, Expect::Accent}, {0.005, 0.005, Expect::Clear}}},
      {SpriteShape::Tree,
       100,
       120,
       {{0.5, 0.85, Expect::Accent}, {0.68, 0.38, Expect::Fill}, {0.04, 0.04, Expect::Clear}}},
      {SpriteShape::Flowers,
       120,
       80,
       {{0.03, 0.95, Expect::Clear}, {0.02, 0.05, Expect::Clear}, {0.5, 0.315, Expect::Accent}}},
      {SpriteShape::Padlock,
       60,
       66,
       {{0.5, 0.16, Expect::Accent}, {0.5, 0.36, Expect::Clear}, {0.2, 0.62, Expect::Fill}}},
      {SpriteShape::Lawn, 300, 200, {{0.002, 0.002, Expect::Fill}, {0.998, 0.998, Expect::Fill}}},
  };
  FontCache fonts;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    Sprite sprite = Scenery(c.shape, c.width, c.height);
    if (c.shape == SpriteShape::Lawn) sprite.accent = sprite.fill;  // stripes of the same green: one colour
    SDL_Surface* surface = PaintSprite(sprite, c.width, c.height, fonts);
    ASSERT_NE(surface, nullptr);
    for (const Point& p : c.points) {
      // u runs from the left and v from the top, cut down to whole pixels. On the 300 x 200 lawn
      // 0.998 gives column 299 and row 199, the last ones, so the point stays inside the surface.
      const Color at = PixelOf(surface, static_cast<int>(p.u * c.width), static_cast<int>(p.v * c.height));
      switch (p.expect) {
        case Expect::Fill:
          EXPECT_TRUE(Near(at, sprite.fill, 0.06f)) << p.u << "," << p.v << " " << at.r << " " << at.g << " " << at.b;
          break;
        case Expect::Accent:
          EXPECT_TRUE(Near(at, sprite.accent, 0.06f)) << p.u << "," << p.v << " " << at.r << " " << at.g << " " << at.b;
          break;
        case Expect::Clear:
          EXPECT_FLOAT_EQ(at.a, 0) << p.u << "," << p.v;
          break;
      }
    }
    SDL_FreeSurface(surface);
  }
}

// Opaque runs along one row (or column) of the picture.
int Runs(SDL_Surface* surface, bool alongRow, int at) {
  int runs = 0;
  bool inside = false;
  const int length = alongRow ? surface->w : surface->h;
  for (int i = 0; i < length; ++i) {
    const bool opaque = (alongRow ? PixelOf(surface, i, at) : PixelOf(surface, at, i)).a > 0.5f;
    // A run is counted where an opaque pixel follows a clear one or the edge of the picture.
    // Clear, solid, solid, clear, solid makes two runs.
    runs += opaque && !inside ? 1 : 0;
    inside = opaque;
  }
  return runs;
}

TEST(SpritePainter, AHedgeRunsItsBushesAlongItsLongerSide) {
  FontCache fonts;
  SDL_Surface* lying = PaintSprite(Scenery(SpriteShape::Hedge, 300, 40), 300, 40, fonts);
  SDL_Surface* standing = PaintSprite(Scenery(SpriteShape::Hedge, 40, 300), 40, 300, fonts);
  ASSERT_NE(lying, nullptr);
  ASSERT_NE(standing, nullptr);
  // Row 2 cuts through the bushes close to their tops, where there are still gaps between them, so
  // each top makes a run of its own. Column 150 crosses the hedge where it is solid and finds one
  // run.
  EXPECT_GE(Runs(lying, true, 2), 6) << "round tops along the top edge";
  EXPECT_EQ(Runs(lying, false, 150), 1) << "one hedge across";
  // The same measurement with the axes exchanged: a column near the left side must meet the row of
  // round ends.
  EXPECT_GE(Runs(standing, false, 2), 6) << "round ends along the side";
  EXPECT_EQ(Runs(standing, true, 150), 1);
  SDL_FreeSurface(lying);
  SDL_FreeSurface(standing);
}

TEST(SpritePainter, AFrameKeepsItsSeeThroughBodyAndDrawsOnlyItsBorderSolid) {
  FontCache fonts;
  Sprite frame = Scenery(SpriteShape::Frame, 100, 80);
  frame.fill = {1, 1, 0, 0.25f};
  frame.outline = {1, 0.5f, 0, 1};
  frame.outlineWidth = 8;
  frame.cornerRadius = 0.2f;
  SDL_Surface* surface = PaintSprite(frame, 100, 80, fonts);
  ASSERT_NE(surface, nullptr);
  // The fill's colour must come back unchanged with alpha 0.25. If the border colour had been
  // painted beneath the body, both the colour and the alpha would differ here.
  EXPECT_TRUE(Near(PixelOf(surface, 50, 40), frame.fill, 0.02f)) << "the body is as see-through as its fill";
  // Three pixels in from the top, within the 8 pixel border; the next check does the same at the
  // left side.
  EXPECT_TRUE(Near(PixelOf(surface, 50, 3), frame.outline)) << "the border";
  EXPECT_TRUE(Near(PixelOf(surface, 3, 40), frame.outline));
  EXPECT_FLOAT_EQ(PixelOf(surface, 0, 0).a, 0) << "outside the round corner";
  SDL_FreeSurface(surface);
}

// A building's level on its plate below the shape: numeral pixels only above the plate, label
// pixels only on it, and a wide numeral shrunk to fit between the walls.
TEST(SpritePainter, ALabelOnAPlateNeverMeetsTheGlyph) {
  FontCache fonts;
  Sprite house;
  house.name = "house";
  house.shape = SpriteShape::House;
  house.fill = {0.9f, 0.4f, 0.3f, 1};
  house.outline = {0.1f, 0.1f, 0.15f, 1};
  house.outlineWidth = 5;
  house.glyph = "VIII";
  house.glyphColor = {1, 1, 1, 1};
  house.label = "Lv 8";
  house.labelColor = {1, 1, 0, 1};
  house.labelPlate = {0, 0, 0.4f, 1};
  house.width = house.height = 140;
  SDL_Surface* surface = PaintSprite(house, 140, 140, fonts);
  ASSERT_NE(surface, nullptr);
  // 140 * 0.75 is 105, so rows 105 to 139 count as the plate and the rows above them as the
  // building.
  const int plateTop = static_cast<int>(140 * 0.75);
  int glyphAbove = 0, glyphOnPlate = 0, labelAbove = 0, labelOnPlate = 0, plate = 0, glyphOutside = 0;
  for (int y = 0; y < 140; ++y) {
    for (int x = 0; x < 140; ++x) {
      const Color c = PixelOf(surface, x, y);
      // The numeral is white and the label yellow, a full step apart in blue, so no pixel can
      // match both within 0.1. Blended edge pixels may match neither and are then not counted.
      const bool glyph = Near(c, house.glyphColor, 0.1f), label = Near(c, house.labelColor, 0.1f);
      (y < plateTop ? glyphAbove : glyphOnPlate) += glyph ? 1 : 0;
      (y < plateTop ? labelAbove : labelOnPlate) += label ? 1 : 0;
      plate += y >= plateTop && Near(c, house.labelPlate) ? 1 : 0;
      // The bounds work out at 25.2 and 114.8, so numeral pixels are allowed in columns 26 to 114.
      glyphOutside += glyph && (x < 140 * 0.18 || x > 140 * 0.82) ? 1 : 0;
    }
  }
  // The minimum counts matter as much as the zeros: a glyph or label that was not drawn at all
  // would also stay out of the other's area.
  EXPECT_GT(glyphAbove, 100);
  EXPECT_EQ(glyphOnPlate, 0);
  EXPECT_GT(labelOnPlate, 30);
  EXPECT_EQ(labelAbove, 0);
  EXPECT_GT(plate, 200);
  EXPECT_EQ(glyphOutside, 0) << "the numeral stays on the walls";
  SDL_FreeSurface(surface);
}

TEST(SpriteTextureCache, SizesRoundUpToFewSteps) {
  EXPECT_EQ(SpriteTextureCache::Bucket(0.5f), 1);
  EXPECT_EQ(SpriteTextureCache::Bucket(64), 64);
  EXPECT_GE(SpriteTextureCache::Bucket(65), 65);
  // The step above 65 may be at most 71, about a tenth more than was asked for, which limits how
  // far a painting is scaled down when drawn.
  EXPECT_LE(SpriteTextureCache::Bucket(65), 71);
  std::set<int> buckets;
  // These are 201 different requests; sharing at most nine sizes keeps an animated zoom from
  // painting a new texture on every frame.
  for (float px = 100; px <= 200; px += 0.5f) buckets.insert(SpriteTextureCache::Bucket(px));
  EXPECT_LE(buckets.size(), 9u);  // a smooth doubling reuses at most nine sizes
  // However large the request, the size stops at 2048.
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
    // The cache lives in an inner scope so that it is gone before the renderer that its textures
    // belong to is destroyed.
    SpriteTextureCache cache(renderer, fonts);
    Sprite sprite = PlainRed();
    // The first pair of sizes is what the sprite is painted for, the second the exact size of the
    // copy, and the flags ask for mirroring. Here a painting for 40 x 40 is resampled to 37 x 23.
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
    // When the requested copy has the painting's own bucket size and no mirroring, Scaled hands
    // back the texture that Get returns instead of making a duplicate.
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
    // The budget is counted in pixels. Beside the painting it leaves 1210, while the three copies
    // made below take 400, 420 and 440, together 1260, so they cannot all be held at once.
    SpriteTextureCache cache(renderer, fonts, 2 * bucket * bucket + 3 * 400 + 10);
    Sprite sprite = PlainRed();
    for (int size : {20, 21, 22}) ASSERT_NE(cache.Scaled(sprite, 16, 16, size, 20, false, false), nullptr);
    SDL_Texture* kept = cache.Scaled(sprite, 16, 16, 20, 20, false, false);  // used again: now the newest
    size_t held = cache.size();
    // A new size of 460 pixels, which forces room to be made while the 20 x 20 copy is the most
    // recently used.
    ASSERT_NE(cache.Scaled(sprite, 16, 16, 23, 20, false, false), nullptr);
    EXPECT_LE(cache.pixels(), 2 * bucket * bucket + 3 * 400 + 10);
    // The count was taken before this copy was added, so the limit lets at most two older entries
    // go for the one that came in.
    EXPECT_GE(cache.size(), held - 1) << "one old copy goes, not the whole cache";
    // The same pointer shows that the copy was found again in the cache.
    EXPECT_EQ(cache.Scaled(sprite, 16, 16, 20, 20, false, false), kept) << "the recently used copy stayed";
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

}  // namespace desktop_cache_test
