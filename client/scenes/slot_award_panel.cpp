/*
 * Builds the award panel once and then replays it for one award at a time. Show sets the texts and
 * markers, activates the object, and starts the pop, the fade and the Play routine. The end of the
 * fade tells the UIAwardPanel that it is visible, and Play waits on that panel's ShowPanel before
 * it resets the view and calls the caller's callback. The helpers above the view make the icons,
 * markers and particle templates whose pointers the UIAwardPanel works with.
 */
#include "scenes/slot_award_panel.h"

#include <memory>
#include <utility>

#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/templates.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/ui/skeleton_graphic.h"
#include "platform/world/skeleton_animation.h"
#include "presentation/anim_fly.h"
#include "presentation/anim_transform.h"
#include "presentation/ui_big_int_tween.h"
#include "presentation/ui_fades.h"
#include "presentation/ui_number_shortener.h"
#include "slot/slot_machine_m.h"
#include "slot/ui_award_panel.h"

namespace GameScenes {
namespace {

using namespace Zorbel::Platform;

constexpr float FADE_IN_TIME = 0.2f;
constexpr float ICON_FLIGHT_TIME = 0.45f;
constexpr float PARTICLE_FLIGHT_TIME = 0.5f;
constexpr float PARTICLE_INTERVAL = 0.04f;
constexpr float AMOUNT_COUNT_TIME = 0.6f;
constexpr const char* TAP_PROMPT = "TAP TO COLLECT";

// A part that is not above zero is left out: 5 spins and 500 coins give "+5 SPINS   +500 COINS", 0
// spins and 500 coins give "+500 COINS", and neither gives an empty text.
std::string Summary(int spins, const Zorbel::Base::BigInteger& coins) {
  std::string text;
  if (spins > 0) text = "+" + std::to_string(spins) + " SPINS";
  if (coins > 0) text += (text.empty() ? "+" : "   +") + coins.ToGroupedString() + " COINS";
  return text;
}

// An empty path addresses the object that carries the animation; any other path names a child,
// such as "Face" below the coin icon.
AnimationBinding Curve(std::string path, AnimatedProperty property, std::vector<Keyframe> keys) {
  return {std::move(path), property, AnimationCurve(std::move(keys))};
}

std::shared_ptr<AnimationClip> MakeClip(std::string name, WrapMode wrap, std::vector<AnimationBinding> bindings) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->wrapMode = wrap;
  clip->bindings = std::move(bindings);
  return clip;
}

// Both scale axes of `path` through the same keys.
std::vector<AnimationBinding> Scaled(const std::string& path, const std::vector<Keyframe>& keys) {
  return {Curve(path, AnimatedProperty::LocalScaleX, keys), Curve(path, AnimatedProperty::LocalScaleY, keys)};
}

// A glow that turns for ever behind an icon.
void TurnForEver(GameObject& glow, float secondsPerTurn) {
  // Both keys carry the slope of the straight line between them as tangents, so the speed stays
  // even: at 7 seconds a turn that is about -51.4 degrees a second. The last key, -360, is the
  // same pose as 0, so the loop restarts without a jump.
  auto& animation = glow.AddComponent<Animation>();
  animation.AddClip(MakeClip("turn", WrapMode::Loop,
                             {Curve("", AnimatedProperty::LocalRotationZ,
                                    {{0.0f, 0.0f, -360.0f / secondsPerTurn, -360.0f / secondsPerTurn},
                                     {secondsPerTurn, -360.0f, -360.0f / secondsPerTurn, -360.0f / secondsPerTurn}})}));
  animation.playAutomatically = true;
}

// The amount under an icon, counted up from zero.
UINumberShortener& MakeAmount(Text& text) {
  // The shortener needs both its text and its tweener linked before it is used; the tween time set
  // here is how long the amount takes to count up.
  auto& shortener = text.gameObject().AddComponent<UINumberShortener>();
  shortener._uiText = &text;
  shortener._maxLength = 7;
  shortener._abbreviations = {'K', 'M', 'B', 'T'};
  shortener._isTweenNumber = true;
  shortener._uiTweener = &text.gameObject().AddComponent<UIBigIntTween>();
  shortener._uiTweener->SetTweenTime(AMOUNT_COUNT_TIME);
  return shortener;
}

// An icon that pops up from half its size and shrinks again on its way to the meter.
void MakeFlying(GameObject& icon) {
  auto& fly = icon.AddComponent<AnimFly>();
  fly._time = ICON_FLIGHT_TIME;
  fly._animOffset = AnimationCurve::EaseInOut(0, 0, 1, 1);
  icon.transform().SetLocalScale({0.5f, 0.5f, 1.0f});
  auto& scale = icon.AddComponent<AnimScale>();
  scale._time = ICON_FLIGHT_TIME;
  scale._scaleTo = Vector3::one();
  scale._isPingPong = true;
  // The curve passes its end value: it reaches 1.12 at 70% of the time, 0.315 s into the 0.45 s,
  // and settles at 1. That overshoot is what makes the icon pop.
  scale._animCurve = AnimationCurve({{0.0f, 0.0f, 0.0f, 3.0f}, {0.7f, 1.12f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
}

// One pooled particle: a small copy of the icon that flies to the meter and goes back to its pool. The
// pool copies it from its content template, registered here under the element's name.
AnimFly& MakeParticle(SlotLayoutBuilder& ui, GameObject& parent, const std::string& element) {
  const LayoutElement& e = ui.Element(element);
  Engine& engine = parent.scene().engine();
  // The size and the sprite name are captured as copies, because the engine keeps this function
  // for later instances and must not depend on a reference into the layout.
  engine.templates().Register(element, [size = e.size, sprite = e.sprite](GameObject& root) {
    root.AddComponent<RectTransform>().SetSizeDelta(size);
    auto& image = root.AddComponent<Image>();
    image.sprite = root.scene().engine().assets().sprites().Find(sprite);
    image.preserveAspect = true;
    image.raycastTarget = false;
    auto& fly = root.AddComponent<AnimFly>();
    fly._time = PARTICLE_FLIGHT_TIME;
    fly._destroyOnEnd = true;
    // The curve leaves 0 with a flat tangent and reaches 1 with a slope of 2.2, so a particle
    // starts slowly and is fastest as it lands.
    fly._animOffset = AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.2f, 2.2f}});
  });
  GameObject& prefab = parent.scene().Instantiate(element);
  prefab.transform().SetParent(&parent.transform(), false);
  // This instance only serves as the source for copies, so it is kept inactive and does not show
  // or fly itself.
  prefab.SetActive(false);
  return *prefab.GetComponent<AnimFly>();
}

// The coin icon: its face flips while it flies.
Animator& MakeCoinIcon(SlotLayoutBuilder& ui, GameObject& plate) {
  // The icon is split in two because two things scale it: MakeFlying animates the holder, while
  // the animator's clips address the child "Face". On a single object they would overwrite each
  // other's scale. The child must keep the name "Face", since the clips find it by that path.
  RectTransform& holder = UiFactory::MakeRect(plate.scene(), plate, "AwardCoinIcon", ui.Element("AwardCoinIcon").size);
  ui.MakeImage(holder.gameObject(), "AwardCoinIconFace").gameObject().SetName("Face");
  auto& animator = holder.gameObject().AddComponent<Animator>();
  // Idle holds both axes at 1, which brings the face back to full width if the spin was left
  // halfway through a flip.
  animator.AddState(UIAwardPanel::COIN_IDLE_STATE,
                    MakeClip("idle", WrapMode::Loop, Scaled("Face", {{0.0f, 1.0f}, {1.0f, 1.0f}})), true);
  animator.AddState(
      UIAwardPanel::COIN_SPIN_STATE,
      MakeClip("spin", WrapMode::Loop,
               {Curve("Face", AnimatedProperty::LocalScaleX, {{0.0f, 1.0f}, {0.18f, 0.12f}, {0.36f, 1.0f}})}),
      true);
  animator.defaultState = UIAwardPanel::COIN_IDLE_STATE;
  MakeFlying(holder.gameObject());
  holder.gameObject().SetActive(false);
  return animator;
}

// Unlike the coin icon, this one has no separate face: the skeleton plays its own animation and
// leaves the object's scale to MakeFlying.
SkeletonGraphic& MakeSpinIcon(SlotLayoutBuilder& ui, GameObject& plate) {
  const LayoutElement& e = ui.Element("AwardSpinIcon");
  RectTransform& rect = UiFactory::MakeRect(plate.scene(), plate, "AwardSpinIcon", e.size, e.position);
  auto& skeleton = rect.gameObject().AddComponent<SkeletonGraphic>();
  skeleton.skeletonDataAsset = plate.scene().engine().assets().skeletons().Find("award_ticket");
  skeleton.startingAnimation = "idle_02";
  MakeFlying(rect.gameObject());
  rect.gameObject().SetActive(false);
  return skeleton;
}

// A marker with its turning glow and its amount below.
GameObject& MakeMarker(SlotLayoutBuilder& ui, GameObject& plate, const std::string& name, const std::string& amount,
                       UINumberShortener*& amountText) {
  const LayoutElement& e = ui.Element(name);
  GameObject& marker = UiFactory::MakeRect(plate.scene(), plate, name, e.size, e.position).gameObject();
  TurnForEver(ui.MakeImage(marker, "AwardGlow").gameObject(), 7.0f);
  // amountText is a reference to the caller's pointer, so this line fills the panel's own field,
  // _coinAmtText or _spinAmtText.
  amountText = &MakeAmount(ui.MakeText(marker, amount));
  return marker;
}

// The group starts fully transparent, so nothing shows before the fade is started.
UICanvasFade& MakeFade(GameObject& object, float seconds, float to, bool pingPong) {
  object.AddComponent<CanvasGroup>().alpha = 0.0f;
  auto& fade = object.AddComponent<UICanvasFade>();
  fade._time = seconds;
  fade._fadeTo = to;
  fade._isPingPong = pingPong;
  return fade;
}

}  // namespace

