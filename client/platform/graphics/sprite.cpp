/*
 * Loads the art palette and the sprite descriptions from JSON and keeps them by name. LoadFolder
 * reads the palette first, because ParseSprite resolves colours through it, and hands the parsed
 * sprites to Add only once the whole list is good. Sprites store resolved colours, so a later
 * palette change does not recolour them. Faults in a sprite start as std::invalid_argument and
 * leave LoadFolder as std::runtime_error with the file's path.
 */
#include "platform/graphics/sprite.h"

#include <nlohmann/json.hpp>

#include <array>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/json_file.h"

namespace Zorbel::Platform {

namespace {

// A shape needs a row here before content can name it. The array size must match the rows: a
// larger one would add empty names paired with value 0, Rect.
constexpr std::array<std::pair<std::string_view, SpriteShape>, 21> kShapeNames{{
    {"rect", SpriteShape::Rect},
    {"rounded_rect", SpriteShape::RoundedRect},
    {"circle", SpriteShape::Circle},
    {"gem", SpriteShape::Gem},
    {"star", SpriteShape::Star},
    {"bomb", SpriteShape::Bomb},
    {"house", SpriteShape::House},
    {"tile", SpriteShape::Tile},
    {"banner", SpriteShape::Banner},
    {"diamond", SpriteShape::Diamond},
    {"ticket", SpriteShape::Ticket},
    {"heart", SpriteShape::Heart},
    {"shield", SpriteShape::Shield},
    {"triangle", SpriteShape::Triangle},
    {"plot", SpriteShape::Plot},
    {"frame", SpriteShape::Frame},
    {"lawn", SpriteShape::Lawn},
    {"tree", SpriteShape::Tree},
    {"flowers", SpriteShape::Flowers},
    {"hedge", SpriteShape::Hedge},
    {"padlock", SpriteShape::Padlock},
}};

Sprite ParseSprite(const nlohmann::json& item, const Palette& palette) {
  if (!item.is_object()) throw std::invalid_argument("a sprite must be an object");
  if (!item.contains("name") || !item["name"].is_string()) throw std::invalid_argument("a sprite needs a \"name\"");
  Sprite s;
  s.name = item["name"].get<std::string>();
  // Both catches add the sprite's name to the message. JSON exceptions do not derive from
  // std::invalid_argument, so each kind needs its own clause.
  try {
    s.shape = SpriteShapeFromName(item.value("shape", std::string("rect")));
    auto color = [&](const char* key, Color fallback) {
      // The fallback covers only a missing key; a key that holds null or a number is a fault.
      return item.contains(key) ? palette.Resolve(item[key].get<std::string>()) : fallback;
    };
    s.fill = color("fill", Color::White());
    s.outline = color("outline", Color::Clear());
    // Depends on the outline read just above: a visible one without a width gets 4 pixels, a clear
    // one 0.
    s.outlineWidth = item.value("outline_width", s.outline.a > 0 ? 4.0f : 0.0f);
    s.glyph = item.value("glyph", std::string());
    s.glyphColor = color("glyph_color", Color::Black());
    s.label = item.value("label", std::string());
    s.labelColor = color("label_color", s.glyphColor);
    s.labelPlate = color("label_plate", Color::Clear());
    s.accent = color("accent", Color::Clear());
    if (item.contains("size")) {
      const auto& size = item["size"];
      // The array and length checks must precede the indexing. 64.0 is refused, as JSON reads it
      // as a float.
      if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() || !size[1].is_number_integer() ||
          size[0].get<int>() <= 0 || size[1].get<int>() <= 0) {
        throw std::invalid_argument("\"size\" must be two positive whole numbers");
      }
      s.width = size[0].get<int>();
      s.height = size[1].get<int>();
    }
    s.pixelsPerUnit = item.value("pixels_per_unit", 100.0f);
    // WorldWidth and WorldHeight divide by this value: 200 pixels at 100 per unit make 2 units.
    if (s.pixelsPerUnit <= 0) throw std::invalid_argument("\"pixels_per_unit\" must be positive");
    s.cornerRadius = item.value("corner", 0.2f);
  } catch (const nlohmann::json::exception& e) {
    throw std::invalid_argument("sprite \"" + s.name + "\": " + e.what());
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument("sprite \"" + s.name + "\": " + e.what());
  }
  return s;
}

}  // namespace

