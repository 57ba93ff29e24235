/*
 * Paints a sprite's description (shape, colours, glyph, label) into a new ARGB surface of the
 * requested pixel size. PaintSprite leads: a temporary software renderer draws the body in the
 * outline colour, a smaller body in the fill colour and the details, and is destroyed before the
 * texts are blitted straight onto the surface. Later steps cover earlier ones, so their order
 * matters. Shapes are given as fractions of a box, which lets the same coordinates serve different
 * sizes, and shapes without a case here go to the scenery painter.
 */
#include "desktop/sprite_painter.h"

#include "desktop/paint_shapes.h"
#include "desktop/scenery_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Zorbel::Platform {

namespace {

using namespace Paint;

// Ten corners, 36 degrees apart, alternate between radius 0.5 and 0.22, starting at the top. The
// centre lies at 0.53 because a star reaches less far down than up: its points span about 0.03 to
// 0.93 of the height.
Polygon StarIn(const Box& box) {
  Polygon p;
  for (int i = 0; i < 10; ++i) {
    double angle = -kPi / 2 + i * kPi / 5;
    double radius = (i % 2 == 0) ? 0.5 : 0.22;
    p.Add(box.X(0.5 + radius * std::cos(angle)), box.Y(0.53 + radius * std::sin(angle)));
  }
  return p;
}

// Draws the shape's body filling the box in one colour.
void ShapeBody(SDL_Renderer* r, SpriteShape shape, const Box& b, Color c, double corner) {
  const Uint8 cr = c.R8(), cg = c.G8(), cb = c.B8(), ca = c.A8();
  auto x1 = static_cast<Sint16>(std::lround(b.left));
  auto y1 = static_cast<Sint16>(std::lround(b.top));
  // The far corner belongs to the box that is drawn, hence the minus 1: left 0 with width 10
  // covers pixels 0 to 9.
  auto x2 = static_cast<Sint16>(std::lround(b.left + b.width - 1));
  auto y2 = static_cast<Sint16>(std::lround(b.top + b.height - 1));
  // The corner is a fraction of the shorter side: 0.25 on a 100 by 40 box gives 10 pixels. The
  // lower bound keeps a box inset past its own size from giving a negative radius.
  auto radius = static_cast<Sint16>(std::max(0.0, std::min(b.width, b.height) * corner));
  switch (shape) {
    case SpriteShape::Rect:
      boxRGBA(r, x1, y1, x2, y2, cr, cg, cb, ca);
      break;
    case SpriteShape::RoundedRect:
    case SpriteShape::Ticket:
      roundedBoxRGBA(r, x1, y1, x2, y2, radius, cr, cg, cb, ca);
      break;
    case SpriteShape::Circle:
      filledEllipseRGBA(r, static_cast<Sint16>(b.X(0.5)), static_cast<Sint16>(b.Y(0.5)),
                        static_cast<Sint16>(b.width / 2), static_cast<Sint16>(b.height / 2), cr, cg, cb, ca);
      // The filled ellipse has hard edges; the antialiased ring on the same radii smooths them.
      aaellipseRGBA(r, static_cast<Sint16>(b.X(0.5)), static_cast<Sint16>(b.Y(0.5)), static_cast<Sint16>(b.width / 2),
                    static_cast<Sint16>(b.height / 2), cr, cg, cb, ca);
      break;
    case SpriteShape::Gem:
      FillPolygon(
          r, PolygonIn<8>(b, {{{0.3, 0}, {0.7, 0}, {1, 0.3}, {1, 0.7}, {0.7, 1}, {0.3, 1}, {0, 0.7}, {0, 0.3}}}), c);
      break;
    case SpriteShape::Star:
      FillPolygon(r, StarIn(b), c);
      break;
    case SpriteShape::Bomb:
      // The ball sits left of and below the centre to leave room for the cap and the fuse at the
      // top right.
      filledEllipseRGBA(r, static_cast<Sint16>(b.X(0.45)), static_cast<Sint16>(b.Y(0.58)),
                        static_cast<Sint16>(b.width * 0.42), static_cast<Sint16>(b.height * 0.42), cr, cg, cb, ca);
      FillPolygon(r, PolygonIn<4>(b, {{{0.62, 0.12}, {0.82, 0.22}, {0.72, 0.38}, {0.52, 0.28}}}), c);  // fuse cap
      break;
    case SpriteShape::House:
      FillPolygon(r, PolygonIn<3>(b, {{{0.5, 0}, {1, 0.45}, {0, 0.45}}}), c);
      // The walls start at 0.44, slightly above the roof's lower edge at 0.45, so rounding leaves
      // no gap between them.
      boxRGBA(r, static_cast<Sint16>(b.X(0.1)), static_cast<Sint16>(b.Y(0.44)), static_cast<Sint16>(b.X(0.9)), y2, cr,
              cg, cb, ca);
      break;
    case SpriteShape::Tile:
    case SpriteShape::Diamond:
      FillPolygon(r, PolygonIn<4>(b, {{{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}}}), c);
      break;
    case SpriteShape::Banner:
      FillPolygon(r, PolygonIn<6>(b, {{{0, 0.15}, {1, 0.15}, {0.9, 0.5}, {1, 0.85}, {0, 0.85}, {0.1, 0.5}}}), c);
      break;
    case SpriteShape::Heart:
      // Two round lobes, joined by a four-cornered piece that runs down to the tip.
      filledEllipseRGBA(r, static_cast<Sint16>(b.X(0.28)), static_cast<Sint16>(b.Y(0.3)),
                        static_cast<Sint16>(b.width * 0.27), static_cast<Sint16>(b.height * 0.27), cr, cg, cb, ca);
      filledEllipseRGBA(r, static_cast<Sint16>(b.X(0.72)), static_cast<Sint16>(b.Y(0.3)),
                        static_cast<Sint16>(b.width * 0.27), static_cast<Sint16>(b.height * 0.27), cr, cg, cb, ca);
      FillPolygon(r, PolygonIn<4>(b, {{{0.03, 0.38}, {0.5, 0.2}, {0.97, 0.38}, {0.5, 1}}}), c);
      break;
    case SpriteShape::Shield:
      FillPolygon(r, PolygonIn<5>(b, {{{0, 0}, {1, 0}, {1, 0.55}, {0.5, 1}, {0, 0.55}}}), c);
      break;
    case SpriteShape::Triangle:
      FillPolygon(r, PolygonIn<3>(b, {{{0.5, 0}, {1, 1}, {0, 1}}}), c);
      break;
    default:
      SceneryBody(r, shape, b, c, corner);
      break;
  }
}

// Details drawn over the body that make shapes readable without colour: facets, fuses, doors.
void ShapeDetails(SDL_Renderer* r, const Sprite& s, const Box& b) {
  // Highlights follow the fill's own alpha, so a translucent sprite gets an even fainter
  // highlight.
  Color light = Lighter(s.fill, 0.45f).WithAlpha(s.fill.a * 0.8f);
  Color dark = Darker(s.fill, 0.45f);
  switch (s.shape) {
    case SpriteShape::Gem:
      FillPolygon(r, PolygonIn<4>(b, {{{0.3, 0.05}, {0.7, 0.05}, {0.6, 0.3}, {0.4, 0.3}}}), light);
      break;
    case SpriteShape::Circle:
    case SpriteShape::Bomb:
      filledEllipseRGBA(r, static_cast<Sint16>(b.X(0.33)), static_cast<Sint16>(b.Y(0.4)),
                        static_cast<Sint16>(b.width * 0.1), static_cast<Sint16>(b.height * 0.07), light.R8(),
                        light.G8(), light.B8(), light.A8());
      // The highlight above is shared with Circle; the fuse and its tip are added for the bomb
      // alone, in fixed colours that do not follow the fill. Both have a minimum size of 2 pixels
      // so they stay visible on small sprites.
      if (s.shape == SpriteShape::Bomb) {
        thickLineRGBA(r, static_cast<Sint16>(b.X(0.72)), static_cast<Sint16>(b.Y(0.2)), static_cast<Sint16>(b.X(0.86)),
                      static_cast<Sint16>(b.Y(0.06)), static_cast<Uint8>(std::max(2.0, b.width * 0.04)), 90, 70, 40,
                      255);
        filledCircleRGBA(r, static_cast<Sint16>(b.X(0.88)), static_cast<Sint16>(b.Y(0.06)),
                         static_cast<Sint16>(std::max(2.0, b.width * 0.06)), 255, 190, 40, 255);
      }
      break;
    case SpriteShape::House:
      if (!s.glyph.empty()) break;  // the numeral stands where the door would be
      boxRGBA(r, static_cast<Sint16>(b.X(0.42)), static_cast<Sint16>(b.Y(0.68)), static_cast<Sint16>(b.X(0.58)),
              static_cast<Sint16>(b.Y(1) - 1), dark.R8(), dark.G8(), dark.B8(), dark.A8());
      break;
    case SpriteShape::Tile:
      FillPolygon(r, PolygonIn<4>(b, {{{0.5, 0.08}, {0.9, 0.5}, {0.5, 0.5}, {0.1, 0.5}}}), light.WithAlpha(0.35f));
      break;
    case SpriteShape::Ticket: {
      // A dashed perforation a third of the way in.
      for (double v = 0.1; v < 0.9; v += 0.16) {
        thickLineRGBA(r, static_cast<Sint16>(b.X(0.3)), static_cast<Sint16>(b.Y(v)), static_cast<Sint16>(b.X(0.3)),
                      static_cast<Sint16>(b.Y(v + 0.08)), 2, dark.R8(), dark.G8(), dark.B8(), dark.A8());
      }
      break;
    }
    default:
      SceneryDetails(r, s, b);
      break;
  }
}

// Centres the text on the given point. A null font, an empty text or a failed rendering draws
// nothing, so callers can pass on the result of a font lookup unchecked.
void BlitText(SDL_Surface* target, TTF_Font* font, const std::string& text, Color color, int centreX, int centreY) {
  if (!font || text.empty()) return;
  SDL_Color c{color.R8(), color.G8(), color.B8(), color.A8()};
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), c);
  if (!rendered) return;
  SDL_Rect where{centreX - rendered->w / 2, centreY - rendered->h / 2, rendered->w, rendered->h};
  SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(rendered, nullptr, target, &where);
  SDL_FreeSurface(rendered);
}