// Check Showing() before calling, as _closed and _showing hold a single award. The texts, the
// markers and the tap mode are set while the object is still inactive, so the first visible frame
// is already right; the animation and the routine start after it is active.
void SlotAwardPanelView::Show(int spins, const Zorbel::Base::BigInteger& coins, bool tapToCollect,
                              const std::string& title, std::function<void()> closed) {
  _closed = std::move(closed);
  _showing = true;
  Title->SetText(title);
  // Waiting for a tap, the line under the amounts asks for it; otherwise the amounts stay empty and the
  // line names what is on its way.
  Hint->GetComponent<Text>()->SetText(tapToCollect ? TAP_PROMPT : Summary(spins, coins));
  PlaceMarkers(coins > 0, spins > 0);
  if (tapToCollect) Panel->EnableTapToCollect();
  gameObject().SetActive(true);
  // Placed anew for every award, because the spin target set at build time may since have been
  // replaced by the real meter.
  SpinHighlight->transform().SetPosition(Panel->_spinTarget->position());
  Pop->Play();
  Fade->StartFade();
  StartCoroutine(Play(spins, coins));
}

// A tap counts only while an award is showing and the panel is waiting for one; the backdrop's
// other clicks do nothing.
void SlotAwardPanelView::Tapped() {
  if (_showing && Panel->IsTapToCollect()) Panel->TapToCollect(true);
}

