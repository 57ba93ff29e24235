#pragma once
// A UI element that shows a text in DejaVu Sans: size in pixels of the canvas, colour, style,
// alignment inside its rectangle, wrapping and overflow. A RichText also reads inline markup.
// Texts do not catch pointers unless raycastTarget is set (a label never hides what it lies on).
#include "platform/ui/graphic.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Zorbel::Platform {

enum class TextAnchor : int32_t {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

enum class TextStyle : int32_t { Normal = 0, Bold = 1 };

class Text : public Graphic {
 public:
  enum class HorizontalOverflow : int32_t { Wrap = 0, Overflow = 1 };
  enum class VerticalOverflow : int32_t { Truncate = 0, Overflow = 1 };

  Text();

  const std::string& text() const { return _text; }
  void SetText(std::string_view value);

  int fontSize = 28;
  TextStyle fontStyle = TextStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
  // Shrinks the font (down to minimum size) until the text fits its rectangle.
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;

  // Whether inline markup is read (RichText sets it).
  bool supportRichText() const { return _supportRichText; }
  // The text without markup (the text itself when markup is not read).
  std::string DisplayText() const;
  // The size the text needs on one line per paragraph / wrapped to its rectangle's width (canvas
  // units); 0 when no font is available.
  float preferredWidth() const;
  float preferredHeight() const;
  // Counts every change of text, so renderers know when to lay it out again.
  uint32_t revision() const { return _revision; }

 protected:
  explicit Text(bool supportRichText);

 private:
  std::string _text;
  uint32_t _revision = 0;
  bool _supportRichText = false;
};

// A text with inline markup: <b>…</b> bold, <color=#RRGGBB[AA]>…</color> or <color=name>…</color>
// (red, green, blue, yellow, white, black, orange, grey), <size=N>…</size> and <i>…</i> (drawn
// upright). Unknown or unclosed tags are shown as written.
class RichText : public Text {
 public:
  RichText();
};

}  // namespace Zorbel::Platform