// The bold font at `size` pixels, smaller when needed so the text is at most `maxWidth` wide.
TTF_Font* FittedFont(FontCache& fonts, const std::string& text, int size, double maxWidth) {
  size = std::max(6, size);
  TTF_Font* font = fonts.Get(size, FontStyle::Bold);
  int w = 0, h = 0;
  if (font && TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 && w > maxWidth) {
    // Scales the size once by the ratio of room to measured width: 30 pixels giving a width of 120
    // with room for 80 becomes 20. Sizes do not go below 6.
    font = fonts.Get(std::max(6, static_cast<int>(size * maxWidth / w)), FontStyle::Bold);
  }
  return font;
}

// Where the glyph sits (a fraction of the shape's height) and how much of its width it may take.
std::pair<double, double> GlyphPlace(SpriteShape shape, bool labelOnShape) {
  switch (shape) {
    case SpriteShape::House:
      return {0.7, 0.6};  // on the walls, under the roof
    case SpriteShape::Bomb:
      return {0.6, 0.6};
    case SpriteShape::Star:
      return {0.56, 0.45};
    case SpriteShape::Plot:
      return {0.42, 0.3};  // on the plot's face, above its side
    default:
      // A label drawn directly on the shape takes the lower part, so the glyph moves up from 0.5
      // to 0.45.
      return {labelOnShape ? 0.45 : 0.5, 0.72};
  }
}

