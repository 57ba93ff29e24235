#pragma once
// A UI element that shows a sprite (or a plain colour when it has none), stretched to its rectangle
// or partly drawn by a fill amount.
#include "platform/graphics/sprite.h"
#include "platform/ui/graphic.h"

#include <cstdint>

namespace Zorbel::Platform {

class Image : public Graphic {
 public:
  enum class Type : int32_t { Simple = 0, Filled = 1 };
  // Horizontal and Vertical reveal from an edge; the radial ones sweep around a corner (90), an edge's
  // middle (180) or the centre (360).
  enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 0 bottom-left,
  // 1 top-left, 2 top-right, 3 bottom-right; Radial180 0 bottom, 1 left, 2 top, 3 right; Radial360
  // 0 bottom, 1 right, 2 top, 3 left.
  const Sprite* sprite = nullptr;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Keep the sprite's proportions inside the rectangle (centred).
  bool preserveAspect = false;

  float fillAmount() const { return _fillAmount; }
  // Clamped to 0..1.
  void SetFillAmount(float value);
  // Sets the rectangle's size to the sprite's own size.
  void SetNativeSize();

 private:
  float _fillAmount = 1.0f;
};

}  // namespace Zorbel::Platform
