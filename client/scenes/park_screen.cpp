/*
 * Builds the theme park's objects from the park.json layout and hands them to the park's model,
 * controller and view. BuildParkScreen fills the model first, because its block count and type
 * table decide how many blocks and shortcuts are made. The world and the canvas follow, and
 * pointers to their pieces are gathered in the Parts of the view and the shop before ThemePark
 * joins model, controller and view. LinkParkToCommon runs after that, once the common layer exists
 * too, since it connects objects of both sides.
 */
#include "scenes/park_screen.h"

#include "common/common_v.h"
#include "common/ui_level_up_panel.h"
#include "data/language_data.h"
#include "online/backend_connector.h"
#include "park/attention_pulse.h"
#include "park/block.h"
#include "park/park_ambience.h"
#include "park/building.h"
#include "park/park_content.h"
#include "park/park_people.h"
#include "park/park_shop_view.h"
#include "park/park_tooltip.h"
#include "park/park_unlock_panel.h"
#include "park/theme_park.h"
#include "park/theme_park_c.h"
#include "park/theme_park_v.h"
#include "platform/asset_libraries.h"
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
#include "platform/world/box_collider_2d.h"
#include "platform/world/sprite_renderer.h"
#include "services/slot_analytics_manager.h"
#include "startup/zorbel_managers.h"

namespace GameScenes {
namespace {

using namespace Zorbel::Platform;

// Places the park's elements of the layout: canvas elements in design pixels, world elements
// ("ParkWorld", "ParkSky", "ParkGround", "DeleteArea") in world units (for "ParkWorld" the size is the
// park's scale).
class ParkBuilder {
 public:
  ParkBuilder(Scene& scene, const ScreenLayout& layout, const LanguageData* language)
      : _scene(scene), _layout(layout), _language(language) {}

  const LayoutElement& E(std::string_view name) const { return _layout.Element(name); }

  // An element without a key shows its literal text. With a key but no language table the key
  // appears in brackets, so "shop" reads [shop] and the gap can be seen on the screen.
  std::string Translated(const LayoutElement& e) const {
    if (e.key.empty()) return e.text;
    return _language ? _language->StringValue(e.key) : "[" + e.key + "]";
  }

  // Images made here do not take taps; a caller that needs one to catch them has to switch
  // raycastTarget back on.
  Image& Img(GameObject& parent, const std::string& name, bool keepAspect = false) {
    const LayoutElement& e = E(name);
    Image& image = UiFactory::MakeImage(_scene, parent, name, e.sprite, e.size, e.position, e.anchor);
    if (e.colour) image.color = *e.colour;
    image.raycastTarget = false;
    image.preserveAspect = keepAspect;
    return image;
  }

  // Stretches over the parent, so only the element's sprite and colour count; its size, position
  // and anchor are ignored. raycastTarget stays as the Image component has it, and callers that
  // depend on it set it themselves.
  Image& Fill(GameObject& parent, const std::string& name) {
    const LayoutElement& e = E(name);
    Image& image = UiFactory::MakeStretched(_scene, parent, name).gameObject().AddComponent<Image>();
    if (!e.sprite.empty()) image.sprite = &_scene.engine().assets().sprites().Get(e.sprite);
    if (e.colour) image.color = *e.colour;
    return image;
  }

  Text& Label(GameObject& parent, const std::string& name) {
    const LayoutElement& e = E(name);
    Text& text = UiFactory::MakeText(_scene, parent, name, Translated(e), e.size, e.position, e.fontSize,
                                     TextAnchor::MiddleCenter, e.anchor);
    if (e.colour) text.color = *e.colour;
    if (e.bold) text.fontStyle = TextStyle::Bold;
    text.raycastTarget = false;
    return text;
  }

  Button& Press(GameObject& parent, const std::string& name) {
    const LayoutElement& e = E(name);
    Button& button = UiFactory::MakeButton(_scene, parent, name, e.sprite, Translated(e), e.size, e.position, e.anchor);
    // A font size of 0 in the layout keeps the size the factory gave the label.
    if (e.fontSize > 0) {
      if (auto* label = button.gameObject().Find("Label")) label->GetComponent<Text>()->fontSize = e.fontSize;
    }
    return button;
  }

  RectTransform& Area(GameObject& parent, const std::string& name) {
    const LayoutElement& e = E(name);
    return UiFactory::MakeRect(_scene, parent, name, e.size, e.position, e.anchor);
  }

