#pragma once
// The pieces the common screen's wiring builds from "layout/common.json": images, texts, buttons
// and plain rectangles placed by element name, and the panels (transition cloud, level-up panel,
// settings, daily login popup, error panel, advert message) that lie over both screens.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/screen_layout.h"

class CommonC;
class CommonM;
class CommonV;
class DailyLoginPopup;
class LanguageData;
class PanelFade;
class UILevelUpPanel;
class UINumberShortener;
class UISettingPanel;

namespace Zorbel::Data {
class DataFieldString;
}
namespace Zorbel::Online {
class UIErrorPanel;
}
namespace Zorbel::Platform {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Scene;
class SpriteLibrary;
class Text;
}  // namespace Zorbel::Platform

namespace GameScenes {

class CommonLayoutBuilder {
 public:
  // The builder shares the layout, so copies kept by templates that build later stay valid.
  CommonLayoutBuilder(Zorbel::Platform::Scene& scene, std::shared_ptr<const ScreenLayout> layout,
                      LanguageData* language)
      : _scene(scene), _layout(std::move(layout)), _language(language) {}

  Zorbel::Platform::Scene& Scene() const { return _scene; }
  LanguageData* Language() const { return _language; }
  // The art of the scene's engine.
  const Zorbel::Platform::SpriteLibrary& Sprites() const;
  const LayoutElement& Element(std::string_view name) const { return _layout->Element(name); }
  // The element's picture (or plain colour) at its place; it takes no clicks.
  Zorbel::Platform::Image& MakeImage(Zorbel::Platform::GameObject& parent, const std::string& name);
  // The element's picture under a different object name (for repeated elements).
  Zorbel::Platform::Image& MakeImageAs(Zorbel::Platform::GameObject& parent, const std::string& element,
                                       const std::string& objectName);
  // The element's picture or colour filling its parent.
  Zorbel::Platform::Image& MakeFill(Zorbel::Platform::GameObject& parent, const std::string& name);
  Zorbel::Platform::RectTransform& MakeRect(Zorbel::Platform::GameObject& parent, const std::string& name);
  // The element's translated key (or literal text).
  Zorbel::Platform::Text& MakeText(Zorbel::Platform::GameObject& parent, const std::string& name);
  Zorbel::Platform::Text& MakeTextAs(Zorbel::Platform::GameObject& parent, const std::string& element,
                                     const std::string& objectName);
  // A button with the element's picture and its translated key as label (none without a key).
  Zorbel::Platform::Button& MakeButton(Zorbel::Platform::GameObject& parent, const std::string& name);
  // The current language's text of `key` ("[key]" without a language table).
  std::string Translated(const std::string& key) const;

 private:
  Zorbel::Platform::Scene& _scene;
  std::shared_ptr<const ScreenLayout> _layout;
  LanguageData* _language;
};

// A coin amount on `text`, shortened to four digits and, when `counted`, counted to each new amount.
UINumberShortener& MakeCoinAmount(Zorbel::Platform::Text& text, bool counted);

// A panel over the whole canvas: a shade that takes every click behind it, and a fade.
struct OverlayPanel {
  Zorbel::Platform::GameObject* Panel = nullptr;
  PanelFade* Fade = nullptr;
};
OverlayPanel BuildOverlay(CommonLayoutBuilder& ui, Zorbel::Platform::GameObject& canvas, const std::string& name,
                          const std::string& shade);

// The panels; each is hidden until it is opened and is wired to the view's fields.
void BuildTransitionCloud(CommonLayoutBuilder& ui, Zorbel::Platform::GameObject& canvas, CommonV& view);
void BuildLevelUpPanel(CommonLayoutBuilder& ui, Zorbel::Platform::GameObject& canvas, CommonV& view, CommonM& model);
void BuildSettingsPanel(CommonLayoutBuilder& ui, Zorbel::Platform::GameObject& canvas, CommonV& view,
                        CommonC& controller, Zorbel::Data::DataFieldString* playerId);
void BuildDailyLoginPopup(CommonLayoutBuilder& ui, Zorbel::Platform::GameObject& canvas, CommonV& view);
void BuildCommonErrorPanel(CommonLayoutBuilder& ui, Zorbel::Platform::GameObject& canvas, CommonV& view,
                           CommonM& model);
// The rating prompt and the feedback prompt that follows a declined rating.
void BuildRatingPanels(CommonLayoutBuilder& ui, Zorbel::Platform::GameObject& canvas, CommonC& controller);
void BuildAdsMessage(CommonLayoutBuilder& ui, Zorbel::Platform::GameObject& canvas, CommonC& controller);

}  // namespace GameScenes
