// Numbers drawn glyph by glyph from the atlas, against the same number drawn as a whole text.
#include "desktop/font_cache.h"
#include "desktop/glyph_atlas.h"
#include "desktop/software_target.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cmath>
#include <string>

namespace desktop_test {
namespace {

using namespace Zorbel::Platform;

// The answer is for the whole string: one letter outside the set, as in "Coins 12", or a line
// break refuses all of it. An empty text is refused too, although it holds no foreign character.
TEST(GlyphAtlas, CoversNumbersAndTheirSignsOnly) {
  EXPECT_TRUE(GlyphAtlas::Covers("1,234,567"));
  EXPECT_TRUE(GlyphAtlas::Covers("+25%"));
  EXPECT_TRUE(GlyphAtlas::Covers("$ 1.5M"));
  EXPECT_FALSE(GlyphAtlas::Covers(""));
  EXPECT_FALSE(GlyphAtlas::Covers("Coins 12"));
  EXPECT_FALSE(GlyphAtlas::Covers("12\n34"));
}

TEST(GlyphAtlas, ANumberLooksAsItDoesDrawnAsAWholeText) {
  FontCache fonts;
  if (!fonts.Available()) GTEST_SKIP() << "DejaVu fonts are not installed";
  for (int size : {14, 24, 41}) {
    for (const std::string number : {"1234567890", "98,765", "+12.5%"}) {
      TTF_Font* font = fonts.Get(size, FontStyle::Bold);
      int w = 0, h = 0;
      TTF_SizeUTF8(font, number.c_str(), &w, &h);
      // Both pictures get a margin of two pixels on each side, and both drawings start at (2, 2),
      // so soft glyph edges are not cut off and the pixels can be compared one to one.
      SoftwareTarget whole(w + 4, h + 4);
      SoftwareTarget glyphs(w + 4, h + 4);
      Color gold{1, 0.8f, 0.1f, 1};
      // The same gold in bytes: 0.8 * 255 is 204, and 0.1 * 255 is 25.5, cut to 25.
      SDL_Surface* text = TTF_RenderUTF8_Blended(font, number.c_str(), {255, 204, 25, 255});
      ASSERT_NE(text, nullptr);
      // As the renderer makes a text's picture: the blended glyphs over a clear picture.
      SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, text->w, text->h, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 0, 0, 0, 0));
      SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(text, nullptr, picture, nullptr);
      SDL_Texture* texture = SDL_CreateTextureFromSurface(whole.renderer(), picture);
      SDL_FreeSurface(picture);
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_Rect where{2, 2, text->w, text->h};
      SDL_RenderCopy(whole.renderer(), texture, nullptr, &where);
      SDL_DestroyTexture(texture);
      SDL_FreeSurface(text);

      GlyphAtlas atlas(glyphs.renderer(), fonts);
      EXPECT_NEAR(atlas.Width(number, size, true, gold), w, 1) << number << " at " << size;
      ASSERT_TRUE(atlas.Draw(number, size, true, gold, 2, 2));
      int differing = 0, inked = 0;
      for (int y = 0; y < h + 4; ++y) {
        for (int x = 0; x < w + 4; ++x) {
          Color a = whole.PixelAt(x, y), b = glyphs.PixelAt(x, y);
          // Counts the solid pixels of the reference picture. Without this, two blank pictures
          // would agree and pass.
          inked += a.a > 0.5f ? 1 : 0;
          // The differences of all four channels are added up, so a pixel may be off by 0.1 in
          // total, about 25 steps of 255, before it counts.
          differing +=
              std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) + std::fabs(a.a - b.a) > 0.1f ? 1 : 0;
        }
      }
      EXPECT_GT(inked, 10);
      EXPECT_EQ(differing, 0) << number << " at " << size << ": " << differing << " of " << inked;
    }
  }
}

}  // namespace
}  // namespace desktop_test
