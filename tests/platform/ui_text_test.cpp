// Text elements: the text and its revision, rich-text markup, and measured sizes.
#include "platform/graphics/text_layout.h"
#include "platform/ui/text.h"
#include "tests/platform/render_test_support.h"

#include <gtest/gtest.h>

namespace desktop_test {
namespace {

// Covers what a text element stores, how markup is split into styled runs, and how runs are laid
// out into lines. ParseMarkup turns a string into runs, and LayoutText breaks them into lines and
// reports widths and a height. The plain Text element shows its string untouched, while RichText
// strips the tags it understands. Measured sizes are compared with one another instead of with
// fixed numbers, so the tests do not depend on exact glyph widths.
TEST(Text, SetTextCountsOnlyRealChanges) {
  EngineFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  Text& text = f.MakeRect(canvas.gameObject(), "label", {200, 50}).gameObject().AddComponent<Text>();
  uint32_t start = text.revision();
  text.SetText("Level {1}");
  text.SetText("Level {1}");
  EXPECT_EQ(text.text(), "Level {1}");
  // Counted from the starting revision, whatever that is; the repeated string adds nothing.
  EXPECT_EQ(text.revision(), start + 1);
  EXPECT_FALSE(text.supportRichText());
  text.SetText("<b>raw</b>");
  EXPECT_EQ(text.DisplayText(), "<b>raw</b>");  // a basic text shows markup as written
}

TEST(RichText, MarkupBecomesRunsAndUnknownOrUnclosedTagsStayText) {
  struct Case {
    const char* source;
    const char* shown;
    size_t runs;
  };
  // A run is a stretch of text in one style, so "a ", "bold" and " word" make three. A tag that is
  // not accepted stays as ordinary characters and does not split the run around it.
  const Case cases[] = {
      {"plain", "plain", 1},
      {"a <b>bold</b> word", "a bold word", 3},
      {"<color=#FF0000>red</color> and <color=yellow>gold</color>", "red and gold", 3},
      {"<size=40>big</size>", "big", 1},
      {"<i>upright</i>", "upright", 1},
      {"<b>never closed", "<b>never closed", 1},
      {"<u>unknown</u>", "<u>unknown</u>", 1},
      {"<color=nonsense>x</color>", "<color=nonsense>x</color>", 1},
      {"1 < 2 > 0", "1 < 2 > 0", 1},
  };
  for (const Case& c : cases) {
    std::vector<TextRun> runs;
    ParseMarkup(c.source, true, runs);
    EXPECT_EQ(JoinRuns(runs), c.shown) << c.source;
    EXPECT_EQ(runs.size(), c.runs) << c.source;
  }
  std::vector<TextRun> runs;
  ParseMarkup("<b>x<color=#00FF00>y</color></b>z", true, runs);
  // An assertion rather than an expectation, because the lines below index into the runs. Bold
  // carries on into the nested colour: "x" is bold, "y" bold and green, "z" neither.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(runs[0].bold);
  EXPECT_FALSE(runs[0].hasColor);
  EXPECT_TRUE(runs[1].bold);
  EXPECT_TRUE(runs[1].hasColor);
  EXPECT_EQ(runs[1].color, (Color{0, 1, 0, 1}));
  EXPECT_FALSE(runs[2].bold);
}

TEST(RichText, DisplayTextDropsMarkup) {
  EngineFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  RichText& text = f.MakeRect(canvas.gameObject(), "label", {200, 50}).gameObject().AddComponent<RichText>();
  text.SetText("Win <color=#FFC93C>500</color> coins");
  EXPECT_TRUE(text.supportRichText());
  EXPECT_EQ(text.DisplayText(), "Win 500 coins");
}

TEST(TextLayout, WrapsWordsAtTheWidthAndBreaksAtNewlines) {
  HeadlessFontMetrics fonts;
  std::vector<TextRun> runs;
  ParseMarkup("one two three four", false, runs);
  TextLayout single;
  // A width of 0 means no wrapping, so this gives the full one-line width to compare against.
  LayoutText(runs, 20, false, 0, fonts, single);
  ASSERT_EQ(single.lineWidths.size(), 1u);
  TextLayout wrapped;
  // At 60 percent of that width the four words cannot share a line, yet each one fits by itself,
  // so no line has a reason to exceed the limit.
  LayoutText(runs, 20, false, single.width * 0.6f, fonts, wrapped);
  EXPECT_GE(wrapped.lineWidths.size(), 2u);
  for (float w : wrapped.lineWidths) EXPECT_LE(w, single.width * 0.6f);
  EXPECT_GT(wrapped.height, single.height);

  // ParseMarkup replaces what the reused vector held; otherwise this newline would still be there
  // in the last case and give it more than one line.
  ParseMarkup("a\nb", false, runs);
  TextLayout lines;
  LayoutText(runs, 20, false, 0, fonts, lines);
  EXPECT_EQ(lines.lineWidths.size(), 2u);

  // A word wider than the width stays whole on its own line.
  ParseMarkup("extraordinarily", false, runs);
  TextLayout narrow;
  LayoutText(runs, 20, false, 10, fonts, narrow);
  EXPECT_EQ(narrow.lineWidths.size(), 1u);
}

TEST(Text, PreferredSizeGrowsWithTextAndFontSize) {
  EngineFixture f;
  Canvas& canvas = f.MakeOverlayCanvas();
  Text& text = f.MakeRect(canvas.gameObject(), "label", {100, 50}).gameObject().AddComponent<Text>();
  text.SetText("12");
  float narrow = text.preferredWidth();
  text.SetText("12345678");
  EXPECT_GT(text.preferredWidth(), narrow * 2);
  // The digits have no space to break at, so this is the height of one line, used as the yardstick
  // for both the larger font and the wrapped text.
  float small = text.preferredHeight();
  text.fontSize = 56;
  EXPECT_GT(text.preferredHeight(), small * 1.5f);
  text.fontSize = 28;
  text.SetText("many words that will not fit on one line of a hundred");
  EXPECT_GT(text.preferredHeight(), small * 2);  // wrapped to the 100 unit width
}

}  // namespace
}  // namespace desktop_test
