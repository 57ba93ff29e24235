#pragma once
// Breaks a text into lines for drawing: reads inline markup into runs of one look, wraps words at a
// width and measures every piece with the font it is drawn in.
#include "platform/graphics/color.h"
#include "platform/graphics/font_metrics.h"

#include <string>
#include <string_view>
#include <vector>

namespace Zorbel::Platform {

// A stretch of text of one look. size 0 and !hasColor mean "the element's own".
struct TextRun {
  std::string text;
  bool bold = false;
  bool hasColor = false;
  Color color;
  int size = 0;
};

// Splits `text` into runs. Without `rich` the whole text is one run. Recognised tags: <b>, <i>,
// <color=...>, <size=N> and their closing forms; anything else (and a tag never closed) stays text.
void ParseMarkup(std::string_view text, bool rich, std::vector<TextRun>& runs);
// The runs' texts joined.
std::string JoinRuns(const std::vector<TextRun>& runs);

// One piece of a laid-out text: a part of a run on one line, at x from the line's start.
struct TextPiece {
  int run = 0;
  std::string text;
  int line = 0;
  float x = 0;
  float width = 0;
  int pixelSize = 0;
  bool bold = false;
};

struct TextLayout {
  std::vector<TextPiece> pieces;
  std::vector<float> lineWidths;
  std::vector<float> lineHeights;  // font line skip of the largest piece on the line
  float width = 0;
  float height = 0;
};

// Lays the runs out with a base pixel size and style. maxWidth <= 0 does not wrap; a word longer than
// the width stays whole on its own line. Newlines always break. Without fonts the layout is empty.
void LayoutText(const std::vector<TextRun>& runs, int basePixelSize, bool baseBold, float maxWidth, IFontMetrics& fonts,
                TextLayout& layout);

}  // namespace Zorbel::Platform
