/*
 * Lays out a fixed showcase scene: sprites and a skeleton in the world in front of an orthographic
 * camera, and a canvas of widgets on top. RegisterArtGallery gives the engine the builder
 * function, which fills the scene it is handed. World sprites go through Place, most widgets
 * through UiFactory. Sprites and the skeleton are looked up by name while the scene is built, so
 * the art must be in the engine's libraries by then.
 */
#include "platform/art_gallery.h"

#include "platform/asset_libraries.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/graphics/sprite.h"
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

#include <string>

namespace Zorbel::Platform {

namespace {

const Sprite* Art(Scene& scene, std::string_view name) { return scene.engine().assets().sprites().Find(name); }

// The sprite's name also becomes the object's name. Scale applies to x and y, while z stays 1.
void Place(Scene& scene, std::string_view sprite, Vector3 position, float scale = 1.0f, int order = 0) {
  GameObject& object = scene.CreateGameObject(std::string(sprite));
  object.transform().SetPosition(position);
  object.transform().SetLocalScale({scale, scale, 1});
  SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
  renderer.sprite = Art(scene, sprite);
  renderer.sortingOrder = order;
}

void BuildGallery(Scene& scene) {
  // The world: 540 x 960 pixels show 5.4 x 9.6 units; the UI covers the top 1.3 and the bottom 1.3.
  GameObject& cameraObject = scene.CreateGameObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition({0, 0, -10});
  Camera& camera = cameraObject.AddComponent<Camera>();
  // This is half the visible height: 2 * 4.8 = 9.6 units, which on 960 pixels makes 100 pixels per
  // unit.
  camera.orthographicSize = 4.8f;
  // The result is dereferenced without a check, so the literal must stay a colour that FromHex can
  // read.
  camera.backgroundColor = *Color::FromHex("#3A7BC8");

  // Order -1 keeps the frame behind the symbols, which share its z and use order 0.
  Place(scene, "machine_frame", {0, 1.33f, 0}, 0.92f, -1);
  // Sixteen keys fill a grid of four by four, and each must have a sprite named "symbol_" plus the
  // key.
  const std::string keys = "1234567890ABCVWX";
  for (size_t i = 0; i < keys.size(); ++i) {
    // Remainder gives the column and integer division the row. Key 7 has i = 6, so column 2 and
    // row 1: x = -1.68 + 2.24 = 0.56, y = 2.83 - 1 = 1.83. The grid is centred on the frame, since
    // its rows run from 2.83 to -0.17 around 1.33.
    float x = -1.68f + 1.12f * static_cast<float>(i % 4);
    float y = 2.83f - 1.0f * static_cast<float>(i / 4);
    Place(scene, std::string("symbol_") + keys[i], {x, y, 0}, 0.88f);
  }
  const char* blocks[] = {"block_locked", "block_locked_occupied", "block_unlocked", "block_unlocked_occupied"};
  // The four blocks end at x = 1.05; the next step of 1.05 is 2.1, where the wheel stands.
  for (int i = 0; i < 4; ++i) Place(scene, blocks[i], {-2.1f + 1.05f * static_cast<float>(i), -1.62f, 0}, 0.5f);
  GameObject& wheel = scene.CreateGameObject("wheel");
  wheel.transform().SetPosition({2.1f, -1.62f, 0});
  wheel.transform().SetLocalScale({0.55f, 0.55f, 1});
  SkeletonAnimation& skeleton = wheel.AddComponent<SkeletonAnimation>();
  skeleton.skeletonDataAsset = scene.engine().assets().skeletons().Find("ferris_wheel");
  skeleton.initialAnimation = "spin";
  const char* buildings[] = {"building_1_1", "building_2_3",  "building_3_5",
                             "building_4_7", "building_1_10", "building_2_0"};
  // Six steps of 0.9 from -2.25 end at 2.25, so the row is centred on the screen.
  for (int i = 0; i < 6; ++i) Place(scene, buildings[i], {-2.25f + 0.9f * static_cast<float>(i), -2.72f, 0}, 0.6f);

  // The UI: a canvas scaled from the 1080 x 1920 design.
  using UI = UiFactory;
  GameObject& canvasObject = UI::MakeCanvas(scene, "Canvas").gameObject();
  // Anchors are fractions of the parent: half the width, and the full height for the top edge.
  // Offsets from the top are therefore negative, and those from the bottom positive.
  const Vector2 top{0.5f, 1};
  const Vector2 bottom{0.5f, 0};
  // The offset of -85 is half the bar's height of 170, and 1080 is the full design width.
  Image& bar = UI::MakeImage(scene, canvasObject, "top bar", "ui_top_bar", {1080, 170}, {0, -85}, top);
  bar.color = Color(1, 1, 1, 0.92f);
  UI::MakeImage(scene, bar.gameObject(), "coin icon", "icon_coin", {100, 100}, {-420, 0});
  UI::MakeText(scene, bar.gameObject(), "coins", "1,250,000", {300, 80}, {-200, 0}, 46, TextAnchor::MiddleLeft)
      .fontStyle = TextStyle::Bold;
  UI::MakeImage(scene, bar.gameObject(), "ticket icon", "icon_ticket", {110, 86}, {90, 0});
  UI::MakeText(scene, bar.gameObject(), "spins", "25/50", {200, 80}, {240, 0}, 46, TextAnchor::MiddleLeft).fontStyle =
      TextStyle::Bold;
  UI::MakeButton(scene, bar.gameObject(), "settings", "icon_settings", "", {90, 90}, {470, 0});

  Image& meter = UI::MakeImage(scene, canvasObject, "xp meter", "ui_bar_back", {640, 44}, {30, -215}, top);
  // Same size as its parent, so the filled part lies exactly over the meter's back.
  Image& xp = UI::MakeImage(scene, meter.gameObject(), "xp", "ui_bar_xp", {640, 44});
  xp.type = Image::Type::Filled;
  xp.fillMethod = Image::FillMethod::Horizontal;
  // The label below spells out 62% by hand, so the two must be changed together.
  xp.SetFillAmount(0.62f);
  UI::MakeImage(scene, meter.gameObject(), "xp icon", "icon_xp", {90, 90}, {-350, 0});
  // The factory makes just the rectangle here; the text component is added by hand because the
  // label mixes colours and sizes through tags.
  RichText& level = UI::MakeRect(scene, meter.gameObject(), "level", {400, 44}).gameObject().AddComponent<RichText>();
  level.SetText("Level <color=#FFC93C>12</color>  <size=22>62%</size>");
  level.fontSize = 32;
  level.fontStyle = TextStyle::Bold;
  level.alignment = TextAnchor::MiddleCenter;

  Image& timer = UI::MakeImage(scene, canvasObject, "advert timer", "icon_ad", {120, 120}, {-420, 140}, bottom);
  timer.type = Image::Type::Filled;
  timer.fillMethod = Image::FillMethod::Radial360;
  timer.SetFillAmount(0.7f);
  Image& toggleBox =
      UI::MakeImage(scene, canvasObject, "sound toggle", "ui_toggle_off", {150, 75}, {-230, 140}, bottom);
  Image& mark = UI::MakeImage(scene, toggleBox.gameObject(), "on", "ui_toggle_on", {150, 75});
  Toggle& toggle = toggleBox.gameObject().AddComponent<Toggle>();
  // The mark is a child of the box and is handed over before the state is set, so the toggle
  // already knows its graphic when it is switched on.
  toggle.graphic = &mark;
  toggle.SetIsOnWithoutNotify(true);
  UI::MakeButton(scene, canvasObject, "shop", "ui_button", "SHOP", {260, 96}, {0, 140}, bottom);
  Button& spin = UI::MakeButton(scene, canvasObject, "spin", "ui_button_spin", "", {240, 240}, {350, 140}, bottom);
  // A particle emitter on the UI: sparks rising behind the spin button.
  RectTransform& sparks = UI::MakeRect(scene, canvasObject, "sparks", {10, 10}, {350, 230}, bottom);
  // Made after the button, the sparks would be drawn over it. Taking over the button's sibling
  // index puts them before it in the order, and so behind it.
  sparks.transform().SetSiblingIndex(spin.transform().GetSiblingIndex());
  ParticleSystem& particles = sparks.gameObject().AddComponent<ParticleSystem>();
  particles.startSpeed = 170;
  particles.startLifetime = 0.7f;
  particles.rateOverTime = 40;
  particles.startSizeMin = 22;
  particles.startSizeMax = 40;
  particles.angle = 50;
  // No renderer is added here, so adding the ParticleSystem must already have put one on the
  // object.
  sparks.gameObject().GetComponent<ParticleSystemRenderer>()->sprite = Art(scene, "particle_spark");
}

}  // namespace

void RegisterArtGallery(Engine& engine) { engine.scenes().Register(std::string(ArtGallerySceneName), BuildGallery); }

}  // namespace Zorbel::Platform
