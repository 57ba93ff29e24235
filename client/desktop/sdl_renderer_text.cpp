// SdlRenderer's texts: a text's picture made when it changes, best fit, and numbers that keep
// changing drawn from the glyph atlas.
#include "desktop/sdl_color.h"
#include "desktop/sdl_renderer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

namespace Zorbel::Platform {

// Finds or makes the picture of a text, keyed by instance id. A hit needs the same revision, pixel
// size, wrap width, style and colour. The returned entry may have a null texture (empty layout or
// an SDL failure), which DrawText has to check. The cache owns the texture, and the next call with
// a changed key destroys it, so callers should not keep it.
SdlRenderer::TextEntry& SdlRenderer::TextTexture(Text& text, int pixelSize, int wrapWidth) {
  TextEntry& entry = _texts[text.instanceId()];
  entry.lastFrame = _frame;
  uint32_t rgb = PackRgb(text.color);
  int style = static_cast<int>(text.fontStyle) + (text.supportRichText() ? 2 : 0);
  if (entry.texture && entry.revision == text.revision() && entry.pixelSize == pixelSize &&
      entry.wrapWidth == wrapWidth && entry.style == style && entry.rgb == rgb) {
    return entry;
  }
  // The new key is stored before the picture is made, and the size goes back to zero, so an early
  // return below leaves a consistent, empty entry. Its null texture makes the next call try again.
  if (entry.texture) SDL_DestroyTexture(entry.texture);
  entry.texture = nullptr;
  entry.revision = text.revision();
  entry.pixelSize = pixelSize;
  entry.wrapWidth = wrapWidth;
  entry.style = style;
  entry.rgb = rgb;
  entry.width = entry.height = 0;

  ParseMarkup(text.text(), text.supportRichText(), _runs);
  // Sizes written in markup are in the same units as the font size: scale them to pixels too.
  for (TextRun& run : _runs) {
    // With fontSize 20 drawn at 40 pixels, a run marked as size 30 becomes 60. When best fit
    // passes a smaller pixelSize, marked runs shrink along with the rest. The fontSize test also
    // avoids a division by zero.
    if (run.size > 0 && text.fontSize > 0)
      run.size = std::max(1, static_cast<int>(std::lround(run.size * static_cast<float>(pixelSize) /
                                                          static_cast<float>(text.fontSize))));
  }
  bool bold = text.fontStyle == TextStyle::Bold;
  LayoutText(_runs, pixelSize, bold, static_cast<float>(wrapWidth), *_fonts, _layout);
  int w = static_cast<int>(std::ceil(_layout.width));
  int h = static_cast<int>(std::ceil(_layout.height));
  if (w <= 0 || h <= 0) return entry;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return entry;
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
  // The alignment value counts row by row: the remainder by 3 is the column (0 left, 1 centre, 2
  // right), the quotient is the row.
  int column = static_cast<int>(text.alignment) % 3;
  std::vector<float> lineTops(_layout.lineHeights.size(), 0.0f);
  for (size_t i = 1; i < lineTops.size(); ++i) lineTops[i] = lineTops[i - 1] + _layout.lineHeights[i - 1];
  // Pieces are painted opaque. Fading is left to the alpha DrawText gives the quad, so a fading
  // text keeps its cached picture.
  Color base = text.color.WithAlpha(1.0f);
  for (const TextPiece& piece : _layout.pieces) {
    TTF_Font* font = _fonts->Get(piece.pixelSize, piece.bold ? FontStyle::Bold : FontStyle::Normal);
    if (!font) continue;
    const TextRun& run = _runs[piece.run];
    Color pieceColor = run.hasColor ? run.color : base;
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, piece.text.c_str(), ToSdlColor(pieceColor.WithAlpha(1.0f)));
    if (!glyphs) continue;
    // Half the free space per column step: in a layout 100 wide, a line of 60 moves by 0, 20 or 40
    // pixels.
    float lineShift = (_layout.width - _layout.lineWidths[piece.line]) * 0.5f * static_cast<float>(column);
    float baselineShift = _layout.lineHeights[piece.line] - static_cast<float>(TTF_FontLineSkip(font));
    SDL_Rect where{static_cast<int>(std::lround(lineShift + piece.x)),
                   static_cast<int>(std::lround(lineTops[piece.line] + baselineShift)), glyphs->w, glyphs->h};
    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(glyphs, nullptr, surface, &where);
    SDL_FreeSurface(glyphs);
  }
  entry.texture = SDL_CreateTextureFromSurface(_sdl, surface);
  SDL_FreeSurface(surface);
  if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  entry.width = static_cast<float>(w);
  entry.height = static_cast<float>(h);
  return entry;
}

