#pragma once
// The fonts the renderer draws text with: DejaVu Sans (regular and bold) opened once per pixel size.
// It is also the engine's font metrics on the desktop, so text is measured with the fonts it is drawn in.
#include "platform/graphics/font_metrics.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace Zorbel::Platform {

class FontCache final : public IFontMetrics {
 public:
  FontCache();
  ~FontCache() override;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The font of that pixel size (clamped to 4..512) and style, or null when no font file was found
  // (reported once on stderr; text is then not drawn).
  TTF_Font* Get(int pixelSize, FontStyle style = FontStyle::Normal);
  bool Available() override { return !_regularPath.empty(); }

  bool HasFace(int pixelSize, FontStyle style) override { return Get(pixelSize, style) != nullptr; }
  float LineSkip(int pixelSize, FontStyle style) override;
  float Width(std::string_view text, int pixelSize, FontStyle style) override;

  // The first existing file of the given DejaVu face: the folder in ZORBEL_FONT_DIR, then the system's
  // font folders. Empty when none exists.
  static std::filesystem::path FindFontFile(const std::string& fileName);

 private:
  std::filesystem::path _regularPath;
  std::filesystem::path _boldPath;
  std::unordered_map<int, TTF_Font*> _fonts;  // key: size * 2 + style
  bool _reported = false;
};

}  // namespace Zorbel::Platform
