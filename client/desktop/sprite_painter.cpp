#include "desktop/sprite_painter.h"

#include <SDL2_gfxPrimitives.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace Zorbel::Platform {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A polygon in pixel coordinates (at most 24 points: no heap use while painting).
struct Polygon {
  std::array<Sint16, 24> x{};
  std::array<Sint16, 24> y{};
  int count = 0;
  void Add(double px, double py) {
    x[count] = static_cast<Sint16>(std::lround(px));
    y[count] = static_cast<Sint16>(std::lround(py));
    ++count;
  }
};

// Shape outlines are built in a unit box (0..1 both ways, y down) and then placed in a pixel box.
struct Box {
  double left, top, width, height;
  double X(double u) const { return left + u * width; }
  double Y(double v) const { return top + v * height; }
  Box Inset(double by) const {
    return {left + by, top + by, std::max(1.0, width - 2 * by), std::max(1.0, height - 2 * by)};
  }
};

void FillPolygon(SDL_Renderer* r, const Polygon& p, Color c) {
  filledPolygonRGBA(r, p.x.data(), p.y.data(), p.count, c.R8(), c.G8(), c.B8(), c.A8());
  aapolygonRGBA(r, p.x.data(), p.y.data(), p.count, c.R8(), c.G8(), c.B8(), c.A8());
}

template <size_t N>
Polygon PolygonIn(const Box& box, const std::array<std::pair<double, double>, N>& unitPoints) {
  Polygon p;
  for (const auto& [u, v] : unitPoints) p.Add(box.X(u), box.Y(v));
  return p;
}

Polygon StarIn(const Box& box) {
  Polygon p;
  for (int i = 0; i < 10; ++i) {
    double angle = -kPi / 2 + i * kPi / 5;
    double radius = (i % 2 == 0) ? 0.5 : 0.22;
    p.Add(box.X(0.5 + radius * std::cos(angle)), box.Y(0.53 + radius * std::sin(angle)));
  }
  return p;
}

Color Darker(Color c, float by) { return {c.r * (1 - by), c.g * (1 - by), c.b * (1 - by), c.a}; }
Color Lighter(Color c, float by) { return {c.r + (1 - c.r) * by, c.g + (1 - c.g) * by, c.b + (1 - c.b) * by, c.a}; }

// Draws the shape's body filling the box in one colour.
void ShapeBody(SDL_Renderer* r, SpriteShape shape, const Box& b, Color c, double corner) {
  const Uint8 cr = c.R8(), cg = c.G8(), cb = c.B8(), ca = c.A8();
  auto x1 = static_cast<Sint16>(std::lround(b.left));
  auto y1 = static_cast<Sint16>(std::lround(b.top));
  auto x2 = static_cast<Sint16>(std::lround(b.left + b.width - 1));
  auto y2 = static_cast<Sint16>(std::lround(b.top + b.height - 1));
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
      filledEllipseRGBA(r, static_cast<Sint16>(b.X(0.45)), static_cast<Sint16>(b.Y(0.58)),
                        static_cast<Sint16>(b.width * 0.42), static_cast<Sint16>(b.height * 0.42), cr, cg, cb, ca);
      FillPolygon(r, PolygonIn<4>(b, {{{0.62, 0.12}, {0.82, 0.22}, {0.72, 0.38}, {0.52, 0.28}}}), c);  // fuse cap
      break;
    case SpriteShape::House:
      FillPolygon(r, PolygonIn<3>(b, {{{0.5, 0}, {1, 0.45}, {0, 0.45}}}), c);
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
  }
}

// Details drawn over the body that make shapes readable without colour: facets, fuses, doors.
void ShapeDetails(SDL_Renderer* r, const Sprite& s, const Box& b) {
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
      if (s.shape == SpriteShape::Bomb) {
        thickLineRGBA(r, static_cast<Sint16>(b.X(0.72)), static_cast<Sint16>(b.Y(0.2)), static_cast<Sint16>(b.X(0.86)),
                      static_cast<Sint16>(b.Y(0.06)), static_cast<Uint8>(std::max(2.0, b.width * 0.04)), 90, 70, 40,
                      255);
        filledCircleRGBA(r, static_cast<Sint16>(b.X(0.88)), static_cast<Sint16>(b.Y(0.06)),
                         static_cast<Sint16>(std::max(2.0, b.width * 0.06)), 255, 190, 40, 255);
      }
      break;
    case SpriteShape::House:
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
      break;
  }
}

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

}  // namespace

SDL_Surface* PaintSprite(const Sprite& sprite, int width, int height, FontCache& fonts) {
  width = std::max(1, width);
  height = std::max(1, height);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
  if (SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface)) {
    double scale = std::min(static_cast<double>(width) / sprite.width, static_cast<double>(height) / sprite.height);
    double outline = sprite.outline.a > 0 ? sprite.outlineWidth * scale : 0.0;
    Box box{0, 0, static_cast<double>(width), static_cast<double>(height)};
    if (outline > 0) {
      ShapeBody(r, sprite.shape, box, sprite.outline, sprite.cornerRadius);
      box = box.Inset(outline);
    }
    ShapeBody(r, sprite.shape, box, sprite.fill, sprite.cornerRadius);
    ShapeDetails(r, sprite, box);
    SDL_DestroyRenderer(r);
  }
  int smaller = std::min(width, height);
  bool hasLabel = !sprite.label.empty();
  if (!sprite.glyph.empty()) {
    int glyphSize = static_cast<int>(smaller * (hasLabel ? 0.42 : 0.5));
    int centreY = hasLabel ? static_cast<int>(height * 0.45) : height / 2;
    if (sprite.shape == SpriteShape::House) centreY = static_cast<int>(height * 0.62);
    if (sprite.shape == SpriteShape::Bomb) centreY = static_cast<int>(height * 0.6);
    BlitText(surface, fonts.Get(glyphSize, FontStyle::Bold), sprite.glyph, sprite.glyphColor, width / 2, centreY);
  }
  if (hasLabel) {
    BlitText(surface, fonts.Get(std::max(6, smaller / 5), FontStyle::Bold), sprite.label, sprite.labelColor, width / 2,
             static_cast<int>(height * 0.84));
  }
  return surface;
}

}  // namespace Zorbel::Platform