// The amount is taken by value because the routine is suspended across frames, long after the
// reference given to Show may have ended.
FrameRoutine SlotAwardPanelView::Play(int spins, Zorbel::Base::BigInteger coins) {
  co_await Panel->ShowPanel(spins, coins, {}, {});
  _showing = false;
  Panel->PanelVisible(false);
  Panel->TapToCollect(true);
  // Back to transparent, so that the next Show fades in from nothing.
  GetComponent<CanvasGroup>()->alpha = 0.0f;
  // The callback is moved out and run last, once the panel is hidden and _showing is false. It may
  // then call Show for a further award; run any earlier, that award would be hidden again by the
  // SetActive(false) here.
  std::function<void()> closed = std::move(_closed);
  gameObject().SetActive(false);
  if (closed) closed();
}

// Only x changes; the height from the layout stays. With both parts each marker takes its layout
// x, and with coins alone the coin marker goes to 0, the middle.
void SlotAwardPanelView::PlaceMarkers(bool hasCoin, bool hasSpin) {
  auto place = [](GameObject* marker, float x) {
    auto* rect = marker->GetComponent<RectTransform>();
    rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
  };
  place(Panel->_coinMarker, hasSpin ? CoinMarkerX : 0.0f);
  place(Panel->_spinMarker, hasCoin ? SpinMarkerX : 0.0f);
}

