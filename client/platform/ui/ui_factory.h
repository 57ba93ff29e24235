#pragma once
// Builds common UI pieces in code (scene wiring, tools, tests): a scaled canvas, rectangles,
// images, texts and buttons with a label, each placed by size, anchored position and anchor.
#include "platform/math_types.h"
#include "platform/ui/text.h"

#include <string>
#include <string_view>

namespace Zorbel::Platform {

class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Scene;

class UiFactory {
 public:
  static constexpr Vector2 Centre{0.5f, 0.5f};

  // A root overlay canvas scaled from a design resolution (match 0: by width, 1: by height).
  static Canvas& MakeCanvas(Scene& scene, const std::string& name, Vector2 referenceResolution = {1080, 1920},
                            float matchWidthOrHeight = 0.0f);
  // A rectangle with both anchors at `anchor` (a point anchor; the pivot is the centre).
  static RectTransform& MakeRect(Scene& scene, GameObject& parent, const std::string& name, Vector2 size,
                                 Vector2 anchoredPosition = {}, Vector2 anchor = Centre);
  // A rectangle that fills its parent, less a margin on every side.
  static RectTransform& MakeStretched(Scene& scene, GameObject& parent, const std::string& name, float margin = 0.0f);
  // An image of a sprite from the shared library ("" for a plain colour). An unknown sprite name
  // throws std::out_of_range "sprite not found: <name>".
  static Image& MakeImage(Scene& scene, GameObject& parent, const std::string& name, std::string_view sprite,
                          Vector2 size, Vector2 anchoredPosition = {}, Vector2 anchor = Centre);
  static Text& MakeText(Scene& scene, GameObject& parent, const std::string& name, std::string_view text, Vector2 size,
                        Vector2 anchoredPosition, int fontSize, TextAnchor alignment = TextAnchor::MiddleCenter,
                        Vector2 anchor = Centre);
  // An image with a button and, when `label` is not empty, a bold white text child named "Label"
  // filling it.
  static Button& MakeButton(Scene& scene, GameObject& parent, const std::string& name, std::string_view sprite,
                            std::string_view label, Vector2 size, Vector2 anchoredPosition = {},
                            Vector2 anchor = Centre);
};

}  // namespace Zorbel::Platform
