/*
 * Turns marked-up text into positioned pieces in two steps. ParseMarkup copies characters into a
 * current run and starts a new one where an accepted tag changes the look. LayoutText then walks
 * the runs word by word, measures with the given fonts and closes a line at a newline or when a
 * word would pass the maximum width. A piece refers to its run by index, so it is only meaningful
 * beside the run list it was laid out from.
 */
#include "platform/graphics/text_layout.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace Zorbel::Platform {

namespace {

struct NamedColor {
  std::string_view name;
  Color color;
};

constexpr std::array<NamedColor, 8> kNamedColors{{
    {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 0.92f, 0.016f, 1}},
    {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"orange", {1, 0.65f, 0, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
}};

enum class TagKind { None, Bold, Italic, Color, Size };

struct Tag {
  TagKind kind = TagKind::None;
  bool closing = false;
  Color color;
  int size = 0;
  size_t length = 0;  // characters of the tag including < and >
};

// Reads a tag at text[at] == '<'; kind None when it is not a known tag.
Tag ReadTag(std::string_view text, size_t at) {
  Tag tag;
  size_t close = text.find('>', at);
  if (close == std::string_view::npos) return tag;
  std::string_view body = text.substr(at + 1, close - at - 1);
  // Set for unknown tags too, so a caller must test kind before skipping this many characters.
  tag.length = close - at + 1;
  if (!body.empty() && body.front() == '/') {
    tag.closing = true;
    body.remove_prefix(1);
    if (body == "b")
      tag.kind = TagKind::Bold;
    else if (body == "i")
      tag.kind = TagKind::Italic;
    else if (body == "color")
      tag.kind = TagKind::Color;
    else if (body == "size")
      tag.kind = TagKind::Size;
    return tag;
  }
  if (body == "b") {
    tag.kind = TagKind::Bold;
    return tag;
  }
  if (body == "i") {
    tag.kind = TagKind::Italic;
    return tag;
  }
  if (body.starts_with("color=")) {
    std::string_view value = body.substr(6);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (auto hex = value.starts_with('#') ? Color::FromHex(value) : std::nullopt) {
      tag.kind = TagKind::Color;
      tag.color = *hex;
    } else {
      // Hex needs its "#": a bare FF0000 is looked up as a name, and the tag stays text.
      for (const auto& named : kNamedColors) {
        if (named.name == value) {
          tag.kind = TagKind::Color;
          tag.color = named.color;
        }
      }
    }
    return tag;
  }
  if (body.starts_with("size=")) {
    std::string value(body.substr(5));
    char* end = nullptr;
    long size = std::strtol(value.c_str(), &end, 10);
    // The whole value must be a number: "20px" stops at "p" and is refused, and an empty value
    // reads as 0, below the limit.
    if (end && *end == '\0' && size > 0 && size <= 512) {
      tag.kind = TagKind::Size;
      tag.size = static_cast<int>(size);
    }
  }
  return tag;
}

// Whether a matching closing tag of that kind follows (unclosed tags are shown as text).
bool IsClosedLater(std::string_view text, size_t from, TagKind kind) {
  // Counts nested openings of the same kind. In "<b>x<b>y</b>" the first tag meets one opening and
  // one closing, so it finds no closing of its own and stays text; the second is accepted.
  int depth = 0;
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] != '<') continue;
    Tag tag = ReadTag(text, i);
    if (tag.kind != kind) continue;
    if (!tag.closing)
      ++depth;
    else if (depth == 0)
      return true;
    else
      --depth;
  }
  return false;
}

}  // namespace

void ParseMarkup(std::string_view text, bool rich, std::vector<TextRun>& runs) {
  runs.clear();
  if (!rich) {
    TextRun run;
    run.text = std::string(text);
    runs.push_back(std::move(run));
    return;
  }
  // One stack per kind, so the innermost colour or size wins and different kinds may overlap:
  // "<b>a<color=red>b</b>c</color>" gives bold, bold red, then red.
  std::vector<bool> bold;
  std::vector<Color> colors;
  std::vector<int> sizes;
  TextRun current;
  // Stores the pending text in the look it was read under, then gives the emptied run the look of
  // the stacks. Neighbouring tags add no empty runs.
  auto flush = [&] {
    if (!current.text.empty()) runs.push_back(current);
    current.text.clear();
    current.bold = !bold.empty();
    current.hasColor = !colors.empty();
    current.color = colors.empty() ? Color() : colors.back();
    current.size = sizes.empty() ? 0 : sizes.back();
  };
  // Counted only to match closing tags; accepted italic tags vanish from the text, but no run
  // records them.
  int italics = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      Tag tag = ReadTag(text, i);
      bool accepted = false;
      if (tag.kind != TagKind::None) {
        if (tag.closing) {
          switch (tag.kind) {
            case TagKind::Bold:
              accepted = !bold.empty();
              if (accepted) {
                flush();
                bold.pop_back();
              }
              break;
            case TagKind::Color:
              accepted = !colors.empty();
              if (accepted) {
                flush();
                colors.pop_back();
              }
              break;
            case TagKind::Size:
              accepted = !sizes.empty();
              if (accepted) {
                flush();
                sizes.pop_back();
              }
              break;
            case TagKind::Italic:
              accepted = italics > 0;
              if (accepted) --italics;
              break;
            case TagKind::None:
              break;
          }
        } else if (IsClosedLater(text, i + tag.length, tag.kind)) {
          accepted = true;
          flush();
          if (tag.kind == TagKind::Bold) bold.push_back(true);
          if (tag.kind == TagKind::Color) colors.push_back(tag.color);
          if (tag.kind == TagKind::Size) sizes.push_back(tag.size);
          if (tag.kind == TagKind::Italic) ++italics;
        }
      }
      if (accepted) {
        // The flush before a stack change saved the earlier text in its old look; this one picks
        // up the new look for what follows.
        flush();
        i += tag.length;
        continue;
      }
    }
    current.text.push_back(text[i]);
    ++i;
  }
  flush();
}

