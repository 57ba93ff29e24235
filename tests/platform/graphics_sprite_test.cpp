// Procedural sprites: the content's art set and faulty descriptions.
#include "platform/graphics/sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

namespace desktop_test {
namespace {

using namespace Zorbel::Platform;

// Loads the real content folder, not a made-up one, so an edit to the art that makes two looks
// coincide fails here.
TEST(SpriteArt, EverySymbolBlockStateAndBuildingLevelHasItsOwnShapeAndGlyph) {
  SpriteLibrary library;
  library.LoadFolder(ZORBEL_CONTENT_DIR);
  // Sets drop duplicates, so a set as large as the number of keys proves that all entries differ.
  std::set<std::string> symbolGlyphs;
  std::set<std::pair<int, std::string>> symbolLooks;
  // Ten digits and six letters, hence the 16 expected below. Each key needs a "_blur" sprite as
  // well.
  for (char key : std::string("0123456789ABCVWX")) {
    std::string name = std::string("symbol_") + key;
    const Sprite* sprite = library.Find(name);
    // ASSERT and not EXPECT: it leaves the test before the null pointer would be dereferenced
    // below.
    ASSERT_NE(sprite, nullptr) << name;
    ASSERT_NE(library.Find(name + "_blur"), nullptr) << name;
    EXPECT_FALSE(sprite->glyph.empty()) << name;
    symbolGlyphs.insert(sprite->glyph);
    symbolLooks.insert({static_cast<int>(sprite->shape), sprite->glyph});
  }
  EXPECT_EQ(symbolGlyphs.size(), 16u) << "symbols must not share a glyph";
  // Normal symbols also differ by shape from each other.
  std::set<int> digitShapes;
  // The letters are left out: they may repeat a shape, as the check above already tells them apart
  // by glyph.
  for (char key : std::string("0123456789"))
    digitShapes.insert(static_cast<int>(library.Get(std::string("symbol_") + key).shape));
  EXPECT_EQ(digitShapes.size(), 10u);

  std::set<std::string> blockGlyphs;
  for (const char* state : {"block_locked", "block_locked_occupied", "block_unlocked", "block_unlocked_occupied"}) {
    ASSERT_NE(library.Find(state), nullptr) << state;
    // Glyph and label are joined, so two states may share one of them as long as the pair differs.
    blockGlyphs.insert(library.Get(state).glyph + "/" + library.Get(state).label);
  }
  EXPECT_EQ(blockGlyphs.size(), 4u);

  std::set<int> typeShapes;
  // Two separate rules: within a type the eleven levels, 0 to 10, differ by glyph, while between
  // types only level 1 is compared, and there by shape.
  for (int type = 1; type <= 4; ++type) {
    std::set<std::string> levelGlyphs;
    for (int level = 0; level <= 10; ++level) {
      const Sprite* building = library.Find("building_" + std::to_string(type) + "_" + std::to_string(level));
      ASSERT_NE(building, nullptr) << type << "_" << level;
      levelGlyphs.insert(building->glyph);
      if (level == 1) typeShapes.insert(static_cast<int>(building->shape));
    }
    EXPECT_EQ(levelGlyphs.size(), 11u) << "type " << type;
  }
  EXPECT_EQ(typeShapes.size(), 4u);
}

// A temporary content folder whose palette knows only "red", deleted with the object. The process
// id keeps test processes that run side by side apart. Within one process the path is the same
// each time, so only one ArtFolder may live at a time.
class ArtFolder {
 public:
  ArtFolder() : path(std::filesystem::temp_directory_path() / ("zorbel-art-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path / "art");
    Write("palette.json", R"({"red": "#FF0000"})");
  }
  ~ArtFolder() { std::filesystem::remove_all(path); }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so a load
  // right after it reads the full text.
  void Write(const std::string& file, const std::string& text) { std::ofstream(path / "art" / file) << text; }
  std::filesystem::path path;
};

TEST(SpriteLibrary, ReadsTheSceneryShapesTheirAccentAndTheLabelPlate) {
  ArtFolder folder;
  folder.Write("sprites.json",
               R"([{"name": "plot", "shape": "plot", "fill": "red", "accent": "#00FF00", "label_plate": "#0000FF80"},
                   {"name": "plain", "shape": "padlock"}])");
  SpriteLibrary library;
  library.LoadFolder(folder.path);
  const Sprite& plot = library.Get("plot");
  EXPECT_EQ(plot.shape, SpriteShape::Plot);
  EXPECT_EQ(plot.accent, (Color{0, 1, 0, 1}));
  // Alpha 0x80 is 128 / 255, about 0.502, hence the tolerance.
  EXPECT_NEAR(plot.labelPlate.a, 0.5f, 0.01f);
  EXPECT_EQ(library.Get("plain").shape, SpriteShape::Padlock);
  EXPECT_EQ(library.Get("plain").accent, Color::Clear()) << "no accent, no plate unless asked";
  EXPECT_EQ(library.Get("plain").labelPlate, Color::Clear());
  // Most of these names are used by neither sprite above; for them the test only asks that the
  // name is known.
  for (const char* name : {"plot", "frame", "lawn", "tree", "flowers", "hedge", "padlock"}) {
    EXPECT_NO_THROW(SpriteShapeFromName(name)) << name;
  }
}

// Every case is loaded into one library that already holds a red "ok", so anything a failed load
// lets through would show in that sprite or in the generation.
TEST(SpriteLibrary, FaultyDescriptionsNameTheFileAndTheSpriteAndChangeNothing) {
  ArtFolder folder;
  SpriteLibrary library;
  folder.Write("sprites.json", R"([{"name": "ok", "shape": "star", "fill": "red"}])");
  library.LoadFolder(folder.path);
  ASSERT_EQ(library.Count(), 1u);
  EXPECT_EQ(library.Get("ok").fill, (Color{1, 0, 0, 1}));
  const uint32_t generation = library.Generation();

  // The text of a sprite file, and a part of the message that its load must throw.
  struct Case {
    const char* sprites;
    const char* expected;
  };
  const Case cases[] = {
      {R"([{"name": "a", "fill": "blurple"}])", "sprite \"a\": unknown colour \"blurple\""},
      {R"([{"name": "a", "shape": "blob"}])", "sprite \"a\": unknown shape \"blob\""},
      {R"([{"name": "a", "size": [0, 10]}])", "sprite \"a\": \"size\" must be two positive whole numbers"},
      {R"([{"name": "a"}, {"name": "a"}])", "sprite \"a\" is named twice"},
      {R"([{"shape": "star"}])", "a sprite needs a \"name\""},
      {R"({"name": "a"})", "must be a JSON array"},
      {R"([{"name": )", "not valid JSON"},
  };
  for (const Case& c : cases) {
    // Skipping the case's own "[" splices it behind a valid entry: [{"name": "a"}, {"name": "a"}]
    // becomes an array of a green "ok" and the two "a" entries. If entries were taken over before
    // the fault is found, "ok" would turn green and the colour check below would fail.
    folder.Write("sprites.json", std::string(R"([{"name": "ok", "fill": "#00FF00"}, )") + (c.sprites + 1));
    // The case that is an object has no "[" to skip, so it is written unchanged over the spliced
    // text.
    if (c.sprites[0] != '[') folder.Write("sprites.json", c.sprites);
    try {
      library.LoadFolder(folder.path);
      // Reached only if nothing was thrown. The failure is recorded without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.sprites;
    } catch (const std::runtime_error& e) {
      std::string message = e.what();
      EXPECT_NE(message.find("sprites.json"), std::string::npos) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
    EXPECT_EQ(library.Get("ok").fill, (Color{1, 0, 0, 1})) << "a faulty file changes nothing";
  }
  // Checked once after all the cases: not one of the failed loads may have moved the generation.
  EXPECT_EQ(library.Generation(), generation);
  EXPECT_THROW(library.Get("nope"), std::out_of_range);
}

}  // namespace
}  // namespace desktop_test
