/*
 * Builds the interface shared by the slot and park screens from a layout file and wires it to a
 * model, a controller and a view that sit on one root object. BuildCommonScreen sets the order:
 * the model first, because the layout builder needs its language, then the view's positions and
 * pictures, the visible parts, and last the hooks. While parts are built, their addresses are
 * stored in the view and clicks are bound to the controller. Small components then take over at
 * run time: ScreenLink finds the other screens once the scene starts, and others poll the model or
 * a slider each frame and redraw.
 */
#include "scenes/common_screen.h"

#include <algorithm>

#include "common/common.h"
#include "data/data_field.h"
#include "data/language_data.h"
#include "foundation/text_format.h"
#include "platform/asset_libraries.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/graphics/sprite.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "platform/world/skeleton_animation.h"
#include "presentation/ui_big_int_tween.h"
#include "presentation/ui_fades.h"
#include "presentation/ui_number_shortener.h"
#include "presentation/ui_slider.h"
#include "scenes/common_screen_builder.h"
#include "slot/level_up_awards.h"

namespace GameScenes {

using namespace Zorbel::Platform;
using Zorbel::Data::DataFieldInt;
using Zorbel::Data::DataFieldString;

// The top bar's counts: the coins count in 0.8 s and the bar moves in 0.5 s.
constexpr float COIN_COUNT_TIME = 0.8f;
constexpr float XP_BAR_TIME = 0.5f;
// Becomes the _time of the fade on the experience gain text.
constexpr float XP_GAIN_SHOW_TIME = 1.8f;

// Amounts of up to four digits stay whole, so 9999 is shown as it is and 10000 gets a suffix. With
// counted false no tweener is added and a new amount appears at once. The shortener and its
// tweener both sit on the text's own object.
UINumberShortener& MakeCoinAmount(Text& text, bool counted) {
  auto& shortener = text.gameObject().AddComponent<UINumberShortener>();
  shortener._uiText = &text;
  shortener._maxLength = 4;
  shortener._abbreviations = {'K', 'M', 'B', 'T'};
  shortener._isTweenNumber = counted;
  if (counted) {
    shortener._uiTweener = &text.gameObject().AddComponent<UIBigIntTween>();
    shortener._uiTweener->SetTweenTime(COIN_COUNT_TIME);
  }
  return shortener;
}

// --- the layout builder ---

const SpriteLibrary& CommonLayoutBuilder::Sprites() const { return _scene.engine().assets().sprites(); }

// The element name picks the layout entry and the object name is what the scene knows it by, so
// two objects can share one entry, as the experience icon and its flying copy do.
Image& CommonLayoutBuilder::MakeImageAs(GameObject& parent, const std::string& element, const std::string& objectName) {
  const LayoutElement& e = Element(element);
  Image& image = UiFactory::MakeImage(_scene, parent, objectName, e.sprite, e.size, e.position, e.anchor);
  if (e.colour) image.color = *e.colour;
  // A picture must not catch presses meant for the button it lies on or for what is behind it.
  image.raycastTarget = false;
  return image;
}

Image& CommonLayoutBuilder::MakeImage(GameObject& parent, const std::string& name) {
  return MakeImageAs(parent, name, name);
}

// Stretches over the parent, so the size, position and anchor of the layout entry are not used. An
// entry without a sprite gives a plain coloured area.
Image& CommonLayoutBuilder::MakeFill(GameObject& parent, const std::string& name) {
  const LayoutElement& e = Element(name);
  Image& image = UiFactory::MakeStretched(_scene, parent, name).gameObject().AddComponent<Image>();
  if (!e.sprite.empty()) image.sprite = &Sprites().Get(e.sprite);
  if (e.colour) image.color = *e.colour;
  image.raycastTarget = false;
  return image;
}

RectTransform& CommonLayoutBuilder::MakeRect(GameObject& parent, const std::string& name) {
  const LayoutElement& e = Element(name);
  return UiFactory::MakeRect(_scene, parent, name, e.size, e.position, e.anchor);
}

Text& CommonLayoutBuilder::MakeTextAs(GameObject& parent, const std::string& element, const std::string& objectName) {
  const LayoutElement& e = Element(element);
  // A language key wins over literal text; the entry's text is used only when its key is empty.
  Text& text = UiFactory::MakeText(_scene, parent, objectName, e.key.empty() ? e.text : Translated(e.key), e.size,
                                   e.position, e.fontSize, TextAnchor::MiddleCenter, e.anchor);
  if (e.colour) text.color = *e.colour;
  if (e.bold) text.fontStyle = TextStyle::Bold;
  text.raycastTarget = false;
  return text;
}

Text& CommonLayoutBuilder::MakeText(GameObject& parent, const std::string& name) {
  return MakeTextAs(parent, name, name);
}

Button& CommonLayoutBuilder::MakeButton(GameObject& parent, const std::string& name) {
  const LayoutElement& e = Element(name);
  Button& button = UiFactory::MakeButton(_scene, parent, name, e.sprite, e.key.empty() ? "" : Translated(e.key), e.size,
                                         e.position, e.anchor);
  // A font size of 0 or less in the layout keeps the size the factory gave the label.
  if (GameObject* label = button.gameObject().Find("Label"); label && e.fontSize > 0) {
    label->GetComponent<Text>()->fontSize = e.fontSize;
  }
  return button;
}

// Without language data the key itself is shown in brackets, the same form a missing key takes, so
// the gap is visible on screen.
std::string CommonLayoutBuilder::Translated(const std::string& key) const {
  return _language ? _language->StringValue(key) : "[" + key + "]";
}

namespace {

// Credits the daily bonus once the slot screen's award panel has shown it (at once when it was empty).
class DailyRewardCredit : public Component {
 public:
  explicit DailyRewardCredit(CommonC& controller) : _controller(controller) {
    LevelUpAwards::DailyLoginRewardAnimationFinishEvent.AddListener({this, &DailyRewardCredit::OnClosed});
  }
  // The event is static and can outlive this component, so the listener has to be removed here or
  // a later award would call a destroyed object. The object and method pair must be the same one
  // that was added.
  ~DailyRewardCredit() override {
    LevelUpAwards::DailyLoginRewardAnimationFinishEvent.RemoveListener({this, &DailyRewardCredit::OnClosed});
  }

