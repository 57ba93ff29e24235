/*
 * Keeps the fill amount in range and fits the rectangle to the sprite.
 */
#include "platform/ui/image.h"

#include "platform/ui/rect_transform.h"

#include <algorithm>

namespace Zorbel::Platform {

void Image::SetFillAmount(float value) { _fillAmount = std::clamp(value, 0.0f, 1.0f); }

void Image::SetNativeSize() {
  RectTransform* rect = rectTransform();
  if (!rect || !sprite) return;
  Vector2 anchorSpan = rect->anchorMax() - rect->anchorMin();
  Vector2 parentSize = rect->parentRect() ? rect->parentRect()->rect().size() : Vector2{};
  // sizeDelta excludes the share that stretched anchors take from the parent: a 100-wide sprite
  // under a 400-wide parent with anchors 0 to 1 gets 100 - 400 = -300.
  rect->SetSizeDelta({static_cast<float>(sprite->width) - parentSize.x * anchorSpan.x,
                      static_cast<float>(sprite->height) - parentSize.y * anchorSpan.y});
}

}  // namespace Zorbel::Platform