  // Higher orders are drawn in front: the park uses -20 for the sky, -10 for the ground, -9 for
  // scenery and 5 for the delete area, while the parts of a block take 1 and 2.
  SpriteRenderer& WorldSprite(GameObject& parent, const std::string& name, int order) {
    const LayoutElement& e = E(name);
    GameObject& object = _scene.CreateGameObject(name, &parent);
    object.transform().SetLocalPosition({e.position.x, e.position.y, 0});
    auto& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sprite = &_scene.engine().assets().sprites().Get(e.sprite);
    if (e.colour) renderer.color = *e.colour;
    renderer.sortingOrder = order;
    // The layout's size is reached by scaling: 12 by 6 units with a sprite of 4 by 3 gives a scale
    // of 3 by 2, so the aspect ratio may change. A width of 0 keeps the sprite's own size, and the
    // test of the sprite's width avoids a division by zero.
    if (e.size.x > 0 && renderer.sprite->WorldWidth() > 0) {
      object.transform().SetLocalScale(
          {e.size.x / renderer.sprite->WorldWidth(), e.size.y / renderer.sprite->WorldHeight(), 1});
    }
    return renderer;
  }

  Scene& scene() { return _scene; }
  const ScreenLayout& Layout() const { return _layout; }

 private:
  Scene& _scene;
  const ScreenLayout& _layout;
  const LanguageData* _language;
};

// Tells analytics of every new building level; the event waits until the backend has confirmed the
// combined building request that carried the merge.
class NewBuildingAnalytics : public Component {
 protected:
  // The event belongs to the ThemeParkV class and not to one view, so it can outlive this
  // component. OnDestroy removes the same pair of object and method, or the event would call into
  // a destroyed component.
  void Awake() override { ThemeParkV::NewBuildingUnlock.AddListener({this, &NewBuildingAnalytics::OnNewBuilding}); }
  void OnDestroy() override {
    ThemeParkV::NewBuildingUnlock.RemoveListener({this, &NewBuildingAnalytics::OnNewBuilding});
  }