std::string JoinRuns(const std::vector<TextRun>& runs) {
  std::string joined;
  for (const auto& run : runs) joined += run.text;
  return joined;
}

void LayoutText(const std::vector<TextRun>& runs, int basePixelSize, bool baseBold, float maxWidth, IFontMetrics& fonts,
                TextLayout& layout) {
  layout = TextLayout();
  if (!fonts.Available()) return;
  int line = 0;
  float x = 0;
  float lineHeight = 0;
  auto endLine = [&] {
    // Nothing gave this line a height, so it takes the base font's; empty text thus still has one
    // line.
    if (lineHeight == 0) {
      const FontStyle baseStyle = baseBold ? FontStyle::Bold : FontStyle::Normal;
      lineHeight = fonts.HasFace(basePixelSize, baseStyle) ? fonts.LineSkip(basePixelSize, baseStyle)
                                                           : static_cast<float>(basePixelSize);
    }
    layout.lineWidths.push_back(x);
    layout.lineHeights.push_back(lineHeight);
    layout.width = std::max(layout.width, x);
    layout.height += lineHeight;
    ++line;
    x = 0;
    lineHeight = 0;
  };
  for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
    const TextRun& run = runs[r];
    int pixelSize = run.size > 0 ? run.size : basePixelSize;
    bool bold = run.bold || baseBold;
    const FontStyle style = bold ? FontStyle::Bold : FontStyle::Normal;
    if (!fonts.HasFace(pixelSize, style)) return;
    const float lineSkip = fonts.LineSkip(pixelSize, style);
    auto measure = [&](const std::string& s) { return s.empty() ? 0.0f : fonts.Width(s, pixelSize, style); };
    auto place = [&](std::string piece) {
      if (piece.empty()) return;
      float w = measure(piece);
      TextPiece placed;
      placed.run = r;
      placed.text = std::move(piece);
      placed.line = line;
      placed.x = x;
      placed.width = w;
      placed.pixelSize = pixelSize;
      placed.bold = bold;
      layout.pieces.push_back(std::move(placed));
      x += w;
      lineHeight = std::max(lineHeight, lineSkip);
    };
    // Words keep their trailing space; a word that does not fit starts a new line.
    size_t i = 0;
    const std::string& s = run.text;
    while (i < s.size()) {
      if (s[i] == '\n') {
        // Gives a blank line inside a run that run's height instead of the base one.
        lineHeight = std::max(lineHeight, lineSkip);
        endLine();
        ++i;
        continue;
      }
      size_t end = i;
      while (end < s.size() && s[end] != ' ' && s[end] != '\n') ++end;
      while (end < s.size() && s[end] == ' ') ++end;
      std::string word = s.substr(i, end - i);
      // Trailing spaces never force a break, and x > 0 keeps an overlong word from leaving an
      // empty line before it. With HeadlessFontMetrics at size 10 and width 50, "hello " ends at
      // 30 and "world" needs 25, so 55 breaks the line.
      if (maxWidth > 0 && x > 0) {
        std::string trimmed = word.substr(0, word.find_last_not_of(' ') + 1);
        if (x + measure(trimmed) > maxWidth) endLine();
      }
      // Join with the previous piece of the same run on the same line, so lines draw in few pieces.
      if (!layout.pieces.empty() && layout.pieces.back().run == r && layout.pieces.back().line == line) {
        // The joined text is measured whole because rounded word widths add up differently: at
        // headless size 9, "ab cd ef" is 36, but its words sum to 14 + 14 + 9 = 37.
        TextPiece& last = layout.pieces.back();
        last.text += word;
        x = last.x;
        last.width = measure(last.text);
        x += last.width;
      } else {
        place(std::move(word));
      }
      i = end;
    }
  }
  // Closes the last line; after a final newline this adds an empty one.
  endLine();
  // Trailing spaces do not count towards a line's width (alignment would shift by them).
  layout.width = 0;
  for (size_t i = 0; i < layout.pieces.size(); ++i) {
    const TextPiece& piece = layout.pieces[i];
    // Pieces are stored in line order, so a change of line marks the last one. Only the line's
    // width is trimmed, not the piece's: "hello " counts as 25 instead of 30 in the example above.
    bool lastOnLine = i + 1 == layout.pieces.size() || layout.pieces[i + 1].line != piece.line;
    if (lastOnLine) {
      size_t keep = piece.text.find_last_not_of(' ');
      std::string trimmed = keep == std::string::npos ? std::string() : piece.text.substr(0, keep + 1);
      const FontStyle style = piece.bold ? FontStyle::Bold : FontStyle::Normal;
      float w = 0;
      if (!trimmed.empty() && fonts.HasFace(piece.pixelSize, style)) w = fonts.Width(trimmed, piece.pixelSize, style);
      layout.lineWidths[piece.line] = piece.x + w;
    }
  }
  for (float w : layout.lineWidths) layout.width = std::max(layout.width, w);
}

}  // namespace Zorbel::Platform
