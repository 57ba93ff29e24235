/*
 * Builds a fixed showcase scene: sprites and a skeleton in world units, then a canvas of interface
 * pieces in design pixels. The helpers create one object each, look its picture up by name in the
 * shared library and return the new component where the caller has more to set. Registration only
 * hands the builder to the engine's scene list under the gallery's name. The values shown, such as
 * coin count and level, are literals, so nothing here follows game state.
 */
#include "platform/render/art_gallery.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/world/camera.h"
#include "platform/world/particle_system.h"
#include "platform/world/skeleton_animation.h"
#include "platform/world/sprite_renderer.h"

#include <string>

namespace Zorbel::Platform {

namespace {

const Sprite* Art(std::string_view name) { return SpriteLibrary::Shared().Find(name); }

// The sprite's name doubles as the object's name. Scale applies to x and y only, leaving z at 1.
void Place(Scene& scene, std::string_view sprite, Vector3 position, float scale = 1.0f, int order = 0) {
  GameObject& object = scene.CreateGameObject(std::string(sprite));
  object.transform().SetPosition(position);
  object.transform().SetLocalScale({scale, scale, 1});
  SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
  renderer.sprite = Art(sprite);
  renderer.sortingOrder = order;
}

// One point serves as both anchors, so the position is an offset from that point of the parent:
// {0.5, 1} is its top centre, {0.5, 0} its bottom centre.
RectTransform& Rect(Scene& scene, GameObject& parent, const std::string& name, Vector2 size, Vector2 position,
                    Vector2 anchor = {0.5f, 0.5f}) {
  GameObject& object = scene.CreateGameObject(name, &parent);
  RectTransform& rect = object.AddComponent<RectTransform>();
  rect.SetAnchors(anchor, anchor);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

Image& Picture(Scene& scene, GameObject& parent, const std::string& sprite, Vector2 size, Vector2 position,
               Vector2 anchor = {0.5f, 0.5f}) {
  Image& image = Rect(scene, parent, sprite, size, position, anchor).gameObject().AddComponent<Image>();
  image.sprite = Art(sprite);
  return image;
}

// Labels are not raycast targets, so a caption lying over a button does not take the pointer from
// it.
Text& Label(Scene& scene, GameObject& parent, const std::string& text, Vector2 size, Vector2 position, int fontSize,
            TextAnchor alignment = TextAnchor::MiddleCenter, Vector2 anchor = {0.5f, 0.5f}) {
  Text& label = Rect(scene, parent, "text", size, position, anchor).gameObject().AddComponent<Text>();
  label.SetText(text);
  label.fontSize = fontSize;
  label.fontStyle = TextStyle::Bold;
  label.alignment = alignment;
  label.color = Color::White();
  label.raycastTarget = false;
  return label;
}

void BuildGallery(Scene& scene) {
  // The world: 540 x 960 pixels show 5.4 x 9.6 units; the UI covers the top 1.3 and the bottom 1.3.
  GameObject& cameraObject = scene.CreateGameObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition({0, 0, -10});
  Camera& camera = cameraObject.AddComponent<Camera>();
  // Half the visible height: 9.6 / 2 units.
  camera.orthographicSize = 4.8f;
  camera.backgroundColor = *Color::FromHex("#3A7BC8");

  // The frame gets order -1 while the symbols keep the default 0, which puts it behind them.
  Place(scene, "machine_frame", {0, 1.33f, 0}, 0.92f, -1);
  const std::string keys = "1234567890ABCVWX";
  // Sixteen keys fill a grid of four columns, row by row from the top. Key '6' has index 5, so
  // column 1 and row 1: x = -1.68 + 1.12 = -0.56 and y = 2.83 - 1 = 1.83.
  for (size_t i = 0; i < keys.size(); ++i) {
    float x = -1.68f + 1.12f * static_cast<float>(i % 4);
    float y = 2.83f - 1.0f * static_cast<float>(i / 4);
    Place(scene, std::string("symbol_") + keys[i], {x, y, 0}, 0.88f);
  }
  const char* blocks[] = {"block_locked", "block_locked_occupied", "block_unlocked", "block_unlocked_occupied"};
  // The blocks stand at x = -2.1, -1.05, 0 and 1.05; the next step of 1.05 is 2.1, where the wheel
  // goes.
  for (int i = 0; i < 4; ++i) Place(scene, blocks[i], {-2.1f + 1.05f * static_cast<float>(i), -1.62f, 0}, 0.5f);
  GameObject& wheel = scene.CreateGameObject("wheel");
  wheel.transform().SetPosition({2.1f, -1.62f, 0});
  wheel.transform().SetLocalScale({0.55f, 0.55f, 1});
  SkeletonAnimation& skeleton = wheel.AddComponent<SkeletonAnimation>();
  skeleton.skeletonDataAsset = SkeletonLibrary::Shared().Find("ferris_wheel");
  skeleton.initialAnimation = "spin";
  const char* buildings[] = {"building_1_1", "building_2_3", "building_3_5", "building_4_7", "building_1_10", "building_2_0"};
  // Six steps of 0.9 centre the row: the first building is at -2.25 and the last at 2.25. The
  // bound has to match the length of the array.
  for (int i = 0; i < 6; ++i) Place(scene, buildings[i], {-2.25f + 0.9f * static_cast<float>(i), -2.72f, 0}, 0.6f);

  // The UI: a canvas scaled from the 1080 x 1920 design.
  GameObject& canvasObject = scene.CreateGameObject("Canvas");
  canvasObject.AddComponent<Canvas>();
  CanvasScaler& scaler = canvasObject.AddComponent<CanvasScaler>();
  scaler.referenceResolution = {1080, 1920};
  // The offset of -85 is half the height of 170, so with a centred pivot the bar's upper edge
  // meets the top of the canvas.
  Image& bar = Picture(scene, canvasObject, "ui_top_bar", {1080, 170}, {0, -85}, {0.5f, 1});
  bar.color = Color(1, 1, 1, 0.92f);
  Picture(scene, bar.gameObject(), "icon_coin", {100, 100}, {-420, 0});
  Label(scene, bar.gameObject(), "1,250,000", {300, 80}, {-200, 0}, 46, TextAnchor::MiddleLeft);
  Picture(scene, bar.gameObject(), "icon_ticket", {110, 86}, {90, 0});
  Label(scene, bar.gameObject(), "25/50", {200, 80}, {240, 0}, 46, TextAnchor::MiddleLeft);
  Picture(scene, bar.gameObject(), "icon_settings", {90, 90}, {470, 0});

  RectTransform& meter = Rect(scene, canvasObject, "xp meter", {640, 44}, {30, -215}, {0.5f, 1});
  meter.gameObject().AddComponent<Image>().sprite = Art("ui_bar_back");
  // Same size and centre as the back picture, so a fill of 0.62 colours about 397 of the 640
  // pixels. The level text repeats the 62% by hand; change both together.
  Image& xp = Picture(scene, meter.gameObject(), "ui_bar_xp", {640, 44}, {0, 0});
  xp.type = Image::Type::Filled;
  xp.fillMethod = Image::FillMethod::Horizontal;
  xp.SetFillAmount(0.62f);
  Picture(scene, meter.gameObject(), "icon_xp", {90, 90}, {-350, 0});
  RichText& level = Rect(scene, meter.gameObject(), "level", {400, 44}, {0, 0}).gameObject().AddComponent<RichText>();
  level.SetText("Level <color=#FFC93C>12</color>  <size=22>62%</size>");
  level.fontSize = 32;
  level.fontStyle = TextStyle::Bold;
  level.alignment = TextAnchor::MiddleCenter;

  Image& timer = Picture(scene, canvasObject, "icon_ad", {120, 120}, {-420, 140}, {0.5f, 0});
  timer.type = Image::Type::Filled;
  timer.fillMethod = Image::FillMethod::Radial360;
  timer.SetFillAmount(0.7f);
  Image& toggleBox = Picture(scene, canvasObject, "ui_toggle_off", {150, 75}, {-230, 140}, {0.5f, 0});
  // The "on" picture is a child covering the "off" box exactly. The toggle receives it as its
  // graphic before its state is set.
  Image& mark = Picture(scene, toggleBox.gameObject(), "ui_toggle_on", {150, 75}, {0, 0});
  Toggle& toggle = toggleBox.gameObject().AddComponent<Toggle>();
  toggle.graphic = &mark;
  toggle.SetIsOnWithoutNotify(true);
  Image& shop = Picture(scene, canvasObject, "ui_button", {260, 96}, {0, 140}, {0.5f, 0});
  shop.gameObject().AddComponent<Button>();
  Label(scene, shop.gameObject(), "SHOP", {240, 90}, {0, 0}, 44);
  Image& spin = Picture(scene, canvasObject, "ui_button_spin", {240, 240}, {350, 140}, {0.5f, 0});
  spin.gameObject().AddComponent<Button>();
  // A particle emitter on the UI: sparks rising behind the spin button.
  RectTransform& sparks = Rect(scene, canvasObject, "sparks", {10, 10}, {350, 230}, {0.5f, 0});
  // The emitter was created after the button and would be drawn over it; taking the button's
  // sibling index moves it in front in the list, and so behind on screen.
  sparks.transform().SetSiblingIndex(spin.transform().GetSiblingIndex());
  ParticleSystem& particles = sparks.gameObject().AddComponent<ParticleSystem>();
  particles.startSpeed = 170;
  particles.startLifetime = 0.7f;
  particles.rateOverTime = 40;
  particles.startSizeMin = 22;
  particles.startSizeMax = 40;
  particles.angle = 50;
  // No renderer is added here: the line counts on one being present once the ParticleSystem has
  // been added, as the pointer is used unchecked.
  sparks.gameObject().GetComponent<ParticleSystemRenderer>()->sprite = Art("particle_spark");
}

}  // namespace

void RegisterArtGallery(Engine& engine) { engine.scenes().Register(std::string(ArtGallerySceneName), BuildGallery); }

}  // namespace Zorbel::Platform
