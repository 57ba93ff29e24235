/*
 * Builds the shop's tabs and cards on demand and repaints them from the model and controller.
 * Refresh is the hub: it makes missing tabs and cards, then updates prices, locks, icons and
 * shortcuts, and both buying paths end by calling it. The view keeps raw pointers to the widgets
 * in maps keyed by type or item id, so a tab or card is made once and then reused. Init must run
 * before the other methods that read the model or controller. Opening and closing mirror the
 * panel's active state into the model.
 */
#include "park/park_shop_view.h"

#include "foundation/big_integer.h"
#include "park/park_ids.h"
#include "park/park_sounds.h"
#include "park/park_tooltip.h"
#include "park/theme_park_c.h"
#include "park/theme_park_m.h"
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

using namespace Zorbel::Platform;

namespace {

// Cards and tabs are positioned by hand from these sizes, so changing one moves the whole grid or
// row.
constexpr Vector2 CARD_SIZE{300, 390};
constexpr Vector2 TAB_SIZE{200, 150};
constexpr int CARD_COLUMNS = 3;

const Sprite* BuildingSprite(const Component& from, const std::string& itemId) {
  return from.engine().assets().sprites().Find("building_" + itemId);
}

}  // namespace

// Keeps plain pointers, so the model and controller must outlive the view. The closing Refresh
// reads both, so they are stored first.
void ParkShopView::Init(ThemeParkM& model, ThemeParkC& controller) {
  _model = &model;
  _controller = &controller;
  if (Parts.Panel) Parts.Panel->SetActive(false);
  if (Parts.Close) Parts.Close->onClick.AddListener([this] { Close(); });
  for (std::size_t i = 0; i < Parts.Shortcuts.size(); ++i) {
    if (Parts.Shortcuts[i].Button) {
      // The type is captured by value when the listener is made, as the loop index is gone by the
      // time of a click. Index 0 becomes type 1, matching the layout of Shortcuts.
      Parts.Shortcuts[i].Button->onClick.AddListener([this, type = static_cast<int>(i) + 1] { BuyFromShortcut(type); });
    }
  }
  Refresh();
}

// Follows the order of the type table, which fixes the order in which Refresh places the tabs.
std::vector<int> ParkShopView::Types() const {
  std::vector<int> types;
  for (const auto& row : _model->Tables.TypeUnlocks) types.push_back(row.Type);
  return types;
}

bool ParkShopView::IsOpen() const { return Parts.Panel && Parts.Panel->activeSelf(); }

void ParkShopView::Open() {
  // Without this check a second call while open would start another AppearTabs routine over the
  // running one.
  if (IsOpen() || Parts.Panel == nullptr) return;
  Parts.Panel->SetActive(true);
  if (_model->IsShopOpened) _model->IsShopOpened->Value = true;
  ParkSounds::Play("ui_open");
  // Tabs and cards must exist before ShowType can filter and tint them. Refresh may reselect the
  // type open last time, and the call after it puts the default type back in front.
  Refresh();
  ShowType(DefaultShopType);
  StartCoroutine(AppearTabs());
}

void ParkShopView::Close() {
  if (!IsOpen()) return;
  Parts.Panel->SetActive(false);
  if (_model->IsShopOpened) _model->IsShopOpened->Value = false;
  ParkSounds::Play("ui_close");
  // Runs after the panel is hidden and the model says closed, so the callback finds IsOpen()
  // false.
  if (OnClosed) OnClosed();
}

std::vector<float> ParkShopView::TabAppearTimes() const {
  std::vector<float> times;
  // With TabDelay 0.1 and four tabs this gives 0, 0.1, 0.2 and 0.3.
  for (std::size_t i = 0; i < _tabs.size(); ++i) times.push_back(TabDelay * static_cast<float>(i));
  return times;
}

FrameRoutine ParkShopView::AppearTabs() {
  // Hides the whole row first, then reveals one tab per delay. The map iterates by ascending type,
  // which need not be the table order used for the positions.
  for (auto& [type, tab] : _tabs) tab->gameObject().SetActive(false);
  for (auto& [type, tab] : _tabs) {
    tab->gameObject().SetActive(true);
    co_await WaitForSeconds{TabDelay};
  }
}

void ParkShopView::ShowType(int type) {
  // A locked type is refused and the open type stays as it was. The default type is let through
  // even when locked, so an opened panel has a selection.
  if (!_model->TypeUnlockLevel.ContainsKey(type) && type != DefaultShopType) return;
  _openType = type;
  for (auto& [itemId, card] : _cards) {
    const auto parts = ParkIds::Split(itemId);
    // An id that cannot be split hides its card.
    card.Root->SetActive(parts && parts->Type == type);
  }
  for (auto& [tabType, tab] : _tabs) {
    if (auto* image = tab->gameObject().GetComponent<Image>()) {
      image->color = tabType == type ? Color::White() : Color{0.75f, 0.75f, 0.8f, 1.0f};
    }
  }
  // The title borrows the name of the type's level 1 item, and keeps its old text when the shop
  // has no such item.
  if (Parts.Title && _model->ShopItems.ContainsKey(ParkIds::ItemId(type, 1))) {
    Parts.Title->SetText(_model->ShopItems[ParkIds::ItemId(type, 1)].DisplayName() + " & co.");
  }
}

