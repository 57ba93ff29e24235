// The desktop's fonts as the engine's font metrics.
#include "desktop/font_cache.h"
#include "platform/graphics/text_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace desktop_test {
namespace {

using namespace Zorbel::Platform;

TEST(FontCache, MeasuresWithTheFontsItDrawsIn) {
  FontCache fonts;
  ASSERT_TRUE(fonts.Available()) << "DejaVu Sans is needed for text tests";
  ASSERT_TRUE(fonts.HasFace(20, FontStyle::Normal));
  EXPECT_GT(fonts.LineSkip(20, FontStyle::Normal), 20.0f);
  EXPECT_EQ(fonts.Width("", 20, FontStyle::Normal), 0.0f);
  const float word = fonts.Width("coins", 20, FontStyle::Normal);
  EXPECT_GT(word, 0.0f);
  EXPECT_GT(fonts.Width("coins", 40, FontStyle::Normal), word * 1.5f);
  EXPECT_GE(fonts.Width("coins", 20, FontStyle::Bold), word);
  // Proportional: an i is narrower than an m (the headless stand-in gives both the same advance).
  EXPECT_LT(fonts.Width("iiii", 20, FontStyle::Normal), fonts.Width("mmmm", 20, FontStyle::Normal));

  std::vector<TextRun> runs;
  ParseMarkup("one two three four", false, runs);
  TextLayout single;
  LayoutText(runs, 20, false, 0, fonts, single);
  EXPECT_FLOAT_EQ(single.width, fonts.Width("one two three four", 20, FontStyle::Normal));
}

}  // namespace
}  // namespace desktop_test
