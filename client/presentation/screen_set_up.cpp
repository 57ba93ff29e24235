/*
 * Does the ratio arithmetic for the fitters and detects changes for them. The Screen overloads
 * only read the size and pass it to the integer ones. The Has... methods write to the caller's
 * tracker, never to the ScreenSetUp, so asking uses up the change for that tracker alone.
 */
#include "presentation/screen_set_up.h"

#include <cstdint>

#include "platform/graphics/screen.h"

namespace Zorbel::Screen {

float ScreenSetUp::AspectRatio() const {
  return static_cast<float>(DefaultHeightRatio) / static_cast<float>(DefaultWidthRatio);
}

// Cross-multiplied in 64 bits, so there is neither rounding nor int overflow: 1200 x 1600 compares
// 19200 with 14400 and is wider.
bool ScreenSetUp::IsScreenWider(int width, int height) const {
  // height ratio / width ratio > height / width, in whole numbers.
  return static_cast<int64_t>(DefaultHeightRatio) * width > static_cast<int64_t>(height) * DefaultWidthRatio;
}

float ScreenSetUp::AdjustedCamSize(int width, int height) const {
  if (IsScreenWider(width, height) && !LockWidth) return DefaultCamSize;
  // The height at which this width would have the design ratio: 1080 gives 1920, so a height of
  // 2400 yields 2400 / 1920 * 6 = 7.5. Doubles keep the fraction for widths that 9 does not
  // divide.
  const double newCamHeight = static_cast<double>(DefaultHeightRatio) * width / DefaultWidthRatio;
  return static_cast<float>(height / newCamHeight * DefaultCamSize);
}

bool ScreenSetUp::IsScreenWider(const Platform::Screen& screen) const {
  return IsScreenWider(screen.width(), screen.height());
}

float ScreenSetUp::AdjustedCamSize(const Platform::Screen& screen) const {
  return AdjustedCamSize(screen.width(), screen.height());
}

bool ScreenSetUp::HasScreenChanged(const Platform::Screen& screen, ScreenChangeTracker& seen) const {
  const int width = screen.width();
  const int height = screen.height();
  if (width == seen._previousScreenWidth && height == seen._previousScreenHeight) return false;
  seen._previousScreenWidth = width;
  seen._previousScreenHeight = height;
  return true;
}

bool ScreenSetUp::HasCameraResized(const Platform::Screen& screen, ScreenChangeTracker& seen) const {
  const float size = AdjustedCamSize(screen);
  // Exact comparison is enough, since unchanged inputs compute the same float again.
  if (size == seen._previousCamSize) return false;
  seen._previousCamSize = size;
  return true;
}

}  // namespace Zorbel::Screen
