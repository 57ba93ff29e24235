/*
 * Builds the panels that lie over the main scene's canvas and joins them to the view, the model
 * and the controller. The panel builders create objects from layout elements, hand pointers to the
 * panel's component, then add listeners that run long after the builder has returned. Those
 * listeners keep references to the view, model, controller or panel parts, so these must outlive
 * the listeners. Level-up, settings, daily and rating panels share BuildOverlay and open or close
 * through its fade; the cloud, error panel and advert message have their own roots. The panels
 * start out of sight, and the view or the controller's events bring them up later.
 */
#include <fmt/format.h>

#include "common/common.h"
#include "data/language_data.h"
#include "foundation/text_format.h"
#include "online/ui_error_panel.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/graphics/sprite.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "presentation/ui_toggle.h"
#include "scenes/common_screen_builder.h"
#include "scenes/login_screen.h"

namespace GameScenes {

using namespace Zorbel::Platform;

namespace {

// Shows a short message for a few seconds (the advert messages).
class MessageToast : public Component {
 public:
  PanelFade* fade = nullptr;
  Text* text = nullptr;
  // Counted from the call to Show, so the fade-in takes part of this time and the fade-out comes
  // after it.
  float showTime = 2.5f;

  // A message that arrives while another is showing replaces its text and starts the full time
  // again; messages are not queued.
  void Show(const std::string& message) {
    if (text) text->SetText(message);
    _left = showTime;
    if (fade) fade->FadeIn();
  }

 protected:
  // Counts down only while time is left, so the fade-out is asked for once per message. With 0.5
  // left and a frame of 0.6, the rest becomes -0.1, FadeOut runs, and the next frame returns at
  // the first check.
  void Update() override {
    if (_left <= 0.0f) return;
    _left -= engine().clock().deltaTime();
    if (_left <= 0.0f && fade) fade->FadeOut();
  }