SpriteShape SpriteShapeFromName(std::string_view name) {
  for (const auto& [text, shape] : kShapeNames) {
    if (text == name) return shape;
  }
  throw std::invalid_argument("unknown shape \"" + std::string(name) + "\"");
}

Color Palette::Resolve(std::string_view nameOrHex) const {
  if (auto it = _colors.find(nameOrHex); it != _colors.end()) return it->second;
  // FromHex also accepts digits without "#", so it is demanded here; otherwise an unknown name
  // such as "facade" would pass as a colour.
  if (auto hex = Color::FromHex(nameOrHex); hex && !nameOrHex.empty() && nameOrHex.front() == '#') return *hex;
  throw std::invalid_argument("unknown colour \"" + std::string(nameOrHex) + "\"");
}

void SpriteLibrary::LoadFolder(const std::filesystem::path& contentDir) {
  const auto palettePath = contentDir / "art" / "palette.json";
  const auto spritesPath = contentDir / "art" / "sprites.json";
  nlohmann::json paletteJson = ReadJsonFile(palettePath);
  if (!paletteJson.is_object()) throw std::runtime_error(palettePath.string() + ": must be a JSON object");
  Palette palette;
  for (const auto& [name, value] : paletteJson.items()) {
    auto color = value.is_string() ? Color::FromHex(value.get<std::string>()) : std::nullopt;
    if (!color) throw std::runtime_error(palettePath.string() + ": colour \"" + name + "\" is not \"#RRGGBB[AA]\"");
    palette.Set(name, *color);
  }
  const nlohmann::json spritesJson = ReadJsonArrayFile(spritesPath);
  std::vector<Sprite> parsed;
  std::set<std::string> names;
  for (const auto& item : spritesJson) {
    try {
      parsed.push_back(ParseSprite(item, palette));
    } catch (const std::invalid_argument& e) {
      throw std::runtime_error(spritesPath.string() + ": " + e.what());
    }
    // Add would quietly replace the first of two equal names. The set covers this file only, so
    // names already in the library are allowed.
    if (!names.insert(parsed.back().name).second) {
      throw std::runtime_error(spritesPath.string() + ": sprite \"" + parsed.back().name + "\" is named twice");
    }
  }
  // Everything parsed: only now change the library, so a faulty file leaves it as it was.
  _palette = std::move(palette);
  // Stored sprites that this file does not name stay, while the palette is replaced whole.
  for (auto& sprite : parsed) Add(std::move(sprite));
}

// Replacing assigns into the stored object, so pointers to it stay valid and see the new
// description. Only that raises the generation; a new name does not.
const Sprite& SpriteLibrary::Add(Sprite sprite) {
  if (auto it = _sprites.find(sprite.name); it != _sprites.end()) {
    *it->second = std::move(sprite);
    ++_generation;
    return *it->second;
  }
  // A deque does not move its elements when it grows at the end, which keeps the pointers in
  // _sprites valid.
  Sprite& stored = _storage.emplace_back(std::move(sprite));
  _sprites.emplace(stored.name, &stored);
  return stored;
}

const Sprite* SpriteLibrary::Find(std::string_view name) const {
  auto it = _sprites.find(name);
  return it == _sprites.end() ? nullptr : it->second;
}

const Sprite& SpriteLibrary::Get(std::string_view name) const {
  if (const Sprite* s = Find(name)) return *s;
  throw std::out_of_range("sprite not found: " + std::string(name));
}

}  // namespace Zorbel::Platform