void ParkShopView::BuyFromPanel(const std::string& itemId) {
  // The buy only queues the building, and OnBuild is not called here, unlike in the shortcut path.
  // Refresh runs even after a refusal.
  if (_controller->UIBuyButtonPress(itemId)) ParkSounds::Play("coin");
  Refresh();
}

int ParkShopView::UnlockLevelOf(int type) const {
  const auto* row = _model->Tables.TypeUnlock(type);
  // Takes the lower of the type's own level and that of its placeholder's block: a type at 12 on a
  // block at 10 shows 10. A type without a row shows 0.
  return row ? std::min(row->UnlockLevel, _model->Tables.BlockUnlockLevel(row->BlockId)) : 0;
}

void ParkShopView::TellUnlockLevel(UIUnlockTooltip* tooltip, int type) {
  const std::string level = std::to_string(UnlockLevelOf(type));
  // Uses the translated text when TextOf is set, and the English sentence otherwise.
  if (tooltip) tooltip->Open(TextOf ? TextOf("park_locked_type", level) : "Unlocks at level " + level);
}

void ParkShopView::BuyFromShortcut(int type) {
  const std::string itemId = ShortcutItem(type);
  // An empty item means the shortcut has nothing to offer, so the tap only explains why. Nothing
  // in the model changed, hence no Refresh.
  if (itemId.empty()) {
    TellUnlockLevel(Parts.Shortcuts[type - 1].Tooltip, type);
    return;
  }
  if (ParkIds::Split(itemId)->Level == 0) {
    // The placeholder's type opens with a tap on the placeholder itself.
    for (const auto& [internalId, item] : _model->AllBuildings) {
      // Leaves the loop as soon as a tap succeeds, because TapPlaceholder changes the entry in the
      // very map being iterated. A placeholder that refuses the tap lets the search go on.
      if (item == itemId && _controller->TapPlaceholder(internalId)) break;
    }
  } else if (_controller->UIBuyButtonPress(itemId) && OnBuild) {
    OnBuild();
  }
  Refresh();
}

std::string ParkShopView::ShortcutItem(int type) const {
  // Three outcomes: "" for a locked type, the level 0 id when the type is known but its shop level
  // is 0, and otherwise the shop-level item if the shop lists it.
  if (!_model->TypeUnlockLevel.ContainsKey(type)) return "";
  const int level = _controller->ShopLevel(type);
  if (level == 0) return ParkIds::ItemId(type, 0);
  const std::string itemId = ParkIds::ItemId(type, level);
  return _model->ShopItems.ContainsKey(itemId) ? itemId : "";
}

Button* ParkShopView::CardButton(const std::string& itemId) const {
  const auto found = _cards.find(itemId);
  return found == _cards.end() ? nullptr : found->second.Buy;
}

Button* ParkShopView::TabButton(int type) const {
  const auto found = _tabs.find(type);
  return found == _tabs.end() ? nullptr : found->second;
}

UIUnlockTooltip* ParkShopView::TabTooltip(int type) const {
  const auto found = _tabTooltips.find(type);
  return found == _tabTooltips.end() ? nullptr : found->second;
}

void ParkShopView::MakeTab(int type) {
  if (Parts.Tabs == nullptr) return;
  // Uses the number of tabs already made, so a tab must be in _tabs before the next is built. With
  // a step of 230, four tabs sit at -345, -115, 115 and 345, centred on the row.
  const float x = (static_cast<float>(_tabs.size()) - 1.5f) * (TAB_SIZE.x + 30.0f);
  Button& tab = UiFactory::MakeButton(scene(), *Parts.Tabs, "Type " + std::to_string(type) + " tab button",
                                      "ui_panel_light", "", TAB_SIZE, {x, 0});
  Image& icon = UiFactory::MakeImage(scene(), tab.gameObject(), "Icon", "", {100, 100}, {0, 22});
  icon.preserveAspect = true;
  icon.raycastTarget = false;
  Text& lock = UiFactory::MakeText(scene(), tab.gameObject(), "Lock", "", {190, 36}, {0, -50}, 28);
  lock.color = Color{0.11f, 0.1f, 0.16f, 1.0f};
  lock.fontStyle = TextStyle::Bold;
  lock.raycastTarget = false;
  UIUnlockTooltip* tooltip = &UIUnlockTooltip::Build(scene(), tab.gameObject(), TAB_SIZE.y / 2.0f + 80.0f);
  tab.onClick.AddListener([this, type, tooltip] {
    // Checked at click time, so a tab made while its type was locked starts to open the type once
    // it is unlocked.
    if (_model->TypeUnlockLevel.ContainsKey(type)) {
      ShowType(type);
    } else {
      TellUnlockLevel(tooltip, type);
    }
  });
  _tabs[type] = &tab;
  _tabTooltips[type] = tooltip;
}

