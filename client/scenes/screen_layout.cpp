/*
 * Turns a JSON layout into a checked ScreenLayout. Load reads and parses the text and hands it to
 * Parse, which checks the top level and passes each entry of "elements" through a LayoutReader.
 * The first fault throws, so a caller gets a complete layout or none. Later lookups work on the
 * name-ordered map and need neither the JSON nor the art.
 */
#include "scenes/screen_layout.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/graphics/sprite.h"

namespace GameScenes {
namespace {

using Json = nlohmann::json;
using Zorbel::Platform::Vector2;

// Reading one layout file; every fault names the file and the place in it.
class LayoutReader {
 public:
  // Keeps a reference to the art, so a reader must not outlive the library; Parse uses one only
  // within its own call.
  LayoutReader(std::string fileName, const Zorbel::Platform::SpriteLibrary& art)
      : _fileName(std::move(fileName)), _art(art) {}

  // Being noreturn lets Colour end in a call to Fail without a return value, and lets the checks
  // below read on as if the value were good.
  [[noreturn]] void Fail(const std::string& where, const std::string& fault) const {
    throw std::runtime_error(_fileName + ": " + where + fault);
  }

  Vector2 Pair(const Json& value, const std::string& where) const {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
      Fail(where, " must be a pair of numbers [x, y]");
    }
    return {value[0].get<float>(), value[1].get<float>()};
  }

  // Resolve reports a bad colour as std::invalid_argument, which knows nothing of the file. It is
  // caught here and thrown again through Fail, so callers have one exception type to handle and
  // see the place.
  Zorbel::Platform::Color Colour(const Json& value, const std::string& where) const {
    if (!value.is_string()) Fail(where, " must be a palette name or \"#RRGGBB[AA]\"");
    try {
      return _art.Colors().Resolve(value.get<std::string>());
    } catch (const std::invalid_argument& error) {
      Fail(where, std::string(": ") + error.what());
    }
  }

  std::string Text(const Json& value, const std::string& where) const {
    if (!value.is_string()) Fail(where, " must be a text");
    return value.get<std::string>();
  }

  // Members that are absent keep the defaults of LayoutElement, for instance the anchor 0.5, 0.5.
  // A new member needs a branch here, or the final else rejects files that use it.
  LayoutElement Element(const std::string& name, const Json& item) const {
    const std::string where = "element \"" + name + "\"";
    if (!item.is_object()) Fail(where, " must be an object");
    LayoutElement element;
    for (const auto& [member, value] : item.items()) {
      const std::string at = where + " member \"" + member + "\"";
      if (member == "size") {
        element.size = Pair(value, at);
        // Zero passes: an element may have no size in one or both directions, unlike the reference
        // resolution, which must be above 0.
        if (element.size.x < 0 || element.size.y < 0) Fail(at, " must not be negative");
      } else if (member == "position") {
        element.position = Pair(value, at);
      } else if (member == "anchor") {
        element.anchor = Pair(value, at);
        if (element.anchor.x < 0 || element.anchor.x > 1 || element.anchor.y < 0 || element.anchor.y > 1) {
          Fail(at, " must lie between 0 and 1");
        }
      } else if (member == "sprite") {
        element.sprite = Text(value, at);
        // Looked up now only to prove that the name exists; the element stores the name, and the
        // sprite is fetched again when the screen is built.
        if (_art.Find(element.sprite) == nullptr) Fail(at, ": no sprite \"" + element.sprite + "\" in the art");
      } else if (member == "colour") {
        element.colour = Colour(value, at);
      } else if (member == "font_size") {
        // The check is on the JSON number's kind, so 24 passes while 24.0 is refused as a
        // floating-point value. A size of 0 cannot be written in a file, which leaves 0 free to
        // mean that none was given.
        if (!value.is_number_integer() || value.get<int>() <= 0) Fail(at, " must be a whole number above 0");
        element.fontSize = value.get<int>();
      } else if (member == "bold") {
        if (!value.is_boolean()) Fail(at, " must be true or false");
        element.bold = value.get<bool>();
      } else if (member == "key") {
        element.key = Text(value, at);
      } else if (member == "text") {
        element.text = Text(value, at);
      } else {
        Fail(where, " has an unknown member \"" + member + "\"");
      }
    }
    return element;
  }

 private:
  std::string _fileName;
  const Zorbel::Platform::SpriteLibrary& _art;
};

}  // namespace

ScreenLayout ScreenLayout::Load(const std::filesystem::path& file, const Zorbel::Platform::SpriteLibrary& art) {
  const std::string fileName = file.filename().string();
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(fileName + ": the layout file cannot be read (" + file.string() + ")");
  std::stringstream text;
  text << in.rdbuf();
  // The null is the unused parser callback and false turns exceptions off, so bad text yields a
  // discarded value that the next line reports with the file name.
  Json layout = Json::parse(text.str(), nullptr, false);
  if (layout.is_discarded()) throw std::runtime_error(fileName + ": not valid JSON");
  return Parse(layout, fileName, art);
}

// Takes JSON that is already parsed; fileName serves only to label faults, here and later in
// Element.
ScreenLayout ScreenLayout::Parse(const Json& layout, const std::string& fileName,
                                 const Zorbel::Platform::SpriteLibrary& art) {
  const LayoutReader reader(fileName, art);
  if (!layout.is_object()) reader.Fail("the layout", " must be an object");
  // Unknown members are refused before anything is read, so a misspelt "backdrop_color" fails
  // instead of quietly leaving the default black.
  for (const auto& [member, value] : layout.items()) {
    if (member != "reference_resolution" && member != "backdrop_colour" && member != "elements") {
      reader.Fail("the layout", " has an unknown member \"" + member + "\"");
    }
  }
  ScreenLayout result;
  result._fileName = fileName;
  if (layout.contains("reference_resolution")) {
    result._referenceResolution = reader.Pair(layout["reference_resolution"], "\"reference_resolution\"");
    if (result._referenceResolution.x <= 0 || result._referenceResolution.y <= 0) {
      reader.Fail("\"reference_resolution\"", " must be above 0 in both directions");
    }
  }
  if (layout.contains("backdrop_colour")) {
    result._backdropColour = reader.Colour(layout["backdrop_colour"], "\"backdrop_colour\"");
  }
  if (!layout.contains("elements") || !layout["elements"].is_object()) {
    reader.Fail("the layout", " needs an object \"elements\"");
  }
  for (const auto& [name, item] : layout["elements"].items())
    result._elements.emplace(name, reader.Element(name, item));
  return result;
}

const LayoutElement& ScreenLayout::Element(std::string_view name) const {
  auto it = _elements.find(name);
  if (it == _elements.end()) throw std::runtime_error(_fileName + ": no element \"" + std::string(name) + "\"");
  return it->second;
}

std::vector<std::string> ScreenLayout::NamesStartingWith(std::string_view prefix) const {
  std::vector<std::string> names;
  // The map is sorted, so names sharing a prefix lie side by side: the walk starts at the first
  // name not below the prefix and stops at the first without it. The order is that of text, so
  // "Cloud10" comes before "Cloud2". An empty prefix returns every name.
  for (auto it = _elements.lower_bound(prefix); it != _elements.end() && it->first.starts_with(prefix); ++it) {
    names.push_back(it->first);
  }
  return names;
}

}  // namespace GameScenes