 private:
  void OnClosed(const Zorbel::Base::BigInteger& coins, const int& spins) {
    _controller.OnDailyLoginClaimAnimationFinished(coins, spins);
  }
  CommonC& _controller;
};

// Links the view to the slot and park screens' roots (built after the common screen) once the
// scene has started, and shows which screen the switch button leads to.
class ScreenLink : public Component {
 public:
  ScreenLink(CommonV& view, CommonM& model, GameObject& toPark, GameObject& toSlot, Text& label, LanguageData* language)
      : _view(view), _model(model), _toPark(toPark), _toSlot(toSlot), _label(label), _language(language) {}

 protected:
  // The lookups wait for Start because the slot and park roots do not exist yet while the common
  // screen is being built.
  void Start() override {
    auto found = [&](std::initializer_list<const char*> paths) {
      std::vector<GameObject*> objects;
      for (const char* path : paths) {
        // A path that is not found is left out, so the lists may be shorter than the paths given,
        // or empty, but hold no null.
        if (GameObject* object = scene().Find(path)) objects.push_back(object);
      }
      return objects;
    };
    _view._slotUI = found({"SlotMachine", "Canvas/Screen/SlotScreen"});
    _view._parkUI = found({"ThemePark", "Canvas/Screen/ParkUI"});
    // The top bar and the common buttons lie over whichever screen is shown (built before them), and
    // under the screens' own panels (the shop, the sale), which come after their screens.
    if (GameObject* common = scene().Find("Canvas/Screen/CommonUI")) {
      // Starts from its own index, so it stays in place when neither screen is found. With common
      // at 0, slot at 1, park at 2 and a shop panel at 3, the result is 2: taking common out moves
      // the screens down, and it lands after park and before the shop.
      std::size_t above = common->transform().GetSiblingIndex();
      for (const char* path : {"Canvas/Screen/SlotScreen", "Canvas/Screen/ParkUI"}) {
        if (GameObject* screen = scene().Find(path)) above = std::max(above, screen->transform().GetSiblingIndex());
      }
      common->transform().SetSiblingIndex(above);
    }
    if (GameObject* camera = scene().FindWithTag("MainCamera")) _view._mainCamera = &camera->transform();
  }
  void Update() override {
    if (_model.CurrentView == nullptr) return;
    const bool inPark = _model.CurrentView->Value() == MainView::THEMEPARK;
    // _shownPark starts as false, so a game that opens on the slot screen would match at once;
    // _labelled forces the first pass, without which both pictures would stay visible and the
    // label would not be set.
    if (inPark == _shownPark && _labelled) return;
    _shownPark = inPark;
    _labelled = true;
    _toPark.SetActive(!inPark);
    _toSlot.SetActive(inPark);
    const std::string key = inPark ? "common_to_slot" : "common_to_park";
    _label.SetText(_language ? _language->StringValue(key) : "[" + key + "]");
  }

