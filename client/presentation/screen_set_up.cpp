#include "presentation/screen_set_up.h"

#include <cstdint>

#include "platform/graphics/screen.h"

namespace Zorbel::Screen {

float ScreenSetUp::AspectRatio() const {
  return static_cast<float>(DefaultHeightRatio) / static_cast<float>(DefaultWidthRatio);
}

bool ScreenSetUp::IsScreenWider(int width, int height) const {
  // height ratio / width ratio > height / width, in whole numbers.
  return static_cast<int64_t>(DefaultHeightRatio) * width > static_cast<int64_t>(height) * DefaultWidthRatio;
}

float ScreenSetUp::AdjustedCamSize(int width, int height) const {
  if (IsScreenWider(width, height) && !LockWidth) return DefaultCamSize;
  const double newCamHeight = static_cast<double>(DefaultHeightRatio) * width / DefaultWidthRatio;
  return static_cast<float>(height / newCamHeight * DefaultCamSize);
}

bool ScreenSetUp::IsScreenWider() const { return IsScreenWider(Platform::Screen::width(), Platform::Screen::height()); }

float ScreenSetUp::AdjustedCamSize() const {
  return AdjustedCamSize(Platform::Screen::width(), Platform::Screen::height());
}

bool ScreenSetUp::HasScreenChanged(ScreenChangeTracker& seen) const {
  const int width = Platform::Screen::width();
  const int height = Platform::Screen::height();
  if (width == seen._previousScreenWidth && height == seen._previousScreenHeight) return false;
  seen._previousScreenWidth = width;
  seen._previousScreenHeight = height;
  return true;
}

bool ScreenSetUp::HasCameraResized(ScreenChangeTracker& seen) const {
  const float size = AdjustedCamSize();
  if (size == seen._previousCamSize) return false;
  seen._previousCamSize = size;
  return true;
}

}  // namespace Zorbel::Screen
