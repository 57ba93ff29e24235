#pragma once
// The fonts the renderer draws text with: DejaVu Sans (regular and bold) opened once per pixel size.
#include <SDL_ttf.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace Zorbel::Platform {

enum class FontStyle : int32_t { Normal = 0, Bold = 1 };

class FontCache {
 public:
  // The fonts every renderer and text measurement of the process shares.
  static FontCache& Shared();

  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The font of that pixel size (clamped to 4..512) and style, or null when no font file was found
  // (reported once on stderr; text is then not drawn).
  TTF_Font* Get(int pixelSize, FontStyle style = FontStyle::Normal);
  bool Available() const { return !_regularPath.empty(); }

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