 private:
  CommonV& _view;
  CommonM& _model;
  GameObject& _toPark;
  GameObject& _toSlot;
  Text& _label;
  LanguageData* _language;
  bool _shownPark = false;
  bool _labelled = false;
};

// The top bar's spin count follows the spins field.
class SpinCountText : public Component {
 public:
  SpinCountText(DataFieldInt& spins, Text& text) : _spins(spins), _text(text) {}

 protected:
  void Update() override {
    // The flag lets the first pass through even when the count is 0, which equals the initial
    // _shown.
    if (_spins.Value() == _shown && _started) return;
    _started = true;
    _shown = _spins.Value();
    _text.SetText(std::to_string(_shown));
  }

 private:
  DataFieldInt& _spins;
  Text& _text;
  int _shown = 0;
  bool _started = false;
};

// The experience bar's "{1}/{2} XP" follows the model's progress inside the level.
class XpAmountText : public Component {
 public:
  XpAmountText(CommonM& model, Text& text, std::string pattern)
      : _model(model), _text(text), _pattern(std::move(pattern)) {}

 protected:
  void Update() override {
    if (_model.XpProgress == nullptr || _model.XpMax == nullptr) return;
    const int progress = _model.XpProgress->Value();
    const int max = _model.XpMax->Value();
    // Both remembered values start at -1, so a first reading of 0 still counts as a change.
    // Afterwards the text is formatted only when one of the two numbers moves.
    if (progress == _progress && max == _max) return;
    _progress = progress;
    _max = max;
    // The pattern numbers its placeholders from 1, so the empty string fills position 0: progress
    // 30 of 100 turns "{1}/{2} XP" into "30/100 XP".
    _text.SetText(Zorbel::Base::Format(_pattern, "", progress, max));
  }

 private:
  CommonM& _model;
  Text& _text;
  std::string _pattern;
  int _progress = -1;
  int _max = -1;
};

// The bar's fill shows the left part of the whole bar's picture, as much as the slider's value:
// the bar keeps its round ends and a small value never shrinks the picture into a blob.
class FillFollowsSlider : public Component {
 public:
  FillFollowsSlider(const Slider& slider, Image& fill) : _slider(slider), _fill(fill) {}

 protected:
  // Copied in LateUpdate, after the frame's Update calls, so the picture keeps up with the slider.
  // The normalised value also follows a change of maximum: with a minimum of 0, a value of 30
  // fills a quarter at 120 and half at 60.
  void LateUpdate() override { _fill.SetFillAmount(_slider.normalizedValue()); }