void ParkShopView::MakeCard(const std::string& itemId) {
  if (Parts.Cards == nullptr) return;
  const auto parts = ParkIds::Split(itemId);
  // Needs an id that splits and a level of at least 1, which Refresh checks before calling.
  const int index = parts->Level - 1;
  // Level 1 lands at x -324, y -195. Level 4 has index 3, so it starts the second row at x -324, y
  // -609.
  const Vector2 at{(static_cast<float>(index % CARD_COLUMNS) - 1.0f) * (CARD_SIZE.x + 24.0f),
                   -static_cast<float>(index / CARD_COLUMNS) * (CARD_SIZE.y + 24.0f) - CARD_SIZE.y / 2.0f};
  Image& card = UiFactory::MakeImage(scene(), *Parts.Cards, itemId, "ui_shop_card", CARD_SIZE, at, {0.5f, 1.0f});
  card.raycastTarget = false;
  Image& icon = UiFactory::MakeImage(scene(), card.gameObject(), "Icon", "", {190, 190}, {0, 60});
  icon.sprite = BuildingSprite(*this, itemId);
  icon.preserveAspect = true;
  icon.raycastTarget = false;
  Text& name = UiFactory::MakeText(scene(), card.gameObject(), "Name", _model->ShopItems[itemId].DisplayName(),
                                   {290, 50}, {0, -62}, 28);
  name.color = Color::Black();
  name.fontStyle = TextStyle::Bold;
  name.raycastTarget = false;
  Button& buy = UiFactory::MakeButton(scene(), card.gameObject(), "BuyButton", "ui_button", "", {250, 90}, {0, -140});
  Text& price = UiFactory::MakeText(scene(), buy.gameObject(), "Price", "", {240, 80}, {0, 0}, 40);
  price.fontStyle = TextStyle::Bold;
  price.raycastTarget = false;
  buy.onClick.AddListener([this, itemId] { BuyFromPanel(itemId); });
  _cards[itemId] = {&card.gameObject(), &buy, &price};
}

void ParkShopView::Refresh() {
  for (const int type : Types()) {
    // The check keeps repeated refreshes from stacking duplicate tabs, each with its own listener.
    if (!_tabs.count(type)) MakeTab(type);
  }
  for (const auto& [itemId, item] : _model->ShopItems) {
    if (!_cards.count(itemId) && item.Level() >= 1 && item.Level() <= _model->Tables.ItemMaxOf(item.Type())) {
      MakeCard(itemId);
    }
  }
  for (auto& [itemId, card] : _cards) {
    const auto price = _controller->PriceOf(itemId);
    // The price is tested first, so forSale also guarantees that the price read below exists.
    const bool forSale = price && _controller->IsForSale(itemId);
    card.Buy->interactable = forSale;
    card.Price->SetText(forSale ? "$ " + price->ToGroupedString() : "LOCKED");
    if (auto* icon = card.Root->Find("Icon")) {
      icon->GetComponent<Image>()->color = forSale ? Color::White() : Color{0.3f, 0.3f, 0.35f, 0.8f};
    }
  }
  for (auto& [type, tab] : _tabs) {
    const bool unlocked = _model->TypeUnlockLevel.ContainsKey(type);
    // A locked type has shop level 0, so its tab shows the level 0 picture.
    const int shown = _controller->ShopLevel(type);
    tab->gameObject().Find("Icon")->GetComponent<Image>()->sprite = BuildingSprite(*this, ParkIds::ItemId(type, shown));
    tab->gameObject().Find("Lock")->GetComponent<Text>()->SetText(
        unlocked ? "" : "Lv " + std::to_string(UnlockLevelOf(type)));
  }
  for (std::size_t i = 0; i < Parts.Shortcuts.size(); ++i) RefreshShortcut(static_cast<int>(i) + 1);
  // Cards made above start visible whatever their type, so the filter is applied again while the
  // panel is open.
  if (IsOpen() && _openType != 0) ShowType(_openType);
}

void ParkShopView::RefreshShortcut(int type) {
  // Types count from 1 here, so type must lie between 1 and the number of shortcuts.
  ParkShortcutParts& shortcut = Parts.Shortcuts[type - 1];
  const std::string itemId = ShortcutItem(type);
  const auto price = itemId.empty() ? std::nullopt : _controller->PriceOf(itemId);
  if (shortcut.Icon) {
    shortcut.Icon->sprite = BuildingSprite(*this, itemId.empty() ? ParkIds::ItemId(type, 0) : itemId);
    shortcut.Icon->color = itemId.empty() ? Color{0.35f, 0.35f, 0.4f, 1.0f} : Color::White();
  }
  if (shortcut.Price) {
    // Later lines override earlier ones: a price if known, "Lv n" for a type with no item, "TAP!"
    // for a level 0 item. An item whose price is not ready yet leaves the text blank.
    std::string text = price ? "$ " + price->ToGroupedString() : "";
    if (itemId.empty()) text = "Lv " + std::to_string(UnlockLevelOf(type));
    if (!itemId.empty() && ParkIds::Split(itemId)->Level == 0) text = "TAP!";
    shortcut.Price->SetText(text);
  }
}
