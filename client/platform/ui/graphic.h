#pragma once
// The base of every drawn UI element: a colour and whether pointer raycasts can hit it. The element's
// rectangle is the RectTransform on the same object.
#include "platform/component.h"
#include "platform/graphics/color.h"

namespace Zorbel::Platform {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color = Color::White();
  // Whether pointer events can hit this element (it then also blocks what lies below).
  bool raycastTarget = true;
  // A second colour multiplied in when drawing, set by buttons and toggles for their state (pressed,
  // disabled, checkmark shown) so that the authored colour stays untouched.
  Color tint = Color::White();

  RectTransform* rectTransform() const;
  // The nearest enabled canvas above or at this element, or nullptr when it is not on a canvas.
  Canvas* canvas() const;
  // The colour as drawn: colour times tint times the alpha of the canvas groups above.
  Color EffectiveColor() const;
  // Whether a screen point lies inside this element's rectangle (seen through its canvas's camera).
  bool ContainsScreenPoint(Vector2 screenPoint) const;
};

}  // namespace Zorbel::Platform
