#pragma once
// Where a screen's elements sit and how they look, read from a layout file of the content
// ("layout/<screen>.json"), so that scene wiring places elements by name and holds no numbers.
//
// A layout file is one object: "reference_resolution" [w, h] (the design size of the screen's
// canvas), "backdrop_colour" (what the camera clears to) and "elements", an object of element name
// -> { "size": [w, h], "position": [x, y] (anchored position), "anchor": [x, y] (0..1 of the parent),
// "sprite": art sprite name, "colour": palette name or "#RRGGBB[AA]", "font_size": n, "bold": true
// or false, "key": language text key, "text": literal text }. Every member of an element is optional;
// an unknown member of the file or of an element is a fault.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/graphics/color.h"
#include "platform/math_types.h"

namespace Zorbel::Platform {
class Palette;
class SpriteLibrary;
}  // namespace Zorbel::Platform

namespace GameScenes {

struct LayoutElement {
  Zorbel::Platform::Vector2 size{};
  Zorbel::Platform::Vector2 position{};
  Zorbel::Platform::Vector2 anchor{0.5f, 0.5f};
  // "" for a plain colour.
  std::string sprite;
  std::optional<Zorbel::Platform::Color> colour;
  int fontSize = 0;
  bool bold = false;
  // A language text key ("" when the element shows a literal text or none).
  std::string key;
  std::string text;
};

class ScreenLayout {
 public:
  // Reads and checks a layout file against the art's palette and sprites. Throws std::runtime_error
  // "<file name>: <fault>" (naming the element at fault) for a missing or malformed file, an unknown
  // colour or sprite, or a value of the wrong kind.
  static ScreenLayout Load(const std::filesystem::path& file, const Zorbel::Platform::SpriteLibrary& art);
  static ScreenLayout Parse(const nlohmann::json& layout, const std::string& fileName,
                            const Zorbel::Platform::SpriteLibrary& art);

  const std::string& FileName() const { return _fileName; }
  Zorbel::Platform::Vector2 ReferenceResolution() const { return _referenceResolution; }
  Zorbel::Platform::Color BackdropColour() const { return _backdropColour; }
  // Throws std::runtime_error "<file name>: no element \"<name>\"" when the layout lacks it.
  const LayoutElement& Element(std::string_view name) const;
  // The names of the elements that start with `prefix`, in name order.
  std::vector<std::string> NamesStartingWith(std::string_view prefix) const;

 private:
  std::string _fileName;
  Zorbel::Platform::Vector2 _referenceResolution{1080.0f, 1920.0f};
  Zorbel::Platform::Color _backdropColour = Zorbel::Platform::Color::Black();
  std::map<std::string, LayoutElement, std::less<>> _elements;
};

}  // namespace GameScenes
