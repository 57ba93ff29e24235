/*
 * Looks up the regular and bold font files once at construction, then opens one handle per clamped
 * size and style on first use. LineSkip and Width fetch their font through Get, so measuring a
 * text opens the same handle that drawing it uses. The cache owns the handles and closes them in
 * its destructor, so callers must neither close one nor keep it longer than the cache.
 */
#include "desktop/font_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Zorbel::Platform {

FontCache::FontCache() {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    std::fprintf(stderr, "text: cannot start the font library: %s\n", TTF_GetError());
    return;
  }
  _regularPath = FindFontFile("DejaVuSans.ttf");
  _boldPath = FindFontFile("DejaVuSans-Bold.ttf");
  // A missing bold file makes bold text come out in the regular face rather than not at all.
  if (_boldPath.empty()) _boldPath = _regularPath;
}

FontCache::~FontCache() {
  for (auto& [key, font] : _fonts) TTF_CloseFont(font);
  // The font library stays initialised: other caches (and their fonts) may still be alive.
}

std::filesystem::path FontCache::FindFontFile(const std::string& fileName) {
  std::vector<std::filesystem::path> folders;
  if (const char* dir = std::getenv("ZORBEL_FONT_DIR")) folders.emplace_back(dir);
  folders.emplace_back("/usr/share/fonts/truetype/dejavu");
  folders.emplace_back("/usr/share/fonts/dejavu");
  folders.emplace_back("/usr/local/share/fonts");
  for (const auto& folder : folders) {
    std::error_code ec;
    auto path = folder / fileName;
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return {};
}

TTF_Font* FontCache::Get(int pixelSize, FontStyle style) {
  if (_regularPath.empty()) {
    if (!_reported) {
      std::fprintf(stderr, "text: DejaVuSans.ttf not found (install fonts-dejavu-core or set ZORBEL_FONT_DIR)\n");
      _reported = true;
    }
    return nullptr;
  }
  pixelSize = std::clamp(pixelSize, 4, 512);
  // Size 20 gives key 40 for normal and 41 for bold; clamping first lets sizes 2 and 4 share one
  // entry.
  int key = pixelSize * 2 + (style == FontStyle::Bold ? 1 : 0);
  if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
  const auto& path = style == FontStyle::Bold ? _boldPath : _regularPath;
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font) {
    std::fprintf(stderr, "text: cannot open %s: %s\n", path.c_str(), TTF_GetError());
    return nullptr;
  }
  _fonts.emplace(key, font);
  return font;
}

float FontCache::LineSkip(int pixelSize, FontStyle style) {
  TTF_Font* font = Get(pixelSize, style);
  return font ? static_cast<float>(TTF_FontLineSkip(font)) : static_cast<float>(pixelSize);
}

float FontCache::Width(std::string_view text, int pixelSize, FontStyle style) {
  TTF_Font* font = Get(pixelSize, style);
  if (!font || text.empty()) return 0.0f;
  int w = 0, h = 0;
  // SDL_ttf needs a terminated string, which a string_view does not promise, hence the copy.
  TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h);
  return static_cast<float>(w);
}

}  // namespace Zorbel::Platform
