#pragma once
// The drawing helpers the sprite painters share: a unit box placed in pixels, small polygons built
// without heap use, filled ellipses and polygons in one colour, and lighter or darker shades.
#include "platform/graphics/color.h"

#include <SDL.h>
#include <SDL2_gfxPrimitives.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Zorbel::Platform::Paint {

inline constexpr double kPi = 3.14159265358979323846;

// A polygon in pixel coordinates (at most 24 points: no heap use while painting).
struct Polygon {
  std::array<Sint16, 24> x{};
  std::array<Sint16, 24> y{};
  int count = 0;
  void Add(double px, double py) {
    if (count >= static_cast<int>(x.size())) return;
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
  double Smaller() const { return std::min(width, height); }
  Box Inset(double by) const {
    return {left + by, top + by, std::max(1.0, width - 2 * by), std::max(1.0, height - 2 * by)};
  }
  // The part of this box between u0..u1 across and v0..v1 down.
  Box Part(double u0, double v0, double u1, double v1) const {
    return {X(u0), Y(v0), (u1 - u0) * width, (v1 - v0) * height};
  }
};

inline Sint16 Px(double value) { return static_cast<Sint16>(std::lround(value)); }

inline Color Darker(Color c, float by) { return {c.r * (1 - by), c.g * (1 - by), c.b * (1 - by), c.a}; }
inline Color Lighter(Color c, float by) {
  return {c.r + (1 - c.r) * by, c.g + (1 - c.g) * by, c.b + (1 - c.b) * by, c.a};
}

inline void FillPolygon(SDL_Renderer* r, const Polygon& p, Color c) {
  filledPolygonRGBA(r, p.x.data(), p.y.data(), p.count, c.R8(), c.G8(), c.B8(), c.A8());
  aapolygonRGBA(r, p.x.data(), p.y.data(), p.count, c.R8(), c.G8(), c.B8(), c.A8());
}

template <size_t N>
Polygon PolygonIn(const Box& box, const std::array<std::pair<double, double>, N>& unitPoints) {
  Polygon p;
  for (const auto& [u, v] : unitPoints) p.Add(box.X(u), box.Y(v));
  return p;
}

// An ellipse centred at (u, v) of the box with radii ru, rv in box fractions.
inline void FillEllipse(SDL_Renderer* r, const Box& b, double u, double v, double ru, double rv, Color c) {
  const Sint16 x = Px(b.X(u)), y = Px(b.Y(v));
  const auto rx = static_cast<Sint16>(std::max(1.0, ru * b.width)),
             ry = static_cast<Sint16>(std::max(1.0, rv * b.height));
  filledEllipseRGBA(r, x, y, rx, ry, c.R8(), c.G8(), c.B8(), c.A8());
  aaellipseRGBA(r, x, y, rx, ry, c.R8(), c.G8(), c.B8(), c.A8());
}

inline void FillRoundedBox(SDL_Renderer* r, const Box& b, double corner, Color c) {
  const auto radius = static_cast<Sint16>(std::max(0.0, b.Smaller() * corner));
  roundedBoxRGBA(r, Px(b.left), Px(b.top), Px(b.left + b.width - 1), Px(b.top + b.height - 1), radius, c.R8(), c.G8(),
                 c.B8(), c.A8());
}

}  // namespace Zorbel::Platform::Paint
