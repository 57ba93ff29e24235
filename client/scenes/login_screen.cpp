#include "scenes/login_screen.h"

#include <stdexcept>
#include <vector>

#include "data/language_data.h"
#include "data/localisation_ui_text.h"
#include "data/ui_text_replace.h"
#include "online/ui_error_panel.h"
#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/graphics/sprite.h"
#include "platform/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "scenes/screen_frame.h"

namespace GameScenes {
namespace {

using namespace Zorbel::Platform;
using Zorbel::Localisation::LocalisationUIText;
using Zorbel::Online::ErrorType;

// Builds the elements of one layout onto the scene.
class LayoutBuilder {
 public:
  LayoutBuilder(Scene& scene, const ScreenLayout& layout, LanguageData* language)
      : _scene(scene), _layout(layout), _language(language) {}

  const LayoutElement& Element(std::string_view name) const { return _layout.Element(name); }

  Image& MakeImage(GameObject& parent, const std::string& name) {
    const LayoutElement& e = Element(name);
    Image& image = UiFactory::MakeImage(_scene, parent, name, e.sprite, e.size, e.position, e.anchor);
    if (e.colour) image.color = *e.colour;
    image.raycastTarget = false;
    return image;
  }

  // An image filling its parent, with the element's sprite and colour.
  Image& MakeFill(GameObject& parent, const std::string& name) {
    const LayoutElement& e = Element(name);
    Image& image = UiFactory::MakeStretched(_scene, parent, name).gameObject().AddComponent<Image>();
    if (!e.sprite.empty()) image.sprite = &_scene.engine().assets().sprites().Get(e.sprite);
    if (e.colour) image.color = *e.colour;
    image.raycastTarget = false;
    return image;
  }

  // An element of the backdrop, placed on the canvas: as wide as the whole canvas and, where it reaches
  // an edge of the design, carried on to that edge of the canvas, so that it fills any window shape.
  // The canvas's centre is the design's centre.
  Image& MakeBackdropBand(GameObject& canvas, const std::string& name) {
    const LayoutElement& e = Element(name);
    const Vector2 design = _layout.ReferenceResolution();
    const float centre = e.anchor.y * design.y + e.position.y;  // from the design's bottom
    const float bottom = centre - e.size.y * 0.5f;
    const float top = centre + e.size.y * 0.5f;
    const bool toBottom = bottom <= 0.0f;
    const bool toTop = top >= design.y;
    const float offsetMin = toBottom ? 0.0f : bottom - design.y * 0.5f;
    const float offsetMax = toTop ? 0.0f : top - design.y * 0.5f;
    RectTransform& rect = UiFactory::MakeRect(_scene, canvas, name, {0, 0});
    rect.SetAnchors({0.0f, toBottom ? 0.0f : 0.5f}, {1.0f, toTop ? 1.0f : 0.5f});
    rect.SetSizeDelta({0.0f, offsetMax - offsetMin});
    rect.SetAnchoredPosition({0.0f, (offsetMin + offsetMax) * 0.5f});
    Image& image = rect.gameObject().AddComponent<Image>();
    if (!e.sprite.empty()) image.sprite = &_scene.engine().assets().sprites().Get(e.sprite);
    if (e.colour) image.color = *e.colour;
    image.raycastTarget = false;
    return image;
  }

  // A text showing the element's language key (placeholders filled from `fields`) or its literal text.
  Text& MakeText(GameObject& parent, const std::string& name, std::vector<Zorbel::Data::IDataField*> fields = {}) {
    const LayoutElement& e = Element(name);
    Text& text = UiFactory::MakeText(_scene, parent, name, e.key.empty() ? e.text : e.key, e.size, e.position,
                                     e.fontSize, TextAnchor::MiddleCenter, e.anchor);
    Style(text, e);
    if (!e.key.empty()) text.gameObject().AddComponent<LocalisationUIText>(_language, std::move(fields));
    return text;
  }

