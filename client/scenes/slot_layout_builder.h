/*
 * Creates images, texts and buttons from named layout elements, so that a screen's builder gives
 * only a parent and a name. Each Make method looks up the element, has UiFactory create the
 * object, then applies what the factory call does not cover. A name the layout lacks throws from
 * Element before an object is made.
 */
#pragma once
// Places the elements of the slot layout (content/layout/slot.json) on the slot screen.
#include <string>
#include <string_view>

#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "scenes/screen_layout.h"

namespace GameScenes {

class SlotLayoutBuilder {
 public:
  // Both are held by reference, so the scene and the layout must outlive the builder.
  SlotLayoutBuilder(Zorbel::Platform::Scene& scene, const ScreenLayout& layout) : _scene(scene), _layout(layout) {}
  const LayoutElement& Element(std::string_view name) const { return _layout.Element(name); }

  Zorbel::Platform::Image& MakeImage(Zorbel::Platform::GameObject& parent, const std::string& name) {
    const LayoutElement& e = Element(name);
    Zorbel::Platform::Image& image =
        Zorbel::Platform::UiFactory::MakeImage(_scene, parent, name, e.sprite, e.size, e.position, e.anchor);
    if (e.colour) image.color = *e.colour;
    // Images ignore taps by default, so a picture laid over a button does not block it. A caller
    // that wants a tap catcher sets this back to true.
    image.raycastTarget = false;
    return image;
  }
  Zorbel::Platform::Text& MakeText(Zorbel::Platform::GameObject& parent, const std::string& name) {
    const LayoutElement& e = Element(name);
    Zorbel::Platform::Text& text =
        Zorbel::Platform::UiFactory::MakeText(_scene, parent, name, e.text, e.size, e.position, e.fontSize,
                                              Zorbel::Platform::TextAnchor::MiddleCenter, e.anchor);
    if (e.colour) text.color = *e.colour;
    if (e.bold) text.fontStyle = Zorbel::Platform::TextStyle::Bold;
    return text;
  }
  Zorbel::Platform::Button& MakeButton(Zorbel::Platform::GameObject& parent, const std::string& name,
                                       const std::string& label) {
    const LayoutElement& e = Element(name);
    Zorbel::Platform::Button& button =
        Zorbel::Platform::UiFactory::MakeButton(_scene, parent, name, e.sprite, label, e.size, e.position, e.anchor);
    // A font size of 0 means that the layout gave none, and the factory's size stays.
    if (Zorbel::Platform::GameObject* text = button.gameObject().Find("Label"); text && e.fontSize > 0) {
      text->GetComponent<Zorbel::Platform::Text>()->fontSize = e.fontSize;
    }
    return button;
  }

 private:
  Zorbel::Platform::Scene& _scene;
  const ScreenLayout& _layout;
};

}  // namespace GameScenes
