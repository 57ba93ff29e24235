/*
 * Paints scenery shapes from fractions of a pixel box, so one set of proportions serves every
 * size. SceneryBody draws a shape's silhouette in a single colour, while SceneryDetails lays the
 * sprite's fill, accent and derived shades in back-to-front order. Both use the same helpers for
 * canopy, hedge and shackle, so a change to one of these moves silhouette and details together.
 * Random-looking placement comes from Scatter, which depends only on its arguments. PaintFrame
 * stands apart: it computes a bordered rounded box pixel by pixel, straight into a surface.
 */
#include "desktop/scenery_painter.h"

#include <cstdint>
#include <cstring>

namespace Zorbel::Platform::Paint {

namespace {

// Flower hearts: one warm yellow for every bloom colour.
constexpr Color kBloomHeart{1.0f, 0.84f, 0.25f, 1.0f};

// A fixed scatter in 0..1 for point i and channel k (the same picture every time).
double Scatter(uint32_t i, uint32_t k) {
  // Unsigned overflow wraps by definition, so the mixing gives the same result on every platform.
  uint32_t h = i * 0x9E3779B1u + k * 0x85EBCA77u + 0x27D4EB2Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // Only the low 24 bits are kept and divided by 2^24, so the result can be 0 but stays just below
  // 1.
  return static_cast<double>(h & 0xFFFFFFu) / static_cast<double>(0x1000000u);
}

void Line(SDL_Renderer* r, double x1, double y1, double x2, double y2, double width, Color c) {
  thickLineRGBA(r, Px(x1), Px(y1), Px(x2), Px(y2), static_cast<Uint8>(std::clamp(width, 1.0, 255.0)), c.R8(), c.G8(),
                c.B8(), c.A8());
}

// A tuft of three blades standing on (x, y), `size` pixels tall.
void Tuft(SDL_Renderer* r, double x, double y, double size, Color c) {
  // Blades thin with the tuft but keep at least one pixel: size 20 gives 4.4, which Line cuts to
  // 4, and size 3 gives 1.
  const double width = std::max(1.0, size * 0.22);
  Line(r, x, y, x - size * 0.45, y - size * 0.75, width, c);
  Line(r, x, y, x, y - size, width, c);
  Line(r, x, y, x + size * 0.45, y - size * 0.75, width, c);
}

// The shackle of a padlock: a thick upturned U over the body.
Polygon Shackle(const Box& b) {
  // The outline takes 1 + 10 + 1 points outside and as many inside, 24 in all, which exactly fills
  // a Polygon. A larger kArc would lose the last points without notice, since Add ignores what
  // does not fit.
  Polygon p;
  constexpr int kArc = 9;
  const double cu = 0.5, cv = 0.36, outer = 0.3, inner = 0.17, heightRatio = 0.85;
  p.Add(b.X(cu - outer), b.Y(0.5));
  for (int i = 0; i <= kArc; ++i) {
    // Angles run from pi to 2 pi, where the sine is negative; with y pointing down this carries
    // the arc from the left over the top to the right. The outer arc peaks at 0.36 - 0.3 * 0.85 =
    // 0.105 of the box height.
    const double a = kPi + kPi * i / kArc;
    p.Add(b.X(cu + outer * std::cos(a)), b.Y(cv + outer * heightRatio * std::sin(a)));
  }
  p.Add(b.X(cu + outer), b.Y(0.5));
  p.Add(b.X(cu + inner), b.Y(0.5));
  // The inner arc runs backwards, right to left, so the outline closes as a U without crossing
  // itself.
  for (int i = kArc; i >= 0; --i) {
    const double a = kPi + kPi * i / kArc;
    p.Add(b.X(cu + inner * std::cos(a)), b.Y(cv + inner * heightRatio * std::sin(a)));
  }
  p.Add(b.X(cu - inner), b.Y(0.5));
  return p;
}

void TreeCanopyLower(SDL_Renderer* r, const Box& b, Color c) {
  FillEllipse(r, b, 0.27, 0.5, 0.24, 0.2, c);
  FillEllipse(r, b, 0.73, 0.5, 0.24, 0.2, c);
  FillEllipse(r, b, 0.5, 0.56, 0.3, 0.19, c);
}

void FlowerMound(SDL_Renderer* r, const Box& b, Color c) {
  FillEllipse(r, b, 0.5, 0.64, 0.46, 0.32, c);
  FillEllipse(r, b, 0.27, 0.58, 0.25, 0.28, c);
  FillEllipse(r, b, 0.73, 0.58, 0.25, 0.28, c);
}

// One bloom: five petals round a heart, `radius` pixels across the petals' ring.
void Bloom(SDL_Renderer* r, double x, double y, double radius, Color petals) {
  for (int i = 0; i < 5; ++i) {
    // The first petal points straight up and the others follow in steps of 72 degrees.
    const double a = -kPi / 2 + i * 2 * kPi / 5;
    // Petal centres lie at 0.55 of the radius and petals are 0.45 of it wide from their centre, so
    // they end at the radius: for 20 pixels, 11 + 9.
    const Sint16 px = Px(x + radius * 0.55 * std::cos(a)), py = Px(y + radius * 0.55 * std::sin(a));
    const auto pr = static_cast<Sint16>(std::max(1.0, radius * 0.45));
    filledCircleRGBA(r, px, py, pr, petals.R8(), petals.G8(), petals.B8(), petals.A8());
    aacircleRGBA(r, px, py, pr, petals.R8(), petals.G8(), petals.B8(), petals.A8());
  }
  const auto hr = static_cast<Sint16>(std::max(1.0, radius * 0.3));
  filledCircleRGBA(r, Px(x), Px(y), hr, kBloomHeart.R8(), kBloomHeart.G8(), kBloomHeart.B8(), 255);
}

// The hedge's bushes along its longer side: (along, across) centres in the box, radii to match.
template <typename Each>
void HedgeBushes(const Box& b, Each each) {
  const bool across = b.width >= b.height;
  const double longer = across ? b.width : b.height, shorter = across ? b.height : b.width;
  // A 400 x 100 box gives 400 / 85 = 4.7, rounded to 5 bushes centred at 0.1, 0.3 and so on to
  // 0.9. Their reach of 0.62 / 5 = 0.124 is more than half the 0.2 between centres, so neighbours
  // overlap and leave no gap.
  const int count = std::max(1, static_cast<int>(std::lround(longer / (shorter * 0.85))));
  for (int i = 0; i < count; ++i) {
    const double along = (i + 0.5) / count, reach = 0.62 / count;
    if (across) {
      each(along, 0.42, reach, 0.42);
    } else {
      each(0.5, along, 0.48, reach);
    }
  }
}

void LawnStripes(SDL_Renderer* r, const Box& b, Color stripe) {
  const double width = b.width / 9.0, tilt = b.height * 0.22;
  // Each stripe's foot lies `tilt` pixels left of its top, so starting at -tilt puts the first top
  // at the box's left edge. A step of two widths leaves every other ninth in the lawn's own
  // colour.
  for (double x = -tilt; x < b.width; x += 2 * width) {
    Polygon p;
    p.Add(b.left + x + tilt, b.top);
    p.Add(b.left + x + tilt + width, b.top);
    p.Add(b.left + x + width, b.top + b.height);
    p.Add(b.left + x, b.top + b.height);
    FillPolygon(r, p, stripe);
  }
}

void LawnTufts(SDL_Renderer* r, const Box& b, Color fill) {
  const double spacing = std::max(6.0, b.Smaller() / 16.0);
  // One plant is placed per spacing square: a 320 x 640 lawn has a spacing of 20 and gets 204800 /
  // 400 = 512. The cap of 600 bounds the drawing work on long lawns.
  const int count = std::min(600, static_cast<int>(b.width * b.height / (spacing * spacing)));
  const Color dark = Darker(fill, 0.22f), light = Lighter(fill, 0.3f);
  for (int i = 0; i < count; ++i) {
    const double x = b.X(Scatter(i, 1)), y = b.Y(Scatter(i, 2));
    // Of every nine plants one is a daisy, three are light tufts and five are dark.
    if (i % 9 == 4) {
      Bloom(r, x, y, spacing * 0.16, Color::White());  // a daisy now and then
    } else {
      Tuft(r, x, y, spacing * (0.22 + 0.12 * Scatter(i, 3)), i % 3 == 0 ? light : dark);
    }
  }
}

void PlotDetails(SDL_Renderer* r, const Sprite& s, const Box& b, double corner) {
  // The layers rely on their order: the full box goes first and shows below the face as a 16
  // percent edge, then the light face, then the fill, inset so that a light rim remains at the top
  // and sides. An accent with zero alpha means none was given, so the edge falls back to a darker
  // fill.
  FillRoundedBox(r, b, corner, s.accent.a > 0 ? s.accent : Darker(s.fill, 0.35f));
  const Box face = b.Part(0, 0, 1, 0.84);
  FillRoundedBox(r, face, corner, Lighter(s.fill, 0.25f));
  FillRoundedBox(r, face.Part(0.02, 0.07, 0.98, 1), corner, s.fill);
  const Color tuft = Darker(s.fill, 0.16f);
  for (uint32_t i = 0; i < 9; ++i) {
    Tuft(r, face.X(0.1 + 0.8 * Scatter(i, 5)), face.Y(0.3 + 0.6 * Scatter(i, 6)), face.Smaller() * 0.11, tuft);
  }
}

void PadlockDetails(SDL_Renderer* r, const Sprite& s, const Box& b) {
  // The shackle goes first because its legs reach down to 0.5 while the body starts at 0.46, so
  // the body hides their ends.
  FillPolygon(r, Shackle(b.Inset(b.Smaller() * 0.04)), s.accent.a > 0 ? s.accent : Lighter(s.fill, 0.4f));
  const Box body = b.Part(0.12, 0.46, 0.88, 1);
  FillRoundedBox(r, body, 0.25, s.fill);
  FillRoundedBox(r, body.Part(0.08, 0.08, 0.92, 0.3), 0.5, Lighter(s.fill, 0.35f));
  const Color hole = Darker(s.fill, 0.6f);
  FillEllipse(r, body, 0.5, 0.5, 0.1, 0.14, hole);
  // The triangle's tip sits at the ellipse's centre and widens downwards, which joins the two into
  // one keyhole.
  FillPolygon(r, PolygonIn<3>(body, {{{0.5, 0.5}, {0.58, 0.82}, {0.42, 0.82}}}), hole);
}

}  // namespace

// `corner` matters only to Plot and Frame, as a fraction of the box's smaller side; the other
// shapes have fixed proportions. A shape not listed here draws nothing.
void SceneryBody(SDL_Renderer* r, SpriteShape shape, const Box& b, Color c, double corner) {
  switch (shape) {
    case SpriteShape::Plot:
    case SpriteShape::Frame:
      FillRoundedBox(r, b, corner, c);
      break;
    case SpriteShape::Lawn:
      // boxRGBA includes its end coordinates, hence the -1: a left of 10 and a width of 50 cover
      // pixels 10 to 59.
      boxRGBA(r, Px(b.left), Px(b.top), Px(b.left + b.width - 1), Px(b.top + b.height - 1), c.R8(), c.G8(), c.B8(),
              c.A8());
      break;
    case SpriteShape::Tree:
      FillEllipse(r, b, 0.5, 0.33, 0.34, 0.28, c);
      TreeCanopyLower(r, b, c);
      boxRGBA(r, Px(b.X(0.41)), Px(b.Y(0.6)), Px(b.X(0.59)), Px(b.Y(0.95)), c.R8(), c.G8(), c.B8(), c.A8());
      break;
    case SpriteShape::Flowers:
      FlowerMound(r, b, c);
      break;
    case SpriteShape::Hedge:
      HedgeBushes(b, [&](double u, double v, double ru, double rv) { FillEllipse(r, b, u, v, ru, rv, c); });
      // A solid strip joins the bushes: the lower 60 percent of a wide hedge, or the middle 76
      // percent of a tall one.
      if (b.width >= b.height) {
        FillRoundedBox(r, b.Part(0, 0.4, 1, 1), 0.4, c);
      } else {
        FillRoundedBox(r, b.Part(0.12, 0, 0.88, 1), 0.4, c);
      }
      break;
    case SpriteShape::Padlock:
      FillPolygon(r, Shackle(b), c);
      FillRoundedBox(r, b.Part(0.12, 0.46, 0.88, 1), 0.25, c);
      break;
    default:
      break;
  }
}

void SceneryDetails(SDL_Renderer* r, const Sprite& s, const Box& b) {
  switch (s.shape) {
    case SpriteShape::Plot:
      PlotDetails(r, s, b, s.cornerRadius);
      break;
    case SpriteShape::Lawn:
      if (s.accent.a > 0) LawnStripes(r, b, s.accent);
      LawnTufts(r, b, s.fill);
      break;
    case SpriteShape::Tree:
      // Painted from back to front: ground shadow, trunk, shaded lower canopy, crown, then two
      // highlights. The canopy must follow the trunk to cover its top, which starts at 0.6.
      FillEllipse(r, b, 0.5, 0.95, 0.3, 0.05, Color{0, 0, 0, 0.25f});
      boxRGBA(r, Px(b.X(0.43)), Px(b.Y(0.6)), Px(b.X(0.57)), Px(b.Y(0.94)), s.accent.R8(), s.accent.G8(), s.accent.B8(),
              s.accent.A8());
      TreeCanopyLower(r, b, Darker(s.fill, 0.18f));
      FillEllipse(r, b, 0.5, 0.33, 0.34, 0.28, s.fill);
      FillEllipse(r, b, 0.4, 0.25, 0.14, 0.1, Lighter(s.fill, 0.22f));
      FillEllipse(r, b, 0.24, 0.47, 0.08, 0.06, Lighter(s.fill, 0.15f));
      break;
    case SpriteShape::Flowers: {
      FillEllipse(r, b, 0.5, 0.8, 0.4, 0.14, Darker(s.fill, 0.18f));
      static constexpr std::array<std::pair<double, double>, 5> kBlooms{
          {{0.25, 0.52}, {0.5, 0.4}, {0.75, 0.52}, {0.38, 0.7}, {0.64, 0.72}}};
      for (const auto& [u, v] : kBlooms) Bloom(r, b.X(u), b.Y(v), b.width * 0.11, s.accent);
      break;
    }
    case SpriteShape::Hedge: {
      const bool across = b.width >= b.height;
      if (across) FillRoundedBox(r, b.Part(0.01, 0.72, 0.99, 1), 0.5, Darker(s.fill, 0.2f));
      HedgeBushes(b, [&](double u, double v, double ru, double rv) {
        // Each highlight is about a third of its bush and shifted up and left by 0.3 of the radii,
        // as if lit from there.
        FillEllipse(r, b, u - ru * 0.3, v - rv * 0.3, ru * 0.35, rv * 0.3, Lighter(s.fill, 0.2f));
      });
      break;
    }
    case SpriteShape::Padlock:
      PadlockDetails(r, s, b);
      break;
    default:
      break;
  }
}

// The surface must have 32-bit pixels that can be written directly, and should start out clear,
// because pixels outside the shape are left as they were.
void PaintFrame(SDL_Surface* surface, const Sprite& s, double borderPixels) {
  const double w = surface->w, h = surface->h;
  const double radius = std::min(w, h) * std::clamp(static_cast<double>(s.cornerRadius), 0.0, 0.5);
  const double hx = w / 2, hy = h / 2;
  // Signed distance to the rounded box's edge (negative inside).
  const auto distance = [&](double x, double y, double inset) {
    // The corner radius shrinks with the inset, so the inner edge stays parallel to the outer one:
    // a radius of 12 with a border of 4 leaves 8.
    const double r = std::max(0.0, radius - inset);
    // In a 100 x 60 box with radius 12 and no inset, the point (2.5, 30) has qx = 47.5 - 38 = 9.5
    // and qy = -18, giving 9.5 - 12 = -2.5: it lies 2.5 pixels inside.
    const double qx = std::abs(x - hx) - (hx - inset - r), qy = std::abs(y - hy) - (hy - inset - r);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - r;
  };
  for (int y = 0; y < surface->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // Distance becomes coverage over one pixel, which smooths the edge: 0.5 inside or deeper
      // gives 1, on the edge 0.5, and 0.5 outside or further 0.
      const double whole = std::clamp(0.5 - distance(px, py, 0), 0.0, 1.0);
      const double inner = std::clamp(0.5 - distance(px, py, borderPixels), 0.0, 1.0);
      // The ring is what the whole shape covers and the inner box does not, so border and fill
      // share an edge pixel without counting any of it twice.
      const double ring = (whole - inner) * s.outline.a, body = inner * s.fill.a;
      const double alpha = ring + body;
      // Skipping empty pixels also keeps `channel` from dividing by zero.
      if (alpha <= 0) continue;
      // The colours are weighted by their coverage, and dividing by the total gives straight, not
      // premultiplied, colour: equal ring and body shares give the plain average.
      const auto channel = [&](float o, float f) { return static_cast<float>((ring * o + body * f) / alpha); };
      const Color c{channel(s.outline.r, s.fill.r), channel(s.outline.g, s.fill.g), channel(s.outline.b, s.fill.b),
                    static_cast<float>(alpha)};
      row[x] = SDL_MapRGBA(surface->format, c.R8(), c.G8(), c.B8(), c.A8());
    }
  }
}

}  // namespace Zorbel::Platform::Paint