// The label's plate along the bottom of the box: as wide as the label needs, in the plate colour
// with a thin outline.
void PaintLabelPlate(SDL_Surface* surface, const Sprite& s, const Box& whole, double outline, FontCache& fonts) {
  // On a sprite 200 high the band runs from 150 to 198, which makes it 48 high and the label's
  // starting size 32.
  const Box band = whole.Part(0, 0.75, 1, 0.99);
  TTF_Font* font = FittedFont(fonts, s.label, static_cast<int>(band.height * 0.68), whole.width * 0.8);
  int textWidth = 0, textHeight = 0;
  if (font) TTF_SizeUTF8(font, s.label.c_str(), &textWidth, &textHeight);
  // One band height is added to the text, half at either end for the rounded caps, up to 94% of
  // the sprite: text 90 wide with a band of 48 gives 138.
  const double width = std::min(whole.width * 0.94, textWidth + band.height * 1.0);
  const Box plate{whole.X(0.5) - width / 2, band.top, width, band.height};
  if (SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface)) {
    const double edge = std::max(1.0, outline * 0.6);
    // The outline is a full plate with a smaller one on top; without an outline the coloured plate
    // takes the full size.
    if (s.outline.a > 0) FillRoundedBox(r, plate, 0.5, s.outline);
    FillRoundedBox(r, s.outline.a > 0 ? plate.Inset(edge) : plate, 0.5, s.labelPlate);
    SDL_DestroyRenderer(r);
  }
  BlitText(surface, font, s.label, s.labelColor, static_cast<int>(plate.X(0.5)), static_cast<int>(plate.Y(0.5)));
}

}  // namespace

