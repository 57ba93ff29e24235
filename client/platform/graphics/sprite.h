#pragma once
// Procedural sprites: a sprite is a description (shape, colours, glyph or label, size) that the renderer
// draws, so the game needs no image files. Descriptions come from the content's art folder.
#include "platform/graphics/color.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace Zorbel::Platform {

enum class SpriteShape : int32_t {
  Rect = 0,         // plain filled rectangle (panels, bars, masks)
  RoundedRect = 1,  // rectangle with rounded corners (buttons, frames)
  Circle = 2,       // ellipse filling the box
  Gem = 3,          // cut gem: octagon with a bright facet
  Star = 4,         // five-pointed star
  Bomb = 5,         // round bomb with a fuse
  House = 6,        // house: walls and a pitched roof
  Tile = 7,         // rhombus land tile
  Banner = 8,       // ribbon banner with notched ends
  Diamond = 9,      // upright rhombus
  Ticket = 10,      // ticket with notched sides
  Heart = 11,       // heart
  Shield = 12,      // shield with a pointed base
  Triangle = 13,    // triangle pointing up (arrows, pointers)
  // Park scenery (the accent colour is each one's second colour):
  Plot = 14,     // a plot of land seen from above: its face (fill) over a side strip (accent), tufts on it
  Frame = 15,    // a rounded border (outline) around a body that may be see-through (fill): highlights
  Lawn = 16,     // mown grass: stripes of fill and accent with tufts of grass
  Tree = 17,     // a round tree: canopy (fill) on a trunk (accent), with its shadow
  Flowers = 18,  // a low bush (fill) dotted with blooms (accent)
  Hedge = 19,    // a clipped hedge (fill) whose round bushes run along its longer side
  Padlock = 20,  // a padlock: body (fill) and shackle (accent) with a keyhole
};

struct Sprite {
  std::string name;
  SpriteShape shape = SpriteShape::Rect;
  Color fill = Color::White();
  Color outline = Color::Clear();
  float outlineWidth = 0.0f;  // pixels at the sprite's own size
  std::string glyph;          // drawn large in the middle (UTF-8; a digit, letter or symbol)
  Color glyphColor = Color::Black();
  std::string label;  // drawn small along the bottom (a level number, a word)
  Color labelColor = Color::Black();
  // When not clear, the label sits on a rounded plate of this colour below the shape (which then
  // takes the upper part of the box), so it never covers the glyph.
  Color labelPlate = Color::Clear();
  Color accent = Color::Clear();  // the second colour of the scenery shapes
  int width = 100;                // size in pixels when drawn at its own size
  int height = 100;
  float pixelsPerUnit = 100.0f;  // world units = pixels / pixelsPerUnit
  float cornerRadius = 0.2f;     // RoundedRect, Ticket, Banner: fraction of the smaller side

  float WorldWidth() const { return static_cast<float>(width) / pixelsPerUnit; }
  float WorldHeight() const { return static_cast<float>(height) / pixelsPerUnit; }
};

// Named colours of the art, read from "art/palette.json" (an object of name -> "#RRGGBB[AA]").
class Palette {
 public:
  void Set(const std::string& name, Color color) { _colors[name] = color; }
  // A palette name or a hex colour; throws std::invalid_argument naming the unknown value.
  Color Resolve(std::string_view nameOrHex) const;
  bool Has(const std::string& name) const { return _colors.contains(name); }

 private:
  std::map<std::string, Color, std::less<>> _colors;
};

// Every sprite description of the game by name. Sprites keep their address for the life of the library,
// so components hold plain pointers to them.
// The game's library belongs to its engine (Engine::assets()).
class SpriteLibrary {
 public:
  // Reads "<contentDir>/art/palette.json" and "<contentDir>/art/sprites.json" (an array of sprite
  // objects; see docs). Throws std::runtime_error naming the file and the fault; a sprite named twice
  // is a fault. Loading again replaces descriptions with the same name in place.
  void LoadFolder(const std::filesystem::path& contentDir);
  // Adds or replaces a description; returns the stored sprite.
  const Sprite& Add(Sprite sprite);
  // The sprite of that name, or nothing.
  const Sprite* Find(std::string_view name) const;
  // The sprite of that name; throws std::out_of_range "sprite not found: <name>".
  const Sprite& Get(std::string_view name) const;
  size_t Count() const { return _sprites.size(); }
  // Grows whenever a stored description changes, so drawn copies of sprites can be refreshed.
  uint32_t Generation() const { return _generation; }
  const Palette& Colors() const { return _palette; }

 private:
  std::deque<Sprite> _storage;
  std::map<std::string, Sprite*, std::less<>> _sprites;
  Palette _palette;
  uint32_t _generation = 0;
};

SpriteShape SpriteShapeFromName(std::string_view name);  // throws std::invalid_argument

}  // namespace Zorbel::Platform
