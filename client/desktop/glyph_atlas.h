#pragma once
// Digits and number signs of one font face, size and colour as small textures, so a number that
// changes every frame (a coin counter ticking up) is drawn glyph by glyph instead of being laid out
// and rasterised again: after the first frame of a face, drawing a changed number allocates nothing.
//
// Each glyph is rasterised the way a whole text is (blended glyphs over a clear picture), and placed
// at the font's advance, so a number looks as it does when drawn as a text.
#include "desktop/font_cache.h"
#include "platform/graphics/color.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace Zorbel::Platform {

class GlyphAtlas {
 public:
  GlyphAtlas(SDL_Renderer* renderer, FontCache& fonts) : _renderer(renderer), _fonts(fonts) {}
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // True when every character of the text is one the atlas holds ("0-9 , . + - % $ x k M B" and space).
  static bool Covers(std::string_view text);
  // Draws the text with its top-left corner at (x, y) in renderer pixels, in `color` (alpha included).
  // Answers false (drawing nothing) when the font or a glyph cannot be made.
  bool Draw(std::string_view text, int pixelSize, bool bold, Color color, float x, float y);
  // The width the text takes in pixels (the sum of the glyphs' advances), or -1 when the face cannot
  // be made.
  int Width(std::string_view text, int pixelSize, bool bold, Color color);

  static constexpr std::string_view kCharacters = "0123456789,.+-%$xkMB ";

 private:
  struct Glyph {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0, advance = 0;
  };
  struct Face {
    std::array<Glyph, kCharacters.size()> glyphs{};
    bool made = false;
    bool usable = false;
  };

  Face* FaceFor(int pixelSize, bool bold, uint32_t rgb);
  bool Make(Face& face, TTF_Font* font, Color rgb);

  SDL_Renderer* _renderer;
  FontCache& _fonts;
  std::unordered_map<uint64_t, Face> _faces;  // key: size, style and colour
};

}  // namespace Zorbel::Platform