 private:
  const Slider& _slider;
  Image& _fill;
};

// Splits the bar into three cooperating parts: UISlider moves the value over time, Slider holds it
// with its range, and FillFollowsSlider turns it into the visible fill. The back is made before
// the fill so that the fill is drawn over it.
UISlider& MakeXpBar(CommonLayoutBuilder& ui, GameObject& parent) {
  GameObject& bar = ui.MakeRect(parent, "XpBar").gameObject();
  ui.MakeFill(bar, "XpBack");
  Image& fill = ui.MakeFill(bar, "XpFill");
  fill.type = Image::Type::Filled;
  fill.fillMethod = Image::FillMethod::Horizontal;
  fill.SetFillAmount(0.0f);
  Slider& slider = bar.AddComponent<Slider>();
  // The bar only displays progress, so the player must not be able to drag it.
  slider.interactable = false;
  slider.SetValueWithoutNotify(0.0f);
  bar.AddComponent<FillFollowsSlider>(slider, fill);
  auto& animated = bar.AddComponent<UISlider>();
  animated._slider = &slider;
  animated._time = XP_BAR_TIME;
  return animated;
}

// A round button with an icon on it.
Button& MakeIconButton(CommonLayoutBuilder& ui, GameObject& parent, const std::string& name, const std::string& icon) {
  Button& button = ui.MakeButton(parent, name);
  ui.MakeImage(button.gameObject(), icon);
  return button;
}

// The parts are made from back to front, since later siblings are drawn over earlier ones: the bar
// comes before its icons, and each pill before its icon and text. The model must already be
// filled, because its spins field is dereferenced here.
void BuildTopBar(CommonLayoutBuilder& ui, GameObject& screen, CommonV& view, CommonM& model) {
  ui.MakeImage(screen, "TopBar");
  GameObject& badge = ui.MakeImage(screen, "LevelBadge").gameObject();
  view._levelText = &ui.MakeText(badge, "LevelText");
  Image& xpIcon = ui.MakeImage(screen, "XpIcon");
  view._xpSlider = &MakeXpBar(ui, screen);
  Text& xpAmount = ui.MakeText(view._xpSlider->gameObject(), "XpText");
  xpAmount.gameObject().AddComponent<XpAmountText>(model, xpAmount, ui.Translated(ui.Element("XpText").key));
  // The flying icon starts where the experience was won (the middle of the screen) and lands on the
  // bar's icon.
  Image& flying = ui.MakeImageAs(screen, "XpIcon", "XpFlyIcon");
  // The XpFlyStart entry supplies only a position; the picture, size and anchor come from XpIcon.
  flying.GetComponent<RectTransform>()->SetAnchoredPosition(ui.Element("XpFlyStart").position);
  // Hidden from the start, so that no second icon shows before the first gain.
  flying.gameObject().SetActive(false);
  view._xpIcon = flying.GetComponent<RectTransform>();
  // The flying icon has the same parent and the same layout anchor as the bar's icon, so this
  // anchored position can be used for it without conversion.
  view._xpIconTarget = xpIcon.GetComponent<RectTransform>()->anchoredPosition();
  Text& gain = ui.MakeText(screen, "XpGainText");
  view._xpGainText = &gain;
  // Each gain shows under the bar and fades away, so an old "+n" never stays on the bar.
  auto& fade = gain.gameObject().AddComponent<UITextFade>();
  fade._time = XP_GAIN_SHOW_TIME;
  // The listener holds the fade by reference, so the gain text has to exist for as long as the
  // view can raise this hook.
  view._hookXpIncreased.AddListener([&fade] { fade.StartFade(); });
  ui.MakeImage(screen, "CoinPill");
  ui.MakeImage(screen, "CoinIcon");
  Text& coins = ui.MakeText(screen, "CoinText");
  view._coinText = &MakeCoinAmount(coins, true);
  ui.MakeImage(screen, "SpinPill");
  ui.MakeImage(screen, "SpinIcon");
  Text& spins = ui.MakeText(screen, "SpinText");
  spins.gameObject().AddComponent<SpinCountText>(*model.PlayerSpins, spins);
}

// The click handlers keep references to the controller or the view, so both must live for as long
// as these buttons can be pressed.
void BuildButtons(CommonLayoutBuilder& ui, GameObject& screen, CommonV& view, CommonC& controller, CommonM& model) {
  MakeIconButton(ui, screen, "SettingsButton", "SettingsIcon").onClick.AddListener([&controller] {
    controller.OnSettingButtonClicked();
  });
  MakeIconButton(ui, screen, "DailyButton", "DailyIcon").onClick.AddListener([&view] { view.UIMenuDaily(); });
  Button& toggle = ui.MakeButton(screen, "SwitchButton");
  // Both pictures are made active and lie on the same button; the first Update of ScreenLink hides
  // the one that does not apply.
  GameObject& toPark = ui.MakeImage(toggle.gameObject(), "SwitchToPark").gameObject();
  GameObject& toSlot = ui.MakeImage(toggle.gameObject(), "SwitchToSlot").gameObject();
  Text& label = ui.MakeText(toggle.gameObject(), "SwitchLabel");
  view._levelUpAlerts.push_back(&ui.MakeImage(toggle.gameObject(), "LevelUpAlert").gameObject());
  toggle.onClick.AddListener([&controller] { controller.UISwitchViewPress(); });
  screen.AddComponent<ScreenLink>(view, model, toPark, toSlot, label, ui.Language());

  Button& coinAds = ui.MakeButton(screen, "AdsCoinButton");
  // Both advert buttons use the same AdsIcon entry; each icon is a child of its own button, so one
  // relative position serves the two.
  ui.MakeImage(coinAds.gameObject(), "AdsIcon");
  view._adsButtonCoinText = &ui.MakeText(coinAds.gameObject(), "AdsCoinText");
  coinAds.onClick.AddListener([&controller] { controller.PlayCoinAds(); });
  Button& spinAds = ui.MakeButton(screen, "AdsSpinButton");
  ui.MakeImage(spinAds.gameObject(), "AdsIcon");
  view._adsButtonSpinText = &ui.MakeText(spinAds.gameObject(), "AdsSpinText");
  spinAds.onClick.AddListener([&controller] { controller.PlaySpinAds(); });
  // The buttons are looked up by object name, so a button renamed above has to be renamed here
  // too, and a new menu button must be added to the list to be in _menuButtons.
  for (const char* button : {"SettingsButton", "DailyButton", "SwitchButton", "AdsCoinButton", "AdsSpinButton"}) {
    view._menuButtons.push_back(screen.Find(button));
  }
}

// The model keeps addresses into the shared data rather than copies, so it reads current values
// and the assets must outlive it. The names are lookup keys and need not match the member, as with
// BlockUnlockTable, which is loaded from BlockUnlockByLvlTable.
CommonM& BuildModel(GameObject& root, SharedAssets& assets) {
  const auto& data = assets.Data;
  auto& model = root.AddComponent<CommonM>();
  model.AdsRewardTable = &data.Table("AdsRewardTable");
  model.AppStoreUrl = &data.Field<DataFieldString>("AppStoreUrl");
  model.GooglePlayUrl = &data.Field<DataFieldString>("GooglePlayUrl");
  model.RateGamePlayerLevel = &data.Field<DataFieldInt>("RateGamePlayerLevel");
  model.PlayerCoins = &data.Field<DataFieldString>("PlayerCoins");
  model.PlayerXp = &data.Field<DataFieldInt>("PlayerXp");
  model.PlayerLevel = &data.Field<DataFieldInt>("PlayerLevel");
  model.PlayerId = &data.Field<DataFieldString>("PlayerId");
  model.PlayerSpins = &data.Field<DataFieldInt>("PlayerSpins");
  model.LevelUpTable = &data.Table("LevelUpTable");
  model.LevelUpXpReq = &data.Field<DataFieldInt>("LevelUpXpReq");
  model.LevelUpLv = &data.Field<DataFieldInt>("LevelUpLv");
  model.LevelUpRewardGroupId = &data.Field<DataFieldInt>("LevelUpRewardGroupId");
  model.RewardGroupTable = &data.Table("RewardGroupTable");
  model.RewardItemTable = &data.Table("RewardItemTable");
  model.BuildingTypeUnlockTable = &data.Table("BuildingTypeUnlockTable");
  model.BlockUnlockTable = &data.Table("BlockUnlockByLvlTable");
  model.DailyLoginTable = &data.Table("DailyLoginTable");
  // Language data is optional, so it is asked for before it is fetched. Null is a valid result
  // here: the builder and ScreenLink then show bracketed keys.
  model.Language = data.HasLanguage("LanguageData") ? &data.Language("LanguageData") : nullptr;
  model.ErrorTracker = assets.ErrorTracker;
  // These three flags live in the shared assets; holding their addresses lets the model see a
  // change made elsewhere without being told.
  model.IsSlotMachineIdle = &assets.SlotMachineIdle;
  model.IsDraggingBuilding = &assets.ParkDraggingBuilding;
  model.IsShopOpened = &assets.ParkShopOpened;
  const auto& clips = root.scene().engine().assets().clips();
  model.CoinUIClip = clips.Find("coin_loop");
  model.TransitClip = clips.Find("transit_whoosh");
  model.ParkAmbienceClip = clips.Find("park_ambience");
  model.LevelUpClip = clips.Find("level_up");
  model.XPFlyClip = clips.Find("xp_fly");
  model.XPIncreaseClip = clips.Find("xp_increase");
  return model;
}

// Only x and y come from the layout. The fixed depth of -10 is shared by the three camera
// positions, so a move between them stays in one plane.
Vector3 CameraAt(const CommonLayoutBuilder& ui, const char* name) {
  const Vector2 at = ui.Element(name).position;
  return {at.x, at.y, -10.0f};
}

}  // namespace

GameObject& BuildCommonScreen(Scene& scene, SharedAssets& assets, const ScreenFrame& frame) {
  // The layout is held by shared ownership and is const, so holders of the pointer read the same
  // entries and none can change them.
  auto layout = std::make_shared<const ScreenLayout>(
      ScreenLayout::Load(assets.Content / "layout" / "common.json", scene.engine().assets().sprites()));
  GameObject& root = scene.CreateGameObject("Common");
  CommonM& model = BuildModel(root, assets);
  auto& controller = root.AddComponent<CommonC>();
  auto& view = root.AddComponent<CommonV>();
  CommonLayoutBuilder ui(scene, layout, model.Language);

  view._slotCameraPosition = CameraAt(ui, "SlotCamera");
  view._parkCameraPosition = CameraAt(ui, "ParkCamera");
  view._miniGameCameraPosition = CameraAt(ui, "MiniGameCamera");
  const auto& art = scene.engine().assets();
  view._transitionCloud = art.skeletons().Find("cloud_transition");
  view._spinPicture = &art.sprites().Get("icon_ticket");
  view._coinPicture = &art.sprites().Get("icon_coin");
  view._landPicture = &art.sprites().Get("icon_land");
  // The sprite library is captured by reference and searched on each call, so it must outlive the
  // view. An item id of "7" looks up "building_7".
  view._buildingPicture = [&sprites = art.sprites()](const std::string& itemId) -> const Sprite* {
    return sprites.Find("building_" + itemId);
  };

  // ScreenLink finds this object by the path Canvas/Screen/CommonUI, so renaming it or moving it
  // to another parent would leave the top bar unraised.
  GameObject& screen = UiFactory::MakeStretched(scene, *frame.Frame, "CommonUI").gameObject();
  BuildTopBar(ui, screen, view, model);
  BuildButtons(ui, screen, view, controller, model);
  // These panels are given the canvas instead of CommonUI as their parent, so the reordering in
  // ScreenLink does not move them with the top bar.
  BuildAdsMessage(ui, *frame.Canvas, controller);
  BuildLevelUpPanel(ui, *frame.Canvas, view, model);
  BuildDailyLoginPopup(ui, *frame.Canvas, view);
  BuildSettingsPanel(ui, *frame.Canvas, view, controller, model.PlayerId);
  BuildRatingPanels(ui, *frame.Canvas, controller);
  BuildTransitionCloud(ui, *frame.Canvas, view);
  BuildCommonErrorPanel(ui, *frame.Canvas, view, model);

  // What the content binds: swipes switch the screen, the bar's level-up step raises the level,
  // and restarting ends the run.
  view._hookSwipeUp.AddListener([&controller] { controller.UISwitchToPark(); });
  // Capturing the controller by reference works because it sits on the same root object as the
  // view that raises these hooks.
  view._hookSwipeDown.AddListener([&controller] { controller.UISwitchToGate(); });
  view._hookLevelUp.AddListener([&controller] { controller.UIXpSliderDone(); });
  view._hookRestartButtonPressed.AddListener([&controller] { controller.UIRestartPress(); });
  root.AddComponent<DailyRewardCredit>(controller);
  // Comes last because it hands over the three parts, which by now have been created and wired.
  root.AddComponent<Common>().SetParts(&model, &controller, &view);
  return root;
}

}  // namespace GameScenes