// Returns a surface the caller has to free, or null when SDL cannot make one. Sizes below 1 are
// raised to 1. If the software renderer cannot be made, the shape is left out but the texts are
// still drawn.
SDL_Surface* PaintSprite(const Sprite& sprite, int width, int height, FontCache& fonts) {
  width = std::max(1, width);
  height = std::max(1, height);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
  const Box whole{0, 0, static_cast<double>(width), static_cast<double>(height)};
  const bool hasLabel = !sprite.label.empty();
  const bool plated = hasLabel && sprite.labelPlate.a > 0;
  // With a plate the shape keeps its proportions in the upper part of the box.
  const Box shapeBox = plated ? whole.Part(0.1, 0, 0.9, 0.8) : whole;
  // Pixels per sprite unit, used for the outline. Dividing by 0.8 undoes the shrinking of the
  // plated box: a 100 by 100 sprite painted at 200 by 200 gives 2 without a plate and 160 / 100 /
  // 0.8 = 2 with one, so outlines are equally thick.
  const double scale = std::min(shapeBox.width / sprite.width, shapeBox.height / sprite.height) / (plated ? 0.8 : 1.0);
  const double outline = sprite.outline.a > 0 ? sprite.outlineWidth * scale : 0.0;
  if (sprite.shape == SpriteShape::Frame) {
    PaintFrame(surface, sprite, outline);
  } else if (SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface)) {
    Box box = shapeBox;
    if (outline > 0) {
      // The outline is the same body in full size, drawn first; the fill then covers it except for
      // a rim. Drawing them the other way round would hide the fill.
      ShapeBody(r, sprite.shape, box, sprite.outline, sprite.cornerRadius);
      box = box.Inset(outline);
    }
    ShapeBody(r, sprite.shape, box, sprite.fill, sprite.cornerRadius);
    ShapeDetails(r, sprite, box);
    SDL_DestroyRenderer(r);
  }
  if (!sprite.glyph.empty()) {
    const auto [centre, room] = GlyphPlace(sprite.shape, hasLabel && !plated);
    // The glyph starts at half the box's smaller side, or 0.42 of it when it shares the shape with
    // a label, and FittedFont reduces it further if it is too wide.
    const double size = shapeBox.Smaller() * (hasLabel && !plated ? 0.42 : 0.5);
    BlitText(surface, FittedFont(fonts, sprite.glyph, static_cast<int>(size), shapeBox.width * room), sprite.glyph,
             sprite.glyphColor, static_cast<int>(shapeBox.X(0.5)), static_cast<int>(shapeBox.Y(centre)));
  }
  if (plated) {
    PaintLabelPlate(surface, sprite, whole, outline, fonts);
  } else if (hasLabel) {
    // A label without a plate gets a fifth of the shorter side, at least 6 pixels: 20 on a 200 by
    // 100 sprite.
    BlitText(surface, fonts.Get(std::max(6, std::min(width, height) / 5), FontStyle::Bold), sprite.label,
             sprite.labelColor, width / 2, static_cast<int>(height * 0.84));
  }
  return surface;
}

}  // namespace Zorbel::Platform