 private:
  void OnNewBuilding(const std::string& itemId, const std::string& xp, const std::string& playerXp) {
    Zorbel::Analytics::SlotAnalyticsManager* hub = ZorbelManagers::Of(scene()).AnalyticsManager;
    if (hub == nullptr) return;
    std::vector<std::any> values = hub->CreateEventValues();
    // The three values are appended after those CreateEventValues returned, as strings and in this
    // order.
    values.insert(values.end(), {itemId, xp, playerXp});
    hub->QueueHeldEvent(Zorbel::Analytics::EventEnum::UNLOCK_BUILDING, std::move(values));
  }
};

BlockData Look(ParkBuilder& ui, BlockState state, const char* element) {
  const LayoutElement& e = ui.E(element);
  const Sprite* tile = e.sprite.empty() ? nullptr : &ui.scene().engine().assets().sprites().Get(e.sprite);
  return {state, e.colour.value_or(Color::White()), tile};
}

// One block: its tile, a lock shown while locked, the hover and merge highlights, a collider tagged
// "Blocks".
Block& MakeBlock(ParkBuilder& ui, GameObject& world, int index) {
  Scene& scene = ui.scene();
  GameObject& object = scene.CreateGameObject("Block " + std::to_string(index + 1), &world);
  object.SetTag(Block::TAG);
  auto& tile = object.AddComponent<SpriteRenderer>();
  // The block starts out looking locked: it has this sprite, and the lock below stays active while
  // both highlights are switched off.
  tile.sprite = &scene.engine().assets().sprites().Get(ui.E("BlockLocked").sprite);
  auto& collider = object.AddComponent<BoxCollider2D>();
  // The collider covers nine tenths of the tile each way, so a tile 2 units wide reacts over 1.8
  // and a pointer on its rim misses it.
  collider.size = {tile.sprite->WorldWidth() * 0.9f, tile.sprite->WorldHeight() * 0.9f};
  const auto child = [&](const char* name, int order) -> GameObject& {
    GameObject& part = scene.CreateGameObject(name, &object);
    auto& renderer = part.AddComponent<SpriteRenderer>();
    renderer.sprite = &scene.engine().assets().sprites().Get(ui.E(name).sprite);
    if (ui.E(name).colour) renderer.color = *ui.E(name).colour;
    renderer.sortingOrder = order;
    return part;
  };
  GameObject& merge = child("BlockMerge", 1);
  GameObject& hover = child("BlockHover", 1);  // over the merge highlight: where the building lands
  GameObject& lock = child("BlockLock", 2);
  hover.SetActive(false);
  merge.SetActive(false);
  auto& block = object.AddComponent<Block>();
  // The hooks carry no value, so the listeners read the flag from the block, which has to be set
  // before the hook fires. The captured references name objects of the scene, not locals, and stay
  // valid after this function returns.
  block._hookToggleHighlightHover.AddListener([&block, &hover] { hover.SetActive(block.IsHover); });
  block._hookToggleHighlightMergaeble.AddListener([&block, &merge] { merge.SetActive(block.IsMergeable); });
  block._lockedMark = &lock;
  return block;
}

ParkShortcutParts MakeShortcut(ParkBuilder& ui, GameObject& bar, int type, int count) {
  const LayoutElement& e = ui.E("Shortcut");
  // The bar's width is shared evenly. With 5 types on a bar 1000 wide the step is 200, and x runs
  // from (0 - 2) * 200 = -400 for type 1 through 0 for type 3 to 400 for type 5. Types count from
  // 1, and count must not be 0.
  const float step = ui.E("Shortcuts").size.x / static_cast<float>(count);
  const float x = (static_cast<float>(type - 1) - static_cast<float>(count - 1) / 2.0f) * step;
  Button& button =
      UiFactory::MakeButton(ui.scene(), bar, "Shortcut " + std::to_string(type), e.sprite, "", e.size, {x, 0});
  ParkShortcutParts parts;
  parts.Button = &button;
  parts.Icon = &ui.Img(button.gameObject(), "ShortcutIcon", true);
  parts.Price = &ui.Label(button.gameObject(), "ShortcutPrice");
  parts.Tooltip = &UIUnlockTooltip::Build(ui.scene(), button.gameObject(), e.size.y / 2.0f + 80.0f);
  return parts;
}

// Only the blocks hang under ParkWorld and take its scale. Sky, ground, scenery and delete area
// are children of the root, so the park's scale does not change their layout values.
GameObject& BuildWorld(ParkBuilder& ui, GameObject& root, ThemeParkM& model, ParkViewParts& parts) {
  const LayoutElement& placement = ui.E("ParkWorld");
  GameObject& world = ui.scene().CreateGameObject("ParkWorld", &root);
  world.transform().SetLocalPosition({placement.position.x, placement.position.y, 0});
  world.transform().SetLocalScale({placement.size.x, placement.size.y, 1});
  ui.WorldSprite(root, "ParkSky", -20);
  const LayoutElement& sky = ui.E("ParkSky");
  auto& ambience = root.AddComponent<ParkAmbience>();
  ambience.AreaCentre = sky.position;
  // The ambience gets 85 percent of the sky's width around the same centre: a sky 20 wide gives
  // 17.
  ambience.AreaSize = {sky.size.x * 0.85f, sky.size.y};
  ui.WorldSprite(root, "ParkGround", -10);
  // Paths, hedges, trees and flowers: drawn in name order under the land.
  for (const std::string& name : ui.Layout().NamesStartingWith("Scenery")) ui.WorldSprite(root, name, -9);
  const LayoutElement& paths = ui.E("ParkPeople");
  auto& people = root.AddComponent<ParkPeople>();
  people.AreaCentre = paths.position;
  people.AreaSize = paths.size;
  for (int i = 0; i < model.BlockCount(); ++i) parts.Blocks.push_back(&MakeBlock(ui, world, i));
  SpriteRenderer& bin = ui.WorldSprite(root, "DeleteArea", 5);
  bin.gameObject().SetTag(Building::DELETE_TAG);
  bin.gameObject().AddComponent<BoxCollider2D>().size = {bin.sprite->WorldWidth(), bin.sprite->WorldHeight()};
  parts.DeleteArea = &bin.gameObject();
  parts.World = &world;
  return world;
}

// The new-building panel: two buildings of the old level, an arrow, the new building; it takes no taps.
void BuildUnlockPanel(ParkBuilder& ui, GameObject& group, ParkViewParts& parts) {
  GameObject& window = ui.Img(group, "UnlockPanel").gameObject();
  ui.Label(ui.Img(window, "UnlockRibbon").gameObject(), "UnlockTitle");
  // The component sits on the group and not on the window, so hiding the window below does not
  // switch off the component's own object.
  auto& panel = group.AddComponent<UIUnlockPanel>();
  panel._panel = &window;
  panel._oldBuildingIcons = {&ui.Img(window, "UnlockOld1", true), &ui.Img(window, "UnlockOld2", true)};
  ui.Label(window, "UnlockPlus");
  ui.Label(window, "UnlockArrow");
  panel._newbuildingIcon = &ui.Img(window, "UnlockNew", true);
  panel._nameText = &ui.Label(window, "UnlockName");
  panel._xpText = &ui.Label(window, "UnlockXp");
  window.SetActive(false);
  parts.NewUnlockPanel = &panel;
}

// Shortcuts are made for types 1 to types, so type t ends up at index t - 1 of a list that starts
// empty, and 0 types leave the bar empty. The pieces are passed on as plain pointers to objects of
// the scene: the shop's go to shop.Parts, the rest to parts.
void BuildUi(ParkBuilder& ui, GameObject& frame, ParkViewParts& parts, ParkShopView& shop, int types) {
  Scene& scene = ui.scene();
  GameObject& group = UiFactory::MakeStretched(scene, frame, "ParkUI").gameObject();
  parts.MergeUI = &group;
  // The coins show in the common layer's top bar, over both screens.
  GameObject& bar = ui.Area(group, "Shortcuts").gameObject();
  for (int type = 1; type <= types; ++type) shop.Parts.Shortcuts.push_back(MakeShortcut(ui, bar, type, types));
  parts.ShopButton = &ui.Press(group, "ShopButton");
  parts.NoticeText = &ui.Label(group, "NoticeText");
  GameObject& full = ui.Img(group, "ParkFullBack").gameObject();
  ui.Label(full, "ParkFullText");
  parts.ParkFull = &full;

  BuildUnlockPanel(ui, group, parts);

  GameObject& shopPanel = UiFactory::MakeStretched(scene, frame, "ShopPanel").gameObject();
  // The shade spans the whole frame and catches taps, so they do not go on to what lies under the
  // panel.
  ui.Fill(shopPanel, "ShopShade").raycastTarget = true;
  GameObject& window = ui.Img(shopPanel, "ShopWindow").gameObject();
  ui.Label(window, "ShopTitle");
  shop.Parts.Title = &ui.Label(window, "ShopSubtitle");
  shop.Parts.Tabs = &ui.Area(window, "ShopTabs").gameObject();
  shop.Parts.Cards = &ui.Area(window, "ShopCards").gameObject();
  shop.Parts.Close = &ui.Press(window, "ShopClose");
  shop.Parts.Panel = &shopPanel;

  GameObject& deletePanel = UiFactory::MakeStretched(scene, frame, "DeletePanel").gameObject();
  ui.Fill(deletePanel, "DeleteShade").raycastTarget = true;
  GameObject& deleteWindow = ui.Img(deletePanel, "DeleteWindow").gameObject();
  ui.Label(deleteWindow, "DeleteTitle");
  parts.DeleteIcon = &ui.Img(deleteWindow, "DeleteIcon", true);
  parts.DeletePrice = &ui.Label(deleteWindow, "DeletePrice");
  parts.DeleteConfirm = &ui.Press(deleteWindow, "DeleteConfirm");
  parts.DeleteCancel = &ui.Press(deleteWindow, "DeleteCancel");
  parts.DeletePanel = &deletePanel;
}

}  // namespace

Zorbel::Platform::GameObject& BuildParkScreen(Zorbel::Platform::Scene& scene, SharedAssets& assets,
                                              const ScreenFrame& frame) {
  GameObject& root = scene.CreateGameObject("ThemePark");
  // The layout is a local that the builder only borrows, so nothing that lives on after this
  // function may keep the builder or a reference to an element.
  const ScreenLayout layout =
      ScreenLayout::Load(assets.Content / "layout" / "park.json", scene.engine().assets().sprites());
  const auto* language = assets.Data.HasLanguage("LanguageData") ? &assets.Data.Language("LanguageData") : nullptr;
  ParkBuilder ui(scene, layout, language);

  auto& model = root.AddComponent<ThemeParkM>();
  // Has to come before BuildWorld and BuildUi, which read the block count and the type table from
  // the model.
  FillParkModel(model, assets.Data, {&assets.ParkDraggingBuilding, &assets.ParkShopOpened, assets.ErrorTracker});
  model.AllBlocksAvail = {Look(ui, BlockState::LOCKED, "BlockLocked"),
                          Look(ui, BlockState::LOCKED_OCCUPIED, "BlockLockedOccupied"),
                          Look(ui, BlockState::UNLOCKED, "BlockUnlocked"),
                          Look(ui, BlockState::UNLOCKED_OCCUPIED, "BlockUnlockedOccupied")};
  model.SavedParkSetUp.Attach(&scene.engine().files(), Zorbel::Online::BackendConnector::Instance(scene).TitleID(),
                              scene.engine().application().version());
  auto& controller = root.AddComponent<ThemeParkC>();
  auto& view = root.AddComponent<ThemeParkV>();
  auto& shop = root.AddComponent<ParkShopView>();
  view.Shop = &shop;
  // Here a missing language gives the bare key, without the brackets ParkBuilder puts around it.
  // The lambda keeps the pointer, so the shared data must live as long as the view uses it.
  view.TextOf = [language](const std::string& key) { return language ? language->StringValue(key) : key; };
  BuildWorld(ui, root, model, view.Parts);
  // The number of shortcuts comes from the model and not from the layout; with more types the
  // buttons keep their size and move closer together.
  BuildUi(ui, *frame.Frame, view.Parts, shop, static_cast<int>(model.Tables.TypeUnlocks.size()));
  // The world shows through the canvas: the camera clears to the same colour as the backdrop.
  if (GameObject* backdrop = frame.Canvas->Find("Backdrop")) backdrop->GetComponent<Image>()->color = Color::Clear();
  // Joined after the build steps, when the Parts of the view and the shop hold their objects.
  root.AddComponent<ThemePark>().SetParts(&model, &controller, &view);
  root.AddComponent<NewBuildingAnalytics>();
  return root;
}

// Until its level the coin-advert button's place shows it locked: a dimmed button, a lock and the level.
void BuildLockedAdvertBadge(GameObject& coinAds, ParkViewParts& parts) {
  Scene& scene = coinAds.scene();
  // The badge becomes a sibling of the button, not a child, so it can show while the button itself
  // is hidden. It copies the button's size, position and anchor as they are now; moving the button
  // later does not move the badge. The button therefore needs a parent and a RectTransform.
  const auto& rect = *coinAds.GetComponent<RectTransform>();
  Image& badge = UiFactory::MakeImage(scene, coinAds.transform().parent()->gameObject(), "AdsCoinLocked",
                                      "ui_button_blue", rect.sizeDelta(), rect.anchoredPosition(), rect.anchorMin());
  badge.color = {0.6f, 0.6f, 0.68f, 1.0f};
  badge.raycastTarget = false;
  UiFactory::MakeImage(scene, badge.gameObject(), "Lock", "icon_lock", {52, 52}, {-68, 0}).raycastTarget = false;
  Text& level = UiFactory::MakeText(scene, badge.gameObject(), "Level", "", {140, 56}, {26, 0}, 34);
  level.fontStyle = TextStyle::Bold;
  level.raycastTarget = false;
  badge.gameObject().SetActive(false);
  parts.WatchAdLocked = &badge.gameObject();
  parts.WatchAdLockedLevel = &level;
}

void LinkParkToCommon(Zorbel::Platform::GameObject& parkRoot, CommonV& common) {
  auto* view = parkRoot.GetComponent<ThemeParkV>();
  Scene& scene = parkRoot.scene();
  // The common layer's coin-advert button is the park's: shown from its level, pulsing when coins run low.
  if (GameObject* coinAds = scene.Find("Canvas/Screen/CommonUI/AdsCoinButton")) {
    coinAds->AddComponent<AttentionPulse>();
    view->Parts.WatchAdButton = coinAds;
    // Sets WatchAdLocked, so it has to run before the badge is added to the menu buttons.
    BuildLockedAdvertBadge(*coinAds, view->Parts);
    common._menuButtons.push_back(view->Parts.WatchAdLocked);  // off the screen with the row's buttons
  }
  // The land a level-up opened shows its unlock once the player closes the level-up panel.
  GameObject* close = common._levelUpPanel ? common._levelUpPanel->gameObject().Find("LevelUpContinue") : nullptr;
  // The panel is optional: without it, or without a button of that name in it, nothing is hooked
  // up. The listener keeps a plain pointer to the view, so the park's root has to live as long as
  // the button can be pressed.
  if (close != nullptr) {
    close->GetComponent<Button>()->onClick.AddListener([view] { view->UILevelUpClosed(); });
  }
}

}  // namespace GameScenes
