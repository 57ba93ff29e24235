/*
 * Assembles UI objects in a scene by layering helpers: images and texts start from MakeRect, and a
 * button starts from MakeImage. Each helper creates a child object, adds its components and
 * returns a reference to the main one.
 */
#include "platform/ui/ui_factory.h"

#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/graphics/sprite.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace Zorbel::Platform {

Canvas& UiFactory::MakeCanvas(Scene& scene, const std::string& name, Vector2 referenceResolution,
                              float matchWidthOrHeight) {
  GameObject& object = scene.CreateGameObject(name);
  Canvas& canvas = object.AddComponent<Canvas>();
  CanvasScaler& scaler = object.AddComponent<CanvasScaler>();
  scaler.referenceResolution = referenceResolution;
  scaler.matchWidthOrHeight = matchWidthOrHeight;
  // Lays the canvas out at once, after the scaler has its settings, so they count in this first
  // layout.
  canvas.UpdateLayout();
  return canvas;
}

RectTransform& UiFactory::MakeRect(Scene& scene, GameObject& parent, const std::string& name, Vector2 size,
                                   Vector2 anchoredPosition, Vector2 anchor) {
  GameObject& object = scene.CreateGameObject(name, &parent);
  RectTransform& rect = object.AddComponent<RectTransform>();
  rect.SetAnchors(anchor, anchor);
  // With both anchors on one point the size delta is the whole size, not a difference from the
  // parent's.
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(anchoredPosition);
  return rect;
}

RectTransform& UiFactory::MakeStretched(Scene& scene, GameObject& parent, const std::string& name, float margin) {
  GameObject& object = scene.CreateGameObject(name, &parent);
  RectTransform& rect = object.AddComponent<RectTransform>();
  rect.SetAnchors({0, 0}, {1, 1});
  // With stretched anchors the size delta is added to the parent's size: margin 4 in a parent 100
  // wide gives 100 - 8 = 92, centred.
  rect.SetSizeDelta({-2 * margin, -2 * margin});
  rect.SetAnchoredPosition({0, 0});
  return rect;
}

Image& UiFactory::MakeImage(Scene& scene, GameObject& parent, const std::string& name, std::string_view sprite,
                            Vector2 size, Vector2 anchoredPosition, Vector2 anchor) {
  // Looked up before the object is created, so an unknown name throws without leaving an empty
  // object in the scene.
  const Sprite* picture = sprite.empty() ? nullptr : &scene.engine().assets().sprites().Get(sprite);
  Image& image = MakeRect(scene, parent, name, size, anchoredPosition, anchor).gameObject().AddComponent<Image>();
  image.sprite = picture;
  return image;
}

Text& UiFactory::MakeText(Scene& scene, GameObject& parent, const std::string& name, std::string_view text,
                          Vector2 size, Vector2 anchoredPosition, int fontSize, TextAnchor alignment, Vector2 anchor) {
  Text& label = MakeRect(scene, parent, name, size, anchoredPosition, anchor).gameObject().AddComponent<Text>();
  label.SetText(text);
  label.fontSize = fontSize;
  label.alignment = alignment;
  return label;
}

Button& UiFactory::MakeButton(Scene& scene, GameObject& parent, const std::string& name, std::string_view sprite,
                              std::string_view label, Vector2 size, Vector2 anchoredPosition, Vector2 anchor) {
  // The image comes before the button on the same object, where Selectable::Awake looks for a
  // graphic to tint.
  Image& image = MakeImage(scene, parent, name, sprite, size, anchoredPosition, anchor);
  Button& button = image.gameObject().AddComponent<Button>();
  if (!label.empty()) {
    // The label covers the image but, as a Text, is no raycast target, so it does not take the
    // button's clicks.
    Text& text = MakeStretched(scene, image.gameObject(), "Label", 4.0f).gameObject().AddComponent<Text>();
    text.SetText(label);
    // The fraction is cut off: a button 30 high gets 13 from 13.5.
    text.fontSize = static_cast<int>(size.y * 0.45f);
    text.fontStyle = TextStyle::Bold;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = Color::White();
  }
  return button;
}

}  // namespace Zorbel::Platform
