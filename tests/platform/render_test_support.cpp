/*
 * Gives the test engine's screen its size and builds canvases and rectangles in its scene, the
 * screen first so that canvases are laid out on the right size.
 */
#include "tests/platform/render_test_support.h"

namespace desktop_test {

EngineFixture::EngineFixture(int screenWidth, int screenHeight) {
  engine().screen().SetSize(screenWidth, screenHeight);
}

Canvas& EngineFixture::MakeOverlayCanvas(const std::string& name) {
  GameObject& object = scene().CreateGameObject(name);
  Canvas& canvas = object.AddComponent<Canvas>();
  // Lays the canvas out at once, without waiting for a tick.
  canvas.UpdateLayout();
  return canvas;
}

RectTransform& EngineFixture::MakeRect(GameObject& parent, const std::string& name, Vector2 size,
                                       Vector2 anchoredPosition, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot) {
  GameObject& object = scene().CreateGameObject(name, &parent);
  RectTransform& rect = object.AddComponent<RectTransform>();
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetPivot(pivot);
  // Equals the plain size while both anchors coincide, as they do by default.
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(anchoredPosition);
  return rect;
}

}  // namespace desktop_test
