/*
 * Looks up what an element needs for drawing and hit tests on each call. Nothing is cached, so a
 * re-parented element or a disabled canvas shows in the next answer.
 */
#include "platform/ui/graphic.h"

#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"

namespace Zorbel::Platform {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
  for (const GameObject* object = &gameObject(); object != nullptr; object = object->parent()) {
    if (Canvas* c = object->GetComponent<Canvas>(); c && c->enabled()) return c;
  }
  return nullptr;
}

Color Graphic::EffectiveColor() const {
  Color drawn = color * tint;
  return drawn.WithAlpha(drawn.a * CanvasGroup::EffectiveAlpha(gameObject()));
}

bool Graphic::ContainsScreenPoint(Vector2 screenPoint) const {
  RectTransform* rect = rectTransform();
  if (!rect) return false;
  Canvas* c = canvas();
  // The camera comes from the outermost canvas because a nested canvas draws as part of it.
  // Without a canvas the null camera makes screen pixels count as world units.
  return RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint,
                                                            c ? c->rootCanvas()->GetCamera() : nullptr);
}

}  // namespace Zorbel::Platform
