/*
 * Builds a scene that shows the presentation components at work, with labels, on one 9:16 page.
 * BuildGallery makes the world objects before the canvas and its controls, because one label looks
 * up the flying coin by name. World and UI share one screen set-up with 160 design pixels to a
 * world unit, so labels can be placed under sprites by arithmetic. Some components loop by
 * themselves; others are gathered in GalleryUi and get new values from GalleryDirector.
 */
#include "scenes/presentation_gallery.h"

#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/graphics/sprite.h"
#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "platform/world/camera.h"
#include "platform/world/particle_system.h"
#include "platform/world/skeleton_animation.h"
#include "platform/world/sprite_renderer.h"
#include "presentation/presentation.h"

namespace GameScenes {
namespace {

using namespace Zorbel::Platform;
using Zorbel::Screen::CameraAlignment;
using Zorbel::Screen::ScreenSetUp;
using UI = UiFactory;

// The design of the gallery: 9:16, a camera half-height of 6 world units (160 design pixels a unit).
const ScreenSetUp& GallerySetUp() {
  // One static object, because the fitters of the camera and the canvas are given its address: it
  // has to outlive the scene, and sharing it keeps both on the same design.
  static const ScreenSetUp setUp;
  return setUp;
}

const Sprite* Art(Scene& scene, std::string_view name) { return &scene.engine().assets().sprites().Get(name); }

Color Colour(Scene& scene, std::string_view name) { return scene.engine().assets().sprites().Colors().Resolve(name); }

GameObject& Place(Scene& scene, const std::string& name, std::string_view sprite, Vector3 at, float scale = 1.0f) {
  GameObject& object = scene.CreateGameObject(name);
  object.transform().SetPosition(at);
  object.transform().SetLocalScale({scale, scale, 1});
  object.AddComponent<SpriteRenderer>().sprite = Art(scene, sprite);
  return object;
}

// Works for component types that have these four fields. The caller sets the end value on the
// returned component. The way-point walker sets its fields by hand instead, without ping-pong.
template <class Run>
Run& Looping(GameObject& object, float seconds) {
  auto& run = object.AddComponent<Run>();
  run._time = seconds;
  run._isPingPong = true;
  run._loop = true;
  run._startOnStart = true;
  return run;
}

Text& Label(Scene& scene, GameObject& parent, std::string_view text, Vector2 at, int size = 30) {
  Text& label = UI::MakeText(scene, parent, std::string(text), text, {520, 50}, at, size);
  label.color = Colour(scene, "paper");
  return label;
}

// What the gallery's UI needs to keep running.
struct GalleryUi {
  // Plain pointers to components of the scene. The director uses them without testing for null, so
  // they have to be set before it is created; only Bar is not fed by the director.
  UINumberShortener* ShortCoins = nullptr;
  UINumberShortener* FullCoins = nullptr;
  UITextTween* Spins = nullptr;
  UIText* Level = nullptr;
  UISlider* Bar = nullptr;
  UIToggle* Switch = nullptr;
  UIFrameAnimator* Frames = nullptr;
  UISwapImage* Swap = nullptr;
};

// Feeds the components new values on a beat, so each of them is seen working.
class GalleryDirector : public Component {
 public:
  explicit GalleryDirector(GalleryUi ui) : _ui(ui) {}

 protected:
  void Start() override { StartCoroutine(Beat()); }

 private:
  FrameRoutine Beat() {
    // The remainders give the values cycles of different length: five amounts, two spin counts
    // (50, 5) and three levels (19, 26, 33). Step 5 thus shows the first amount again, but with 5
    // spins and level 33. Amounts are text, so 1234567890123, too large for 32 bits, passes whole.
    // A longer list needs the 5 below changed too.
    const char* amounts[] = {"12345678", "987654321", "1234567890123", "4500", "0"};
    int step = 0;
    while (true) {
      const char* amount = amounts[step % 5];
      _ui.ShortCoins->UpdateText(amount);
      _ui.FullCoins->UpdateText(step % 2 == 0 ? "1234567" : "250");
      _ui.Spins->SetNumber(step % 2 == 0 ? 50 : 5);
      _ui.Level->TweenValue(0, 19 + 7 * (step % 3));
      // The names must match the sets given to _framesSets in BuildControls.
      _ui.Frames->PlaySet("spin");
      _ui.Frames->PlaySet("bombs", true);
      _ui.Switch->OnButtonClicked();
      _ui.Swap->SwitchImage();
      // Longer than the 1.4, 1.0 and 1.2 seconds set for the counters, the spins and the level, so
      // each tween has time to finish before its next value.
      co_await WaitForSeconds{2.5f};
      ++step;
    }
  }