 private:
  // Time left for the current message; zero or less means that none is being timed.
  float _left = 0.0f;
};

// A switch: a track that turns green when on, with a knob that moves to the on or off end.
UIToggle& MakeToggle(CommonLayoutBuilder& ui, GameObject& parent, const std::string& name) {
  Button& track = ui.MakeButton(parent, name);
  Image& knob = ui.MakeImage(track.gameObject(), "ToggleKnob");
  auto& toggle = track.gameObject().AddComponent<UIToggle>();
  toggle._indicatorImage = track.GetComponent<Image>();
  // Only the picture of "ToggleTrackOn" is used, no object is made from it. The off picture is the
  // toggle's own element, the same one the button was built with.
  toggle._onIndicatorSprite = &ui.Sprites().Get(ui.Element("ToggleTrackOn").sprite);
  toggle._offIndicatorSprite = &ui.Sprites().Get(ui.Element(name).sprite);
  toggle._toggleHandler = knob.GetComponent<RectTransform>();
  // These two elements serve only as positions for the knob's ends.
  toggle._onPos = ui.Element("ToggleKnobOn").position;
  toggle._offPos = ui.Element("ToggleKnobOff").position;
  track.onClick.AddListener([&toggle] { toggle.OnButtonClicked(); });
  // Comes after the pictures, knob and end positions are set, so the toggle starts in the on state
  // with its parts in place.
  toggle.Init(true);
  return toggle;
}

// Makes one reward entry, with size and position from "RewardEntryStart". BuildLevelUpPanel gives
// the panel the same position as its start position, so a new entry already sits there.
UIReward& MakeRewardEntry(CommonLayoutBuilder& ui, GameObject& parent) {
  const LayoutElement& e = ui.Element("RewardEntryStart");
  GameObject& entry = UiFactory::MakeRect(ui.Scene(), parent, "RewardEntry", e.size, e.position).gameObject();
  auto& reward = entry.AddComponent<UIReward>();
  reward._glow = &ui.MakeImage(entry, "RewardGlow").gameObject();
  reward._icon = &ui.MakeImage(entry, "RewardIcon");
  reward._icon->preserveAspect = true;
  reward._amountText = &ui.MakeText(entry, "RewardAmount");
  // Not counted: the shortened amount appears at once instead of running up to its value.
  reward._shortenedAmount = &MakeCoinAmount(*reward._amountText, false);
  return reward;
}

// One day's tile of the daily popup.
DailyRewardItemHandler& MakeDayTile(CommonLayoutBuilder& ui, GameObject& parent, const std::string& name) {
  GameObject& tileObject = ui.MakeRect(parent, name).gameObject();
  auto& tile = tileObject.AddComponent<DailyRewardItemHandler>();
  tile._starBurst = &ui.MakeImage(tileObject, "DayStarBurst");
  tile._claimedImage = &ui.MakeFill(tileObject, "DayFrame").gameObject();
  tile._aboutToClaimImage = &ui.MakeFill(tileObject, "DayNext").gameObject();
  tile._dayText = &ui.MakeText(tileObject, "DayText");
  // Picture and amount are added in the same pass, so equal indexes belong to the same reward:
  // "DayReward1" and "DayAmount1" are both at index 0. Keep the two lists in step.
  for (const char* slot : {"1", "2"}) {
    Image& picture = ui.MakeImage(tileObject, std::string("DayReward") + slot);
    picture.preserveAspect = true;
    tile._rewardImages.push_back(&picture);
    tile._rewardAmountTexts.push_back(&ui.MakeText(tileObject, std::string("DayAmount") + slot));
  }
  tile._tickImage = &ui.MakeImage(tileObject, "DayTick");
  tile._coinSprite = &ui.Sprites().Get("icon_coin");
  tile._spinSprite = &ui.Sprites().Get("icon_ticket");
  return tile;
}

}  // namespace

// Callers add their window to the returned panel, which is already inactive, and open it through
// the returned fade. The struct is only a pair of pointers, so listeners copy the fade pointer and
// not a reference to the caller's local struct.
OverlayPanel BuildOverlay(CommonLayoutBuilder& ui, GameObject& canvas, const std::string& name,
                          const std::string& shade) {
  GameObject& panel = UiFactory::MakeStretched(ui.Scene(), canvas, name).gameObject();
  ui.MakeFill(panel, shade).raycastTarget = true;
  panel.AddComponent<CanvasGroup>();
  auto& fade = panel.AddComponent<PanelFade>();
  panel.SetActive(false);
  return {&panel, &fade};
}

void BuildTransitionCloud(CommonLayoutBuilder& ui, GameObject& canvas, CommonV& view) {
  GameObject& cloud = UiFactory::MakeStretched(ui.Scene(), canvas, "TransitionCloud").gameObject();
  auto& cover = cloud.AddComponent<CloudCover>();
  Image& sky = ui.MakeFill(cloud, "Cloud");
  sky.raycastTarget = true;
  cover._fading.push_back(&sky);
  // The six pieces go to AddPiece, while the sky, logo and title go into the fading list.
  for (int i = 1; i <= 6; ++i)
    cover.AddPiece(*ui.MakeImage(cloud, "Cloud" + std::to_string(i)).GetComponent<RectTransform>());
  cover._fading.push_back(&ui.MakeImage(cloud, "CloudLogo"));
  cover._fading.push_back(&ui.MakeText(cloud, "CloudTitle"));
  // Must follow the pieces and the fading list, so that the uncovered start state reaches all of
  // them.
  cover.SetCover(0.0f);
  view._cloudCover = &cover;
}

void BuildLevelUpPanel(CommonLayoutBuilder& ui, GameObject& canvas, CommonV& view, CommonM& model) {
  const OverlayPanel overlay = BuildOverlay(ui, canvas, "LevelUpPanel", "LevelUpShade");
  GameObject& window = ui.MakeImage(*overlay.Panel, "LevelUpWindow").gameObject();
  ui.MakeText(ui.MakeImage(window, "LevelUpRibbon").gameObject(), "LevelUpTitle");
  GameObject& star = ui.MakeImage(window, "LevelUpStar").gameObject();
  view._levelPanelText = &ui.MakeText(star, "LevelUpLevelText");
  Text& reached = ui.MakeText(window, "LevelUpReached");
  ui.MakeText(window, "LevelUpRewardsTitle");
  GameObject& slots = ui.MakeRect(window, "RewardSlots").gameObject();
  auto& panel = window.AddComponent<UILevelUpPanel>();
  // Slot order follows the element names: "RewardSlot1" is index 0 and "RewardSlot4" is index 3.
  for (int i = 1; i <= 4; ++i)
    panel._rewardSlots.push_back(&ui.MakeImage(slots, "RewardSlot" + std::to_string(i)).gameObject());
  panel._entryParent = &slots;
  panel._entryStartPosition = ui.Element("RewardEntryStart").position;
  // The template holds its own copy of the builder, because it is called after this function has
  // ended and the caller's builder may be gone. The copy shares the layout and so keeps it alive.
  // The lambda is mutable because MakeRewardEntry takes a non-const builder.
  panel._rewardTemplate = [entries = ui](GameObject& parent) mutable -> UIReward& {
    return MakeRewardEntry(entries, parent);
  };
  view._levelUpPanel = &panel;
  // Translated once, while building; a later change of language does not reach this pattern.
  const std::string pattern = ui.Translated(ui.Element("LevelUpReached").key);
  // The level is read when the hook fires, not when the panel is built, and the text is set before
  // the fade starts. The level is the second format argument; the first is an empty string.
  view._hookPlayerLevelUp.AddListener([fade = overlay.Fade, &reached, &model, pattern] {
    reached.SetText(Zorbel::Base::Format(pattern, "", model.PlayerLevel->Value()));
    fade->FadeIn();
  });
  ui.MakeButton(window, "LevelUpContinue").onClick.AddListener([fade = overlay.Fade] { fade->FadeOut(); });
}

void BuildSettingsPanel(CommonLayoutBuilder& ui, GameObject& canvas, CommonV& view, CommonC& controller,
                        Zorbel::Data::DataFieldString* playerId) {
  const OverlayPanel overlay = BuildOverlay(ui, canvas, "SettingsPanel", "SettingsShade");
  GameObject& window = ui.MakeImage(*overlay.Panel, "SettingsWindow").gameObject();
  ui.MakeText(window, "SettingsTitle");
  // Sits on the overlay's root, beside the fade it is given below, and not on the window.
  auto& panel = overlay.Panel->AddComponent<UISettingPanel>();
  for (const char* label : {"SoundLabel", "MusicLabel", "NotificationLabel"}) ui.MakeText(window, label);
  panel._soundToggle = &MakeToggle(ui, window, "SoundToggle");
  panel._musicToggle = &MakeToggle(ui, window, "MusicToggle");
  panel._notificationToggle = &MakeToggle(ui, window, "NotificationToggle");
  panel._playerIdText = &ui.MakeText(window, "SettingsPlayerId");
  // Only the field's pointer is stored; the id is not read here.
  panel._playerId = playerId;
  panel._localisation = ui.Language();
  panel._fade = overlay.Fade;
  ui.MakeButton(window, "SettingsSupport").onClick.AddListener([&panel] { panel.OnSupportButtonClicked(); });
  ui.MakeButton(window, "SettingsClose").onClick.AddListener([&panel] { panel.OnCloseButtonClicked(); });
  // The controller's settings flag follows the panel, so a switch asked for meanwhile happens now.
  panel._hookClosed.AddListener([&controller] { controller.UISettingsToggle(); });
  view._settingPanel = &panel;
}

void BuildDailyLoginPopup(CommonLayoutBuilder& ui, GameObject& canvas, CommonV& view) {
  const OverlayPanel overlay = BuildOverlay(ui, canvas, "DailyLoginPopup", "DailyShade");
  auto& popup = overlay.Panel->AddComponent<DailyLoginPopup>();
  popup._fade = overlay.Fade;
  GameObject& window = ui.MakeImage(*overlay.Panel, "DailyWindow").gameObject();
  ui.MakeText(ui.MakeImage(window, "DailyRibbon").gameObject(), "DailyTitle");
  GameObject& bar = ui.MakeImage(window, "DailyProgressBack").gameObject();
  Image& fill = ui.MakeFill(bar, "DailyProgressFill");
  // A horizontally filled image lets the popup show progress through the fill amount without
  // resizing the bar.
  fill.type = Image::Type::Filled;
  fill.fillMethod = Image::FillMethod::Horizontal;
  popup._progressBar = &fill;
  // Entry i belongs to "DailyMilestone" i, so the list has four entries. Leaving out entry 0 would
  // shift the others by one.
  for (int i = 0; i <= 3; ++i) {
    Image& milestone = ui.MakeImage(bar, "DailyMilestone" + std::to_string(i));
    // The bar's start marker has no picture and is never pending.
    popup._pendingImages.push_back(i == 0 ? &milestone.gameObject()
                                          : &ui.MakeFill(milestone.gameObject(), "DailyPending").gameObject());
  }
  GameObject& tiles = ui.MakeRect(window, "DailyTiles").gameObject();
  // Two layers of the same size over the tile area. The tiles start under "Front", and the popup
  // gets both transforms.
  GameObject& back = UiFactory::MakeStretched(ui.Scene(), tiles, "Back").gameObject();
  GameObject& front = UiFactory::MakeStretched(ui.Scene(), tiles, "Front").gameObject();
  popup._backTransform = &back.transform();
  popup._frontTransform = &front.transform();
  // Days count from 0 but element names from 1: day 0 uses "DailyTile1".
  for (int day = 0; day < DailyLoginPopupData::DAYS_PER_WEEK; ++day) {
    popup.ItemHandlers[static_cast<std::size_t>(day)] = &MakeDayTile(ui, front, "DailyTile" + std::to_string(day + 1));
  }
  ui.MakeText(window, "DailyTapText");
  view._dailyLoginPopup = &popup;
}

// Does not use BuildOverlay: the root gets no CanvasGroup or PanelFade here, and its UIErrorPanel
// is handed to the view.
void BuildCommonErrorPanel(CommonLayoutBuilder& ui, GameObject& canvas, CommonV& view, CommonM& model) {
  GameObject& panelObject = UiFactory::MakeStretched(ui.Scene(), canvas, "ErrorPanel").gameObject();
  ui.MakeFill(panelObject, "ErrorShade").raycastTarget = true;
  GameObject& window = ui.MakeImage(panelObject, "ErrorWindow").gameObject();
  ui.MakeText(window, "ErrorTitle");
  Text& message = ui.MakeText(window, "ErrorMessage");
  Button& reload = ui.MakeButton(window, "ReloadButton");
  Button& support = ui.MakeButton(window, "SupportButton");
  Text& playerIdText = ui.MakeText(window, "PlayerIdText");
  auto& panel = panelObject.AddComponent<Zorbel::Online::UIErrorPanel>();
  panel._errorTracker = model.ErrorTracker;
  panel._supportButton = &support.gameObject();
  panel._playerIdText = &playerIdText.gameObject();
  panel._localisation = ui.Language();
  const std::string idPattern = ui.Translated(ui.Element("PlayerIdText").key);
  // Fills in both texts each time the hook fires, so they match the error and player id of that
  // moment. Without a tracker the type is NONE, without a language table the key is shown in
  // brackets, and without a player id field the id is empty.
  panel._hookFadeIn.AddListener([&message, &playerIdText, &model, idPattern, language = ui.Language()] {
    const auto type = model.ErrorTracker ? model.ErrorTracker->Type.Value() : Zorbel::Online::ErrorType::NONE;
    const std::string key = ErrorMessageKey(type);
    message.SetText(language ? language->StringValue(key) : "[" + key + "]");
    playerIdText.SetText(Zorbel::Base::Format(idPattern, "", model.PlayerId ? model.PlayerId->Value() : std::string()));
  });
  // Restarting ends the run: the view lets go of the tracker and the controller quits.
  panel._hookReload.AddListener([&view] { view.RestartGamePressed(); });
  reload.onClick.AddListener([&panel] { panel.OnReloadPress(); });
  support.onClick.AddListener([&panel] { panel.OnSupportPress(); });
  // Comes after the support button and player id objects are assigned, so the panel has them when
  // it sets its first state.
  panel.ShowSupport(false);
  panelObject.SetActive(false);
  view._errorPanel = &panel;
}

// The buttons only report to the controller; they fade nothing themselves. Both prompts open and
// close solely on the controller's events, so the order of the prompts is decided there.
void BuildRatingPanels(CommonLayoutBuilder& ui, GameObject& canvas, CommonC& controller) {
  const OverlayPanel rate = BuildOverlay(ui, canvas, "RatePanel", "RateShade");
  GameObject& rateWindow = ui.MakeImageAs(*rate.Panel, "RateWindow", "RateWindow").gameObject();
  for (const char* text : {"RateTitle", "RateStars", "RateText"}) ui.MakeText(rateWindow, text);
  ui.MakeButton(rateWindow, "RateYes").onClick.AddListener([&controller] { controller.OnRateGameClicked(); });
  ui.MakeButton(rateWindow, "RateNo").onClick.AddListener([&controller] { controller.OnCancelRateGameClicked(); });
  controller._openRateGameEvent.AddListener([fade = rate.Fade] { fade->FadeIn(); });
  controller._closeRateGameEvent.AddListener([fade = rate.Fade] { fade->FadeOut(); });

  // Reuses the shade and window elements of the rating prompt, so a layout change to "RateShade"
  // or "RateWindow" alters both. The object names differ, which keeps the two apart in the scene.
  const OverlayPanel feedback = BuildOverlay(ui, canvas, "FeedbackPanel", "RateShade");
  GameObject& feedbackWindow = ui.MakeImageAs(*feedback.Panel, "RateWindow", "FeedbackWindow").gameObject();
  for (const char* text : {"FeedbackTitle", "FeedbackText"}) ui.MakeText(feedbackWindow, text);
  ui.MakeButton(feedbackWindow, "FeedbackYes").onClick.AddListener([&controller] {
    controller.OnFeedbackButtonClicked();
  });
  ui.MakeButton(feedbackWindow, "FeedbackNo").onClick.AddListener([&controller] {
    controller.OnCancelFeedbackClicked();
  });
  controller._openFeedbackEvent.AddListener([fade = feedback.Fade] { fade->FadeIn(); });
  controller._closeFeedbackEvent.AddListener([fade = feedback.Fade] { fade->FadeOut(); });
}

void BuildAdsMessage(CommonLayoutBuilder& ui, GameObject& canvas, CommonC& controller) {
  // An object named "Screen" must already be under the canvas when this runs, because the message
  // is placed inside it.
  GameObject& frameObject = *canvas.Find("Screen");
  Image& back = ui.MakeImage(frameObject, "AdsMessage");
  back.gameObject().AddComponent<CanvasGroup>();
  auto& toast = back.gameObject().AddComponent<MessageToast>();
  toast.fade = &back.gameObject().AddComponent<PanelFade>();
  const LayoutElement& e = ui.Element("AdsMessage");
  // The text takes its size, font size and colour from the same "AdsMessage" element as the
  // picture behind it, so one layout entry describes both. Without a colour in the layout, the
  // factory's colour stays.
  toast.text = &UiFactory::MakeText(ui.Scene(), back.gameObject(), "Message", "", e.size, {}, e.fontSize);
  if (e.colour) toast.text->color = *e.colour;
  toast.text->fontStyle = TextStyle::Bold;
  back.gameObject().SetActive(false);
  // The controller sends a key, not finished text. It is looked up at each showing, so the message
  // uses the table's language at that time; without a table, key "x" appears as "[x]".
  controller._hookAdsMessage.AddListener([&toast, language = ui.Language()](const std::string& key) {
    toast.Show(language ? language->StringValue(key) : "[" + key + "]");
  });
}

}  // namespace GameScenes
