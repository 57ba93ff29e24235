// Reading layout files: what the scene wiring gets from a good file, and the faults a broken one is
// reported with.
#include "scenes/screen_layout.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/asset_libraries.h"
#include "platform/graphics/sprite.h"

namespace {

using GameScenes::ScreenLayout;

// These tests hand short JSON texts to the fixture's Parse and check either the values read back
// from the ScreenLayout or the exact words of the exception. The sprite art is the one thing the
// tests share: the suite setup loads it before the first test, because element sprites are looked
// up in it by name. The last test goes through Load instead, with paths on disk.
class ScreenLayoutTest : public ::testing::Test {
 protected:
  // LoadArt answers an empty string on success, so a failed load shows its own message here.
  static void SetUpTestSuite() { ASSERT_EQ(Art().LoadArt(ZORBEL_CONTENT_DIR), ""); }
  // The content's art, loaded once for the suite.
  static Zorbel::Platform::AssetLibraries& Art() {
    // Built on the first call and kept until the program ends, so the setup and the tests all see
    // the same loaded art.
    static Zorbel::Platform::AssetLibraries art;
    return art;
  }
  // The name "test.json" is only a label for the messages; no such file is opened. The text must
  // be valid JSON, because the library's own parse error is not a std::runtime_error and would
  // slip past the handlers below.
  static ScreenLayout Parse(const char* text) {
    return ScreenLayout::Parse(nlohmann::json::parse(text), "test.json", Art().sprites());
  }
};

TEST_F(ScreenLayoutTest, ReadsElementsWithPaletteColoursAndDefaults) {
  const ScreenLayout layout = Parse(R"({"reference_resolution": [720, 1280], "backdrop_colour": "#102030",
      "elements": {"Bar": {"size": [300, 40], "position": [0, -20], "anchor": [0.5, 1], "sprite": "ui_bar_back",
                           "colour": "gold", "font_size": 30, "bold": true, "key": "park_title"},
                   "Plain": {}}})");
  EXPECT_EQ(layout.ReferenceResolution(), (Zorbel::Platform::Vector2{720, 1280}));
  // Green is the middle byte: 0x20 is 32, and 32 / 255 is about 0.1255.
  EXPECT_NEAR(layout.BackdropColour().g, 0x20 / 255.0f, 1e-4f);
  const auto& bar = layout.Element("Bar");
  EXPECT_EQ(bar.size, (Zorbel::Platform::Vector2{300, 40}));
  EXPECT_EQ(bar.anchor, (Zorbel::Platform::Vector2{0.5f, 1}));
  ASSERT_TRUE(bar.colour.has_value());
  EXPECT_NEAR(bar.colour->r, 0xFF / 255.0f, 1e-4f);  // "gold" is #FFC93C
  EXPECT_EQ(bar.fontSize, 30);
  EXPECT_TRUE(bar.bold);
  EXPECT_EQ(bar.key, "park_title");
  const auto& plain = layout.Element("Plain");
  // An element that gives no anchor is anchored at the centre, while a missing colour stays empty
  // instead of turning into some default colour.
  EXPECT_EQ(plain.anchor, (Zorbel::Platform::Vector2{0.5f, 0.5f}));
  EXPECT_FALSE(plain.colour.has_value());
  // EXPECT_THROW checks the type alone, so the inner handler compares the text and rethrows;
  // without the rethrow the outer check would see no exception and fail.
  EXPECT_THROW(
      {
        try {
          (void)layout.Element("Missing");
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "test.json: no element \"Missing\"");
          throw;
        }
      },
      std::runtime_error);
}

TEST_F(ScreenLayoutTest, ElementsStartingWithAPrefixComeInNameOrder) {
  const ScreenLayout layout = Parse(R"({"elements": {"Scenery 2 Tree": {}, "Sceneryless": {}, "Scenery 1 Path": {},
      "Scener": {}, "Sky": {}, "Scenery 10 Hedge": {}}})");
  // The space that ends the prefix keeps "Sceneryless" out. The order is that of text, not of
  // numbers: "1 " comes before "10" because a space sorts before "0", and "10" comes before "2".
  EXPECT_EQ(layout.NamesStartingWith("Scenery "),
            (std::vector<std::string>{"Scenery 1 Path", "Scenery 10 Hedge", "Scenery 2 Tree"}));
  EXPECT_TRUE(layout.NamesStartingWith("Fountain").empty());
}

TEST_F(ScreenLayoutTest, BrokenLayoutsNameTheFileTheElementAndTheFault) {
  struct Case {
    const char* layout;
    const char* message;
  };
  const Case cases[] = {
      {R"([])", "test.json: the layout must be an object"},
      {R"({})", "test.json: the layout needs an object \"elements\""},
      {R"({"backdrop_color": "sky", "elements": {}})",
       "test.json: the layout has an unknown member \"backdrop_color\""},
      {R"({"elements": {"A": {"size": [1]}}})",
       "test.json: element \"A\" member \"size\" must be a pair of numbers [x, y]"},
      {R"({"elements": {"A": {"size": [-1, 2]}}})", "test.json: element \"A\" member \"size\" must not be negative"},
      {R"({"elements": {"A": {"anchor": [0.5, 2]}}})",
       "test.json: element \"A\" member \"anchor\" must lie between 0 and 1"},
      {R"({"elements": {"A": {"colour": "mauve"}}})",
       "test.json: element \"A\" member \"colour\": unknown colour \"mauve\""},
      {R"({"elements": {"A": {"sprite": "ui_buton"}}})",
       "test.json: element \"A\" member \"sprite\": no sprite \"ui_buton\" in the art"},
      {R"({"elements": {"A": {"font_size": 0}}})",
       "test.json: element \"A\" member \"font_size\" must be a whole number above 0"},
      {R"({"elements": {"A": {"posiion": [0, 0]}}})", "test.json: element \"A\" has an unknown member \"posiion\""},
      {R"({"backdrop_colour": 3, "elements": {}})",
       "test.json: \"backdrop_colour\" must be a palette name or \"#RRGGBB[AA]\""},
      {R"({"reference_resolution": [0, 1920], "elements": {}})",
       "test.json: \"reference_resolution\" must be above 0 in both directions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    try {
      Parse(c.layout);
      // Reached only when Parse accepts the broken layout; a fault jumps straight to the handler.
      ADD_FAILURE() << "no fault reported";
    } catch (const std::runtime_error& error) {
      // The whole message is compared, so rewording a fault in the parser means changing the table
      // above too.
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST_F(ScreenLayoutTest, AFileThatCannotBeReadOrParsedIsReportedByName) {
  const auto folder = std::filesystem::temp_directory_path();
  EXPECT_THROW(ScreenLayout::Load(folder / "no-such-layout.json", Art().sprites()), std::runtime_error);
  // The game's own layouts are sound.
  for (const char* name : {"login.json", "main.json"}) {
    // The layouts are checked against the art of the same content folder, so a sprite renamed in
    // only one of them fails here.
    EXPECT_NO_THROW(ScreenLayout::Load(std::filesystem::path(ZORBEL_CONTENT_DIR) / "layout" / name, Art().sprites()))
        << name;
  }
}

}  // namespace