// Works out the pixel size and wrap width, gets a picture through best fit, the atlas or
// TextTexture, then places it in the rectangle by alignment. Layout sizes are in pixels and the
// quad is in local units, hence the divisions by ppu.
void SdlRenderer::DrawText(Text& text, const Camera* camera, float alpha) {
  RectTransform* rect = text.rectTransform();
  if (!rect || text.text().empty()) return;
  float a = text.color.a * text.tint.a * alpha;
  if (a <= 0.0f) return;
  const Transform& t = text.transform();
  float ppu = PixelsPerUnit(t, camera);
  if (ppu <= 0) return;
  Rect r = rect->rect();
  // A wrap width of 0 stands for no wrapping, here and in the checks further down.
  int wrapWidth = text.horizontalOverflow == Text::HorizontalOverflow::Wrap ? static_cast<int>(r.width * ppu) : 0;
  int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * ppu)));
  TextEntry* entry = nullptr;
  if (text.resizeTextForBestFit) {
    int boxHeight = static_cast<int>(r.height * ppu);
    auto known = _texts.find(text.instanceId());
    // The entry's pixelSize holds the shrunken size, so the size asked for is compared through
    // requestedSize. Comparing pixelSize instead would run the fitting again each frame for a text
    // that had to shrink.
    bool fitted = known != _texts.end() && known->second.texture && known->second.revision == text.revision() &&
                  known->second.requestedSize == pixelSize && known->second.boxHeight == boxHeight &&
                  known->second.wrapWidth == wrapWidth;
    if (fitted) {
      // Still goes through TextTexture, which marks the entry as used and repaints it at the
      // fitted size if the colour or style changed.
      entry = &TextTexture(text, known->second.pixelSize, wrapWidth);
    } else {
      // Shrink in steps of a tenth until the text fits (or the minimum size is reached).
      int minimum = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.resizeTextMinSize) * ppu)));
      int size = pixelSize;
      entry = &TextTexture(text, size, wrapWidth);
      // Sizes go 40, 36, 32, 28 and so on, and each try paints a new picture. Width counts just
      // for unwrapped texts, and half a pixel of excess is tolerated. Since minimum is at least 1
      // and the integer division rounds down, the loop ends.
      while (size > minimum &&
             (entry->height > r.height * ppu + 0.5f || (wrapWidth == 0 && entry->width > r.width * ppu + 0.5f))) {
        size = std::max(minimum, size * 9 / 10);
        entry = &TextTexture(text, size, wrapWidth);
      }
      entry->requestedSize = pixelSize;
      entry->boxHeight = boxHeight;
    }
  } else {
    if (DrawChangingNumber(text, r, ppu, pixelSize, wrapWidth, camera, alpha)) return;
    entry = &TextTexture(text, pixelSize, wrapWidth);
  }
  if (!entry->texture) return;
  float w = entry->width / ppu;
  float h = entry->height / ppu;
  int column = static_cast<int>(text.alignment) % 3;
  int row = static_cast<int>(text.alignment) / 3;
  float x = r.xMin() + (r.width - w) * 0.5f * static_cast<float>(column);
  // Local y grows upwards: row 0 puts the picture's top at yMax, row 2 puts its bottom at yMin. A
  // picture taller than the box sticks out on both sides in the middle row.
  float y = r.yMax() - h - (r.height - h) * 0.5f * static_cast<float>(row);
  bool clip = text.verticalOverflow == Text::VerticalOverflow::Truncate && h > r.height + 0.5f / ppu;
  if (clip) {
    auto corners = rect->GetWorldCorners();
    SDL_FPoint p0 = ToSdl(corners[0], camera);
    SDL_FPoint p2 = ToSdl(corners[2], camera);
    // ToSdl measures y from the top while the clip rectangle is given from the bottom, so y is
    // flipped: on a screen 600 high, 100 to 150 becomes 450 to 500.
    PushClip(Rect::MinMax(std::min(p0.x, p2.x), _screenHeight - std::max(p0.y, p2.y), std::max(p0.x, p2.x),
                          _screenHeight - std::min(p0.y, p2.y)));
  }
  // White leaves the colours painted into the picture as they are; just the alpha has an effect.
  DrawQuad(QuadPicture{entry->texture}, Rect(x, y, w, h), t, camera, Color(1, 1, 1, a));
  if (clip) PopClip();
}

