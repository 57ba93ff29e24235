#pragma once
// Paints the park's scenery shapes (plots of land, lawn, trees, flowers, hedges, padlocks and the
// see-through highlight frame) for the sprite painter. Everything drawn is fixed by the box: the same
// sprite at the same size always gives the same picture.
#include "desktop/paint_shapes.h"
#include "platform/graphics/sprite.h"

#include <SDL.h>

namespace Zorbel::Platform::Paint {

// The shape's silhouette in one colour (drawn once in the outline colour, then inset in the fill).
void SceneryBody(SDL_Renderer* r, SpriteShape shape, const Box& b, Color c, double corner);
// Shading, second colours and texture over the filled silhouette.
void SceneryDetails(SDL_Renderer* r, const Sprite& s, const Box& b);
// A Frame sprite straight into the surface's pixels, smoothed at its edges: the border in the outline
// colour, `borderPixels` wide, and the fill inside it, so a see-through fill stays see-through.
void PaintFrame(SDL_Surface* surface, const Sprite& s, double borderPixels);

}  // namespace Zorbel::Platform::Paint