  GalleryUi _ui;
};

void BuildWorld(Scene& scene) {
  GameObject& cameraObject = scene.CreateGameObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition({0, 0, -10});
  Camera& camera = cameraObject.AddComponent<Camera>();
  camera.backgroundColor = Colour(scene, "ink");
  auto& fitter = cameraObject.AddComponent<Zorbel::Screen::CamScreenFitter>();
  fitter._screenSetUp = &GallerySetUp();
  // Centred, as the UI's design frame is, so the labels stay under their world objects.
  fitter._cameraAlignment = CameraAlignment::NONE;

  // The 9:16 play area the fitters keep whole.
  GameObject& area = Place(scene, "Play area", "ui_white", {0, 0, 1});
  auto& areaRenderer = *area.GetComponent<SpriteRenderer>();
  // The design's 1080 by 1920 pixels at 160 to a unit: 6.75 by 12 units, the height being twice
  // the camera's half-height.
  areaRenderer.size = {6.75f, 12.0f};
  areaRenderer.color = Colour(scene, "panel");
  areaRenderer.sortingOrder = -10;

  // BuildWorldLabels repeats the x positions of this row in design pixels, so a sprite that moves
  // needs its label moved as well.
  GameObject& scaled = Place(scene, "Scale", "symbol_7", {-2.45f, 4.3f, 0}, 0.9f);
  Looping<AnimScale>(scaled, 0.8f)._scaleTo = {1.3f, 1.3f, 1};
  GameObject& turned = Place(scene, "Rotate", "building_3_5", {-0.82f, 4.3f, 0}, 0.8f);
  Looping<AnimRotate>(turned, 1.2f)._angle = 120.0f;
  GameObject& tinted = Place(scene, "Colour", "symbol_A", {0.82f, 4.3f, 0}, 0.9f);
  auto& colour = Looping<AnimColour>(tinted, 1.0f);
  colour._startColour = Color::White();
  colour._endColour = Colour(scene, "ruby");
  // Starts 0.2 below the row's height of 4.3, so the rise of 0.45 swings it about evenly around
  // the row, from 4.1 to 4.55.
  GameObject& bobbing = Place(scene, "Offset", "symbol_B", {2.45f, 4.1f, 0}, 0.9f);
  Looping<VFXOffset>(bobbing, 0.7f)._offSet = {0, 0.45f, 0};

  // BuildWorldLabels finds the coin by this name. The offset takes it from x = -2 to x = 2, and
  // ping-pong brings it back.
  GameObject& coin = Place(scene, "Flight", "icon_coin", {-2.0f, 2.8f, 0}, 0.6f);
  auto& flight = Looping<AnimFly>(coin, 1.6f);
  flight._offset = {4.0f, 0, 0};
  flight._animOffset = AnimationCurve::EaseInOut(0, 0, 1, 1);

  GameObject& walker = Place(scene, "Walker", "building_1_3", {-2.6f, 0.8f, 0}, 0.5f);
  auto& route = walker.AddComponent<AnimFlyWayPoint>();
  route._time = 0.6f;
  route._loop = true;
  route._startOnStart = true;
  // The last corner is the walker's starting place, so the loop closes without a jump. The points
  // are objects of their own and not children of the walker, or they would move along with it.
  const Vector3 corners[] = {{-1.4f, 0.8f, 0}, {-1.4f, 1.8f, 0}, {-2.6f, 1.8f, 0}, {-2.6f, 0.8f, 0}};
  for (const Vector3& corner : corners) {
    GameObject& point = scene.CreateGameObject("Way point");
    point.transform().SetPosition(corner);
    route._wayPoints.emplace_back(&point);
  }

  GameObject& wheel = scene.CreateGameObject("Skeleton");
  wheel.transform().SetPosition({0.4f, 1.3f, 0});
  wheel.transform().SetLocalScale({0.55f, 0.55f, 1});
  auto& skeleton = wheel.AddComponent<SkeletonAnimation>();
  skeleton.skeletonDataAsset = scene.engine().assets().skeletons().Find("ferris_wheel");
  skeleton.initialAnimation = "spin";
  wheel.AddComponent<SkeletonController>()._skeleton = &skeleton;

  GameObject& sparks = scene.CreateGameObject("Particles");
  sparks.transform().SetPosition({2.3f, 0.9f, 0});
  auto& particles = sparks.AddComponent<ParticleSystem>();
  particles.startSpeed = 1.6f;
  particles.startLifetime = 0.8f;
  // At 30 a second and a life of 0.8 seconds, about 24 particles are alive at a time.
  particles.rateOverTime = 30;
  particles.startSizeMin = 0.15f;
  particles.startSizeMax = 0.3f;
  sparks.GetComponent<ParticleSystemRenderer>()->sprite = Art(scene, "particle_spark");
  sparks.AddComponent<ParticlesController>()._pSystem = &particles;
}

// The design frame (1080 x 1920, centred in the safe area) that the UI is placed in.
GameObject& BuildCanvas(Scene& scene) {
  Canvas& canvas = UI::MakeCanvas(scene, "Canvas");
  canvas.gameObject().AddComponent<Zorbel::Screen::UIScreenFitter>()._screenSetUp = &GallerySetUp();
  canvas.gameObject().AddComponent<Zorbel::Screen::CanvasSizeUpdate>();
  RectTransform& safe = UI::MakeStretched(scene, canvas.gameObject(), "Safe area");
  safe.gameObject().AddComponent<Zorbel::Screen::UISafeArea>();
  return UI::MakeRect(scene, safe.gameObject(), "Design", {1080, 1920}).gameObject();
}

// The shortener is given both the text and the tween, so the three are made and joined here. The
// coin spans -215 to -145 and the text -135 to 195, so they stay apart inside the bar of 440.
UINumberShortener& Counter(Scene& scene, GameObject& design, const std::string& name, Vector2 at, int maxLength) {
  Image& back = UI::MakeImage(scene, design, name, "ui_bar_back", {440, 90}, at);
  UI::MakeImage(scene, back.gameObject(), "Coin", "icon_coin", {70, 70}, {-180, 0});
  Text& text = UI::MakeText(scene, back.gameObject(), "Amount", "0", {330, 80}, {30, 0}, 44, TextAnchor::MiddleLeft);
  text.fontStyle = TextStyle::Bold;
  text.color = Colour(scene, "gold");
  auto& tween = back.gameObject().AddComponent<UIBigIntTween>();
  tween._duration = 1.4f;
  tween._animateEaseOut = true;
  tween._audioLoopClip = scene.engine().assets().clips().Find("coin_loop");
  auto& shortener = back.gameObject().AddComponent<UINumberShortener>();
  shortener._uiText = &text;
  shortener._uiTweener = &tween;
  shortener._maxLength = maxLength;
  shortener._abbreviations = {'K', 'M', 'B'};
  shortener._isTweenNumber = true;
  return shortener;
}

void BuildControls(Scene& scene, GameObject& design, GalleryUi& ui) {
  Image& spinsBack = UI::MakeImage(scene, design, "Spins", "ui_bar_back", {200, 80}, {-330, -290});
  Text& spins = UI::MakeText(scene, spinsBack.gameObject(), "Count", "25", {180, 70}, {}, 42);
  spins.fontStyle = TextStyle::Bold;
  ui.Spins = &spinsBack.gameObject().AddComponent<UITextTween>();
  ui.Spins->_displayUIText = &spins;
  ui.Spins->_duration = 1.0f;
  Label(scene, design, "UITextTween", {-330, -360});

  Text& level = UI::MakeText(scene, design, "Level", "Level {1} of {2}", {560, 70}, {150, -290}, 42);
  level.color = Colour(scene, "paper");
  auto& levelTween = level.gameObject().AddComponent<UIIntTween>();
  levelTween._duration = 1.2f;
  ui.Level = &level.gameObject().AddComponent<UIText>();
  ui.Level->_uiText = &level;
  ui.Level->_uiTweener = &levelTween;
  ui.Level->_isDynamic = true;
  // The text writes its placeholders as {1} and {2}, while the slots here are numbered 0 and 1.
  // Both are filled before UpdateText is called.
  ui.Level->UpdateDyString(0, "12");
  ui.Level->UpdateDyString(1, "40");
  ui.Level->UpdateText();
  Label(scene, design, "UIText + UIIntTween", {150, -360});

  Image& barBack = UI::MakeImage(scene, design, "Bar", "ui_bar_back", {760, 50}, {0, -450});
  RectTransform& fill = UI::MakeStretched(scene, barBack.gameObject(), "Fill");
  fill.gameObject().AddComponent<Image>().sprite = Art(scene, "ui_bar_fill");
  Slider& slider = barBack.gameObject().AddComponent<Slider>();
  slider.fillRect = &fill;
  slider.interactable = false;
  ui.Bar = &barBack.gameObject().AddComponent<UISlider>();
  ui.Bar->_slider = &slider;
  ui.Bar->_time = 1.8f;
  ui.Bar->_delayEnd = 0.4f;
  // Each end resets the bar and starts it again, so the single AnimateValue call in BuildGallery
  // keeps it running. The pointer is copied into the listener because ui refers to a local of
  // BuildGallery that is gone by the time the hook fires.
  ui.Bar->_hookAnimEnd.AddListener([bar = ui.Bar] {
    bar->ResetSlider();
    bar->AnimateValue(1.0f, 1.0f);
  });
  Label(scene, design, "UISlider", {0, -510});

  Image& box = UI::MakeImage(scene, design, "Switch", "ui_toggle_off", {150, 75}, {-330, -610});
  Image& knob = UI::MakeImage(scene, box.gameObject(), "Knob", "ui_slider_handle", {70, 70}, {-38, 0});
  Text& onOff = UI::MakeText(scene, design, "On/Off", "Off", {150, 50}, {-200, -610}, 34);
  onOff.color = Colour(scene, "paper");
  ui.Switch = &box.gameObject().AddComponent<UIToggle>();
  ui.Switch->_toggleHandler = knob.gameObject().GetComponent<RectTransform>();
  ui.Switch->_indicatorImage = &box;
  ui.Switch->_onIndicatorSprite = Art(scene, "ui_toggle_on");
  ui.Switch->_offIndicatorSprite = Art(scene, "ui_toggle_off");
  ui.Switch->_onOffText = &onOff;
  ui.Switch->_onTextKey = "On";
  ui.Switch->_offTextKey = "Off";
  // The knob is 70 wide on a box of 150, so at 38 it reaches 73 of the 75 to the edge. The off
  // position equals the place where the knob was made, which suits the off state chosen by Init.
  ui.Switch->_onPos = {38, 0};
  ui.Switch->_offPos = {-38, 0};
  ui.Switch->Init(false);
  Label(scene, design, "UIToggle", {-300, -670});

  Image& frames = UI::MakeImage(scene, design, "Frames", "symbol_1", {110, 110}, {60, -610});
  ui.Frames = &frames.gameObject().AddComponent<UIFrameAnimator>();
  ui.Frames->_image = &frames;
  ui.Frames->_framesSets = {{"spin",
                             {Art(scene, "symbol_1"), Art(scene, "symbol_2"), Art(scene, "symbol_3"),
                              Art(scene, "symbol_4"), Art(scene, "symbol_5")},
                             6},
                            {"bombs", {Art(scene, "symbol_A"), Art(scene, "symbol_B"), Art(scene, "symbol_C")}, 4}};
  Label(scene, design, "UIFrameAnimator", {60, -680});

  Image& swapped = UI::MakeImage(scene, design, "Swap", "icon_gift", {100, 100}, {330, -610});
  auto& swap = swapped.gameObject().AddComponent<UISwapImage>();
  ui.Swap = &swap;
  swap._imageUI = &swapped;
  swap._sprites = {Art(scene, "icon_gift"), Art(scene, "icon_quest"), Art(scene, "icon_xp")};
  // An invisible button over the image: no label and a clear colour, but still there to be tapped.
  // The director switches the image too, so a tap is one more switch between two beats.
  Button& tap = UI::MakeButton(scene, swapped.gameObject(), "Tap", "", "", {100, 100});
  tap.GetComponent<Image>()->color = Color::Clear();
  tap.onClick.AddListener([&swap] { swap.SwitchImage(); });
  Label(scene, design, "UISwapImage", {330, -680});
}

void BuildFades(Scene& scene, GameObject& design) {
  Image& panel = UI::MakeImage(scene, design, "Canvas fade", "ui_panel_light", {300, 110}, {-330, -800});
  // The label hangs under the panel, so the group fades both together. The label of UIFade stands
  // on the design frame instead and stays readable.
  panel.gameObject().AddComponent<CanvasGroup>();
  Label(scene, panel.gameObject(), "UICanvasFade", {0, 0});
  auto& groupFade = Looping<UICanvasFade>(panel.gameObject(), 1.1f);
  groupFade._fadeTo = 0.25f;

  Image& image = UI::MakeImage(scene, design, "Image fade", "icon_park", {110, 110}, {0, -790});
  Looping<UIFade>(image.gameObject(), 0.9f)._fadeTo = 0.1f;
  Label(scene, design, "UIFade", {0, -870});

  Text& text = UI::MakeText(scene, design, "Text fade", "UITextFade", {300, 60}, {330, -800}, 38);
  text.color = Colour(scene, "gold");
  text.fontStyle = TextStyle::Bold;
  Looping<UITextFade>(text.gameObject(), 0.8f)._fadeTo = 0.0f;
}

void BuildWorldLabels(Scene& scene, GameObject& design) {
  const char* names[] = {"AnimScale", "AnimRotate", "AnimColour", "VFXOffset"};
  // A world position times 160 gives design pixels: -2.45 becomes -392, and steps of 261 stay
  // within 2 pixels of the other sprites, such as -131 for the one at -0.82. The walker's label at
  // -320 lies under x = -2, the middle of its round.
  for (int i = 0; i < 4; ++i) Label(scene, design, names[i], {-392.0f + 261.0f * static_cast<float>(i), 590}, 28);
  Label(scene, design, "AnimFlyWayPoint", {-320, 50}, 28);
  Label(scene, design, "SkeletonController", {64, 50}, 28);
  Label(scene, design, "ParticlesController", {368, 50}, 28);
  // A label pinned above the flying coin.
  Text& pinned = Label(scene, design, "AnimFly + UIAnchorToWorld", {0, 0}, 26);
  pinned.color = Colour(scene, "gold");
  auto& anchor = pinned.gameObject().AddComponent<Zorbel::Screen::UIAnchorToWorld>();
  // The coin has to exist by now, which is why BuildWorld runs first. The offset of 0.55 units
  // below equals 88 design pixels.
  anchor._worldAnchor = scene.Find("Flight");
  anchor._anchorOffSet = {0, 0.55f, 0};
  anchor._lockOnStart = true;
}

void BuildGallery(Scene& scene) {
  BuildWorld(scene);
  GameObject& design = BuildCanvas(scene);
  Text& title = UI::MakeText(scene, design, "Title", "Presentation components", {1000, 90}, {0, 880}, 54);
  title.fontStyle = TextStyle::Bold;
  title.color = Colour(scene, "gold");
  GalleryUi ui;
  ui.ShortCoins = &Counter(scene, design, "Short coins", {-250, -90}, 4);
  ui.FullCoins = &Counter(scene, design, "Full coins", {250, -90}, 0);
  Label(scene, design, "UINumberShortener, M = 4", {-250, -160});
  Label(scene, design, "UIBigIntTween, whole", {250, -160});
  BuildControls(scene, design, ui);
  BuildFades(scene, design);
  BuildWorldLabels(scene, design);
  ui.Bar->AnimateValue(1.0f, 1.0f);
  // The director takes a copy of ui, so its fields must be complete here; later changes would not
  // reach it.
  scene.CreateGameObject("Gallery director").AddComponent<GalleryDirector>(ui);
}

}  // namespace

void RegisterPresentationGallery(Engine& engine) { engine.scenes().Register(PRESENTATION_GALLERY_SCENE, BuildGallery); }

}  // namespace GameScenes