  // A text showing the translation of the element's key as the template of a placeholder text; the
  // returned component's owner fills the placeholders.
  UITextReplace& MakeTemplateText(GameObject& parent, const std::string& name) {
    const LayoutElement& e = Element(name);
    Text& text = UiFactory::MakeText(_scene, parent, name, Translated(e.key), e.size, e.position, e.fontSize,
                                     TextAnchor::MiddleCenter, e.anchor);
    Style(text, e);
    return text.gameObject().AddComponent<UITextReplace>();
  }

  Button& MakeButton(GameObject& parent, const std::string& name) {
    const LayoutElement& e = Element(name);
    Button& button = MakeButtonShowing(parent, name, e.key.empty() ? e.text : e.key);
    if (!e.key.empty()) Label(button).AddComponent<LocalisationUIText>(_language);
    return button;
  }

  // A button whose label is the translation of the element's key as the template of a placeholder
  // text; `label` receives that text's component, for its owner to fill.
  Button& MakeTemplateButton(GameObject& parent, const std::string& name, UITextReplace*& label) {
    Button& button = MakeButtonShowing(parent, name, Translated(Element(name).key));
    label = &Label(button).AddComponent<UITextReplace>();
    return button;
  }

 private:
  Button& MakeButtonShowing(GameObject& parent, const std::string& name, const std::string& labelText) {
    const LayoutElement& e = Element(name);
    Button& button = UiFactory::MakeButton(_scene, parent, name, e.sprite, labelText, e.size, e.position, e.anchor);
    if (e.fontSize > 0) Label(button).GetComponent<Text>()->fontSize = e.fontSize;
    return button;
  }

  static GameObject& Label(Button& button) {
    GameObject* label = button.gameObject().Find("Label");
    if (label == nullptr) throw std::logic_error("button " + button.gameObject().name() + " has no label");
    return *label;
  }

  // The current language's text of `key`; without a language table the key shows in square brackets.
  std::string Translated(const std::string& key) const {
    return _language ? _language->StringValue(key) : "[" + key + "]";
  }

  static void Style(Text& text, const LayoutElement& e) {
    if (e.colour) text.color = *e.colour;
    if (e.bold) text.fontStyle = TextStyle::Bold;
  }

