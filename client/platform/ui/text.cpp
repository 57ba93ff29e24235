/*
 * Holds a UI text and measures the space it needs. Both measurements parse the markup and lay the
 * text out afresh on every call, so they follow the current font settings without touching the
 * revision.
 */
#include "platform/ui/text.h"

#include "platform/engine.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/rect_transform.h"

namespace Zorbel::Platform {

Text::Text() : Text(false) {}

Text::Text(bool supportRichText) : _supportRichText(supportRichText) { raycastTarget = false; }

RichText::RichText() : Text(true) {}

void Text::SetText(std::string_view value) {
  // Setting the same text again leaves the revision alone, so renderers need not lay it out anew.
  if (_text == value) return;
  _text.assign(value);
  ++_revision;
}

std::string Text::DisplayText() const {
  if (!_supportRichText) return _text;
  std::vector<TextRun> runs;
  ParseMarkup(_text, true, runs);
  return JoinRuns(runs);
}

float Text::preferredWidth() const {
  std::vector<TextRun> runs;
  ParseMarkup(_text, _supportRichText, runs);
  TextLayout layout;
  LayoutText(runs, fontSize, fontStyle == TextStyle::Bold, 0.0f, engine().fontMetrics(), layout);
  return layout.width;
}

float Text::preferredHeight() const {
  std::vector<TextRun> runs;
  ParseMarkup(_text, _supportRichText, runs);
  TextLayout layout;
  // Stays 0, meaning no wrapping, when lines may overflow or there is no rectangle.
  float wrapWidth = 0.0f;
  if (horizontalOverflow == HorizontalOverflow::Wrap) {
    if (RectTransform* rect = rectTransform()) wrapWidth = rect->rect().width;
  }
  LayoutText(runs, fontSize, fontStyle == TextStyle::Bold, wrapWidth, engine().fontMetrics(), layout);
  return layout.height;
}

}  // namespace Zorbel::Platform