// The button is the root, so a tap anywhere on the backdrop reaches Tapped; the images placed on
// it take no raycasts and let taps through. InitView is called after all the panel's pointers are
// set, and the object is switched off last, to wait for Show.
SlotAwardPanelView& BuildAwardPanel(SlotLayoutBuilder& ui, GameObject& screen, SlotMachineM& model) {
  Button& backdrop = ui.MakeButton(screen, "AwardPanel", "");
  GameObject& panelObject = backdrop.gameObject();
  auto& view = panelObject.AddComponent<SlotAwardPanelView>();
  auto& panel = panelObject.AddComponent<UIAwardPanel>();
  view.Panel = &panel;
  view.Fade = &MakeFade(panelObject, FADE_IN_TIME, 1.0f, false);
  view.Fade->_hookUIVisible.AddListener([&panel] { panel.PanelVisible(true); });

  Image& plate = ui.MakeImage(panelObject, "AwardPlate");
  auto& pop = plate.gameObject().AddComponent<Animation>();
  // The plate grows from 0.7 to 1.06 at 0.16 s and settles at 1 by 0.26 s, slightly after the 0.2
  // s fade.
  pop.AddClip(MakeClip("pop", WrapMode::Once, Scaled("", {{0.0f, 0.7f}, {0.16f, 1.06f}, {0.26f, 1.0f}})));
  view.Pop = &pop;
  Image& ribbon = ui.MakeImage(plate.gameObject(), "AwardRibbon");
  view.Title = &ui.MakeText(ribbon.gameObject(), "AwardTitle");
  panel._coinMarker = &MakeMarker(ui, plate.gameObject(), "AwardCoinMarker", "AwardCoinAmount", panel._coinAmtText);
  panel._spinMarker = &MakeMarker(ui, plate.gameObject(), "AwardSpinMarker", "AwardSpinAmount", panel._spinAmtText);
  // Kept apart from the markers because PlaceMarkers overwrites their x; without these copies, an
  // award with one part would lose the layout position for the next one.
  view.CoinMarkerX = ui.Element("AwardCoinMarker").position.x;
  view.SpinMarkerX = ui.Element("AwardSpinMarker").position.x;
  Text& hint = ui.MakeText(plate.gameObject(), "AwardHint");
  view.Hint = &hint.gameObject();
  auto& prompt = hint.gameObject().AddComponent<Animation>();
  prompt.AddClip(MakeClip("pulse", WrapMode::Loop, Scaled("", {{0.0f, 1.0f}, {0.45f, 1.1f}, {0.9f, 1.0f}})));
  panel._tapToCollectAnim = &prompt;

  panel._coinIcon = &MakeCoinIcon(ui, plate.gameObject());
  panel._spinIcon = &MakeSpinIcon(ui, plate.gameObject());
  GameObject& particles = UiFactory::MakeStretched(screen.scene(), panelObject, "AwardParticles").gameObject();
  panel._particleParent = &particles.transform();
  panel._coinParticlePrefab = &MakeParticle(ui, panelObject, "AwardCoinParticle");
  panel._spinParticlePrefab = &MakeParticle(ui, panelObject, "AwardSpinParticle");
  panel._particleSpawnInterval = PARTICLE_INTERVAL;
  // Where the particles land until the common layer's meters are linked.
  panel._coinTarget = &UiFactory::MakeRect(screen.scene(), panelObject, "AwardCoinTarget", {84, 84},
                                           ui.Element("AwardCoinTarget").position, ui.Element("AwardCoinTarget").anchor)
                           .transform();
  panel._spinTarget = &UiFactory::MakeRect(screen.scene(), panelObject, "AwardSpinTarget", {84, 84},
                                           ui.Element("AwardSpinTarget").position, ui.Element("AwardSpinTarget").anchor)
                           .transform();
  Image& flash = ui.MakeImage(particles, "AwardSpinHighlight");
  view.SpinHighlight = &flash.gameObject();
  // A ping-pong fade: the flash rises to an alpha of 0.55 and returns, so it rests invisible over
  // the meter between uses.
  panel._spinHighlight = &MakeFade(flash.gameObject(), 0.25f, 0.55f, true);

  backdrop.onClick.AddListener([&view] { view.Tapped(); });
  panel.InitView(&model);
  panelObject.SetActive(false);
  return view;
}

}  // namespace GameScenes
