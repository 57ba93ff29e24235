/*
 * Estimates text sizes by arithmetic on the pixel size, with no state, so equal input gives equal
 * results.
 */
#include "platform/graphics/font_metrics.h"

#include <cmath>

namespace Zorbel::Platform {

float HeadlessFontMetrics::LineSkip(int pixelSize, FontStyle) {
  return std::round(1.2f * static_cast<float>(pixelSize));
}

// Counts code points, not bytes: "€5" is four bytes but two code points, so size 20 gives 10 * 2 =
// 20.
float HeadlessFontMetrics::Width(std::string_view text, int pixelSize, FontStyle style) {
  int codePoints = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++codePoints;  // continuation bytes do not start one
  }
  const float advance = (style == FontStyle::Bold ? 0.55f : 0.5f) * static_cast<float>(pixelSize);
  return std::round(advance * static_cast<float>(codePoints));
}

}  // namespace Zorbel::Platform
