/*
 * Builds a set of glyph textures for each size, style and colour the first time it is asked for,
 * then draws or measures texts by walking those glyphs with a pen position. Width and Draw both
 * get their set from FaceFor, which calls Make once and remembers failure as well as success.
 * Callers must check a text with Covers first, because the glyph lookups do not handle a character
 * outside kCharacters.
 */
#include "desktop/glyph_atlas.h"

#include "desktop/sdl_color.h"

namespace Zorbel::Platform {

// SDL_DestroyRenderer frees its textures too, so the atlas has to be destroyed before its
// renderer.
GlyphAtlas::~GlyphAtlas() {
  for (auto& [key, face] : _faces) {
    for (Glyph& glyph : face.glyphs) {
      if (glyph.texture) SDL_DestroyTexture(glyph.texture);
    }
  }
}

bool GlyphAtlas::Covers(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (kCharacters.find(c) == std::string_view::npos) return false;
  }
  return true;
}

bool GlyphAtlas::Make(Face& face, TTF_Font* font, Color rgb) {
  SDL_Color c{rgb.R8(), rgb.G8(), rgb.B8(), 255};
  for (size_t i = 0; i < kCharacters.size(); ++i) {
    Glyph& glyph = face.glyphs[i];
    const char text[2] = {kCharacters[i], 0};
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
    TTF_GlyphMetrics(font, static_cast<Uint16>(kCharacters[i]), &minx, &maxx, &miny, &maxy, &glyph.advance);
    // The advance is already stored, so Draw finds no texture for a space and only moves the pen.
    if (kCharacters[i] == ' ') continue;  // advances only
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text, c);
    if (!rendered) return false;
    // As a whole text is made: the blended glyphs go over a clear picture.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, rendered->w, rendered->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (picture) {
      SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 0, 0, 0, 0));
      SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(rendered, nullptr, picture, nullptr);
      glyph.texture = SDL_CreateTextureFromSurface(_renderer, picture);
      glyph.width = picture->w;
      glyph.height = picture->h;
      SDL_FreeSurface(picture);
    }
    SDL_FreeSurface(rendered);
    // Glyphs made before a failure stay in the face, which is marked unusable, and the destructor
    // frees them.
    if (!glyph.texture) return false;
    SDL_SetTextureBlendMode(glyph.texture, SDL_BLENDMODE_BLEND);
  }
  return true;
}

GlyphAtlas::Face* GlyphAtlas::FaceFor(int pixelSize, bool bold, uint32_t rgb) {
  // The size starts at bit 33, the bold flag is bit 32 and the colour fills the low 32 bits, so
  // the three cannot overlap.
  uint64_t key = (static_cast<uint64_t>(pixelSize) << 33) | (static_cast<uint64_t>(bold) << 32) | rgb;
  Face& face = _faces[key];
  if (!face.made) {
    // Made once per face; a face that cannot be made stays unusable (texts then draw as a whole).
    face.made = true;
    TTF_Font* font = _fonts.Get(pixelSize, bold ? FontStyle::Bold : FontStyle::Normal);
    Color colour{static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
                 static_cast<float>(rgb & 255) / 255.0f, 1.0f};
    face.usable = font && Make(face, font, colour);
  }
  return face.usable ? &face : nullptr;
}

int GlyphAtlas::Width(std::string_view text, int pixelSize, bool bold, Color color) {
  Face* face = FaceFor(pixelSize, bold, PackRgb(color));
  if (!face) return -1;
  int pen = 0;
  for (char c : text) pen += face->glyphs[kCharacters.find(c)].advance;
  return pen;
}

bool GlyphAtlas::Draw(std::string_view text, int pixelSize, bool bold, Color color, float x, float y) {
  Face* face = FaceFor(pixelSize, bold, PackRgb(color));
  if (!face) return false;
  int pen = 0;
  for (char c : text) {
    const Glyph& glyph = face->glyphs[kCharacters.find(c)];
    if (glyph.texture) {
      // Alpha is not part of the face's key: it is set on every draw, so a fading number reuses
      // the same textures.
      SDL_SetTextureAlphaMod(glyph.texture, color.A8());
      SDL_FRect where{x + static_cast<float>(pen), y, static_cast<float>(glyph.width),
                      static_cast<float>(glyph.height)};
      SDL_RenderCopyF(_renderer, glyph.texture, nullptr, &where);
    }
    pen += glyph.advance;
  }
  return true;
}

}  // namespace Zorbel::Platform