// Keeps count of the text's changes and, once they come quickly, draws it from the atlas instead
// of painting a new picture per change. On false nothing was drawn, and DrawText goes on with
// TextTexture.
bool SdlRenderer::DrawChangingNumber(Text& text, const Rect& r, float ppu, int pixelSize, int wrapWidth,
                                     const Camera* camera, float alpha) {
  TextEntry& entry = _texts[text.instanceId()];
  if (entry.seenRevision != text.revision()) {
    entry.seenRevision = text.revision();
    // Changes at frames 10, 20 and 30 count 1, 2, 3, so the atlas is used from frame 30 to 60; at
    // 61 the text returns to its own picture. A gap of more than 30 frames starts the count at 1
    // again.
    entry.recentChanges = _frame - entry.lastChange <= 30 ? entry.recentChanges + 1 : 1;
    entry.lastChange = _frame;
  }
  // Only numbers that changed three times within half a second, upright and on one unclipped line.
  if (entry.recentChanges < 3 || _frame - entry.lastChange > 30) return false;
  const Transform& t = text.transform();
  Vector3 scale = t.lossyScale();
  if (t.rotation() != 0.0f || scale.x <= 0 || std::fabs(scale.x - scale.y) > 1e-4f * scale.y) return false;
  if (text.supportRichText() && text.text().find('<') != std::string::npos) return false;
  if (!GlyphAtlas::Covers(text.text())) return false;
  FontStyle style = text.fontStyle == TextStyle::Bold ? FontStyle::Bold : FontStyle::Normal;
  // Measured from the atlas: asking the font lays the text out again, which allocates.
  int advance = _glyphs.Width(text.text(), pixelSize, style == FontStyle::Bold, text.color);
  if (advance <= 0) return false;
  float width = static_cast<float>(advance);
  float height = std::ceil(_fonts->LineSkip(pixelSize, style));
  // A number that would wrap or stick out of the box in height is left to the picture path, which
  // can wrap and clip.
  if ((wrapWidth > 0 && width > static_cast<float>(wrapWidth)) || height > r.height * ppu + 0.5f) return false;
  // This path bypasses TextTexture, so the entry is marked as used here; otherwise SweepTextCache
  // would drop it along with its change count.
  entry.lastFrame = _frame;
  float w = width / ppu;
  float h = height / ppu;
  int column = static_cast<int>(text.alignment) % 3;
  int row = static_cast<int>(text.alignment) / 3;
  float x = r.xMin() + (r.width - w) * 0.5f * static_cast<float>(column);
  float y = r.yMax() - h - (r.height - h) * 0.5f * static_cast<float>(row);
  // Where the text's picture would have its top-left corner (a copy keeps the whole pixel SDL keeps).
  SDL_FPoint a = ToSdl(t.TransformPoint({x, y, 0}), camera);
  SDL_FPoint b = ToSdl(t.TransformPoint({x + w, y + h, 0}), camera);
  SDL_FPoint centre{(a.x + b.x) / 2, (a.y + b.y) / 2};
  // Centre minus half the size, cut to a whole pixel: centre 100.7 and width 41 give 80. This
  // keeps the number from jumping when it switches between picture and atlas.
  float left = static_cast<float>(static_cast<int>(centre.x - width / 2));
  float top = static_cast<float>(static_cast<int>(centre.y - height / 2));
  Color color = text.color.WithAlpha(text.color.a * text.tint.a * alpha);
  if (!_glyphs.Draw(text.text(), pixelSize, style == FontStyle::Bold, color, left, top)) return false;
  ++_drawCount;
  return true;
}

// Frees texts not drawn for more than 120 frames: one last drawn at frame 100 goes at 221. The map
// holds plain SDL pointers, so the texture has to be destroyed before its entry is erased.
void SdlRenderer::SweepTextCache() {
  for (auto it = _texts.begin(); it != _texts.end();) {
    if (_frame - it->second.lastFrame > 120) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = _texts.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace Zorbel::Platform