  Scene& _scene;
  const ScreenLayout& _layout;
  LanguageData* _language;
};

Slider& MakeLoadingBar(LayoutBuilder& ui, Scene& scene, GameObject& parent) {
  const LayoutElement& e = ui.Element("LoadingBar");
  GameObject& bar = UiFactory::MakeRect(scene, parent, "LoadingBar", e.size, e.position, e.anchor).gameObject();
  ui.MakeFill(bar, "LoadingBack");
  Image& fill = ui.MakeFill(bar, "LoadingFill");
  Slider& slider = bar.AddComponent<Slider>();
  // The bar shows progress; the player cannot drag it.
  slider.interactable = false;
  slider.fillRect = fill.GetComponent<RectTransform>();
  slider.SetValueWithoutNotify(0.0f);
  return slider;
}

// The layout elements that tell the two update prompts apart.
struct UpdatePromptElements {
  const char* Panel;
  const char* Window;
  const char* Instruction;
  bool CanContinue;
};

UpdatePanel BuildUpdatePanel(LayoutBuilder& ui, Scene& scene, GameObject& canvas, const UpdatePromptElements& names) {
  UpdatePanel result;
  GameObject& panel = UiFactory::MakeStretched(scene, canvas, names.Panel).gameObject();
  // The shade covers the whole canvas, so nothing behind the prompt can be clicked while it is open.
  ui.MakeFill(panel, "UpdateShade").raycastTarget = true;
  GameObject& window = ui.MakeImage(panel, names.Window).gameObject();
  ui.MakeText(window, "UpdateTitle");
  result.Instruction = &ui.MakeTemplateText(window, names.Instruction);
  result.UpdateButton = &ui.MakeTemplateButton(window, "UpdateButton", result.UpdateLabel);
  if (names.CanContinue) result.ContinueButton = &ui.MakeButton(window, "ContinueButton");
  panel.SetActive(false);
  result.Panel = &panel;
  return result;
}

}  // namespace

std::string ErrorMessageKey(ErrorType type) {
  switch (type) {
    case ErrorType::MERGE_ERROR:
      return "error_merge";
    case ErrorType::SPIN_TIMEOUT:
      return "error_spin_timeout";
    case ErrorType::SPIN_ERROR:
      return "error_spin";
    case ErrorType::DATA_ERROR:
      return "error_data";
    case ErrorType::SHOP_ERROR:
      return "error_shop";
    case ErrorType::LOGIN_TIMEOUT:
      return "error_login_timeout";
    case ErrorType::LOGIN_ERROR:
      return "error_login";
    case ErrorType::NONE:
      break;
  }
  return "error_unknown";
}

LoginScreen BuildLoginScreen(Scene& scene, const ScreenLayout& layout, LanguageData* language,
                             Zorbel::Data::IDataField* playerId,
                             std::shared_ptr<Zorbel::Online::GameError> errorTracker) {
  LayoutBuilder ui(scene, layout, language);
  const ScreenFrame frame = BuildScreenFrame(scene, layout);
  GameObject& screen = *frame.Frame;
  // The ground lies on the backdrop, under the design's frame.
  ui.MakeBackdropBand(*frame.Canvas, "Ground").transform().SetSiblingIndex(screen.transform().GetSiblingIndex());
  ui.MakeImage(screen, "Logo");
  ui.MakeText(screen, "Title");

  LoginScreen result;
  result.LoadingSlider = &MakeLoadingBar(ui, scene, screen);
  result.PercentText = &ui.MakeText(screen, "PercentText");
  result.VersionText = &ui.MakeText(screen, "VersionText");

  // The update prompts lie under the error panel, so an error while one is open still shows.
  result.RequiredUpdate = BuildUpdatePanel(
      ui, scene, *frame.Canvas, {"RequiredUpdatePanel", "RequiredUpdateWindow", "UpdateRequiredText", false});
  result.OptionalUpdate = BuildUpdatePanel(ui, scene, *frame.Canvas,
                                           {"OptionalUpdatePanel", "OptionalUpdateWindow", "UpdateOptionalText", true});

  // The error panel covers the whole canvas, so its shade also takes the clicks meant for what is behind.
  GameObject& panelObject = UiFactory::MakeStretched(scene, *frame.Canvas, "ErrorPanel").gameObject();
  ui.MakeFill(panelObject, "ErrorShade").raycastTarget = true;
  GameObject& window = ui.MakeImage(panelObject, "ErrorWindow").gameObject();
  ui.MakeText(window, "ErrorTitle");
  Text& message = ui.MakeText(window, "ErrorMessage");
  Button& reload = ui.MakeButton(window, "ReloadButton");
  Button& support = ui.MakeButton(window, "SupportButton");
  Text& playerIdText = ui.MakeText(window, "PlayerIdText", {playerId});
  auto* playerIdLabel = playerIdText.GetComponent<LocalisationUIText>();

  auto& panel = panelObject.AddComponent<Zorbel::Online::UIErrorPanel>();
  panel._errorTracker = errorTracker;
  panel._supportButton = &support.gameObject();
  panel._playerIdText = &playerIdText.gameObject();
  panel._localisation = language;
  // Opening shows the message of the error being reported and the player's id as it is now; before
  // the log-in has given an id the line is left out rather than shown without one.
  panel._hookFadeIn.AddListener([&message, &playerIdText, playerIdLabel, playerId, language, errorTracker] {
    const std::string key = ErrorMessageKey(errorTracker ? errorTracker->Type.Value() : ErrorType::NONE);
    message.SetText(language ? language->StringValue(key) : "[" + key + "]");
    if (playerIdLabel) playerIdLabel->UpdateText();
    if (playerId == nullptr || playerId->StringValue().empty()) playerIdText.gameObject().SetActive(false);
  });
  panel._hookReload.AddListener([&panelObject] { panelObject.SetActive(false); });
  reload.onClick.AddListener([&panel] { panel.OnReloadPress(); });
  support.onClick.AddListener([&panel] { panel.OnSupportPress(); });
  // Support is shown by the screens' error handlers when they open the panel.
  panel.ShowSupport(false);
  panelObject.SetActive(false);
  result.ErrorPanel = &panel;
  result.ErrorMessage = &message;
  return result;
}

}  // namespace GameScenes
