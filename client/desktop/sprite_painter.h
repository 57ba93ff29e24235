#pragma once
// Paints a procedural sprite description into a fresh image with SDL2_gfx (shapes) and SDL2_ttf (glyph
// and label).
#include "desktop/font_cache.h"
#include "platform/graphics/sprite.h"

#include <SDL.h>

namespace Zorbel::Platform {

// A new ARGB surface of width x height pixels with the sprite drawn to fill it (the caller frees it), or
// null when SDL cannot make the surface. The outline width scales with the drawn size.
SDL_Surface* PaintSprite(const Sprite& sprite, int width, int height, FontCache& fonts);

}  // namespace Zorbel::Platform
