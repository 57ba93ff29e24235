/*
 * Plays the park by reading its model and view to find a possible action, turning buildings and
 * blocks into screen points, and then tapping or dragging through the hand. Act is the entry: it
 * checks Ready, tries an unlock and otherwise draws one move at random. The moves dereference the
 * model and view without a null check and so rely on Ready having passed. A move answers false
 * when its conditions are not met. Settled, Settle and the counts serve the caller between and
 * after the moves.
 */
#include "autoplay/park_moves.h"

#include "park/block.h"
#include "park/building.h"
#include "park/park_ids.h"
#include "park/park_shop_view.h"
#include "park/theme_park_c.h"
#include "park/theme_park_m.h"
#include "park/theme_park_v.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/selectable.h"

namespace Autoplay {

using namespace Zorbel::Platform;

ThemeParkM* ParkMoves::Model() const { return _hand.engine().scene().FindObjectOfType<ThemeParkM>(true); }
ThemeParkV* ParkMoves::View() const { return _hand.engine().scene().FindObjectOfType<ThemeParkV>(true); }

bool ParkMoves::Ready() const {
  const ThemeParkM* model = Model();
  return model != nullptr && View() != nullptr && model->ShopDataReady.Value() && !model->ParkInputLocked.Value() &&
         !View()->IsConstructing();
}

// With no model or controller in the scene nothing can be pending, so the answer is true and
// Settle does not wait out its time.
bool ParkMoves::Settled() const {
  const ThemeParkM* model = Model();
  ThemeParkC* controller = _hand.engine().scene().FindObjectOfType<ThemeParkC>(true);
  if (model == nullptr || controller == nullptr) return true;
  return controller->Channel().IsIdle() && model->CreateBuildingsQueue.empty() && !model->ParkInputLocked.Value() &&
         !View()->IsConstructing();
}

bool ParkMoves::Settle(float seconds) {
  return _hand.Until([&] { return Settled(); }, seconds);
}

std::vector<std::string> ParkMoves::FreeBlocks() const {
  std::vector<std::string> blocks;
  ThemeParkM& model = *Model();
  for (const auto& row : model.Tables.Blocks) {
    // An occupied block has a state of its own, UNLOCKED_OCCUPIED, so UNLOCKED alone means free
    // land.
    if (model.ParkBlockStates[row.BlockId] == BlockState::UNLOCKED) blocks.push_back(row.BlockId);
  }
  return blocks;
}

// Leaves out level 0 placeholders, which UnlockType handles, and buildings that stand on no block.
std::vector<std::string> ParkMoves::Movable() const {
  std::vector<std::string> ids;
  ThemeParkM& model = *Model();
  for (const auto& [internalId, itemId] : model.AllBuildings) {
    if (ParkIds::Split(itemId)->Level >= 1 && !model.BlockOf(internalId).empty()) ids.push_back(internalId);
  }
  return ids;
}

// The point is written on success alone; on false it keeps its old value and must not be used.
bool ParkMoves::BuildingPoint(const std::string& internalId, Vector2& point) const {
  Building* building = View()->BuildingOf(internalId);
  if (building == nullptr) return false;
  const auto found = _hand.PointOf(building->gameObject());
  if (found) point = *found;
  return found.has_value();
}

bool ParkMoves::BlockPoint(const std::string& blockId, Vector2& point) const {
  Block* block = View()->BlockOf(blockId);
  if (block == nullptr) return false;
  const auto found = _hand.PointOf(block->gameObject());
  if (found) point = *found;
  return found.has_value();
}

void ParkMoves::WaitConstruction() {
  _hand.Until([&] { return !View()->IsConstructing() && Model()->CreateBuildingsQueue.empty(); }, 5.0f);
}

// The roll shares out as 22 in 100 for the shop, 18 shortcut, 28 merge, 8 move, 14 sell and 10 two
// fingers. A false answer means the chosen move was not completed; no other is tried in its place.
bool ParkMoves::Act() {
  if (!Ready()) return false;
  // A new type's placeholder on open land is tapped at once, as a player does.
  if (UnlockType()) return true;
  const int roll = std::uniform_int_distribution<int>(0, 99)(_random);
  if (roll < 22) return BuyFromShop();
  if (roll < 40) return BuyWithShortcut();
  if (roll < 68) return Merge();
  if (roll < 76) return Move();
  // Within the sell range, 76 to 86 confirms the sale and 87 to 89 cancels it.
  if (roll < 90) return Sell(roll < 87);
  return TwoFingers();
}

bool ParkMoves::BuyFromShop() {
  ThemeParkV& view = *View();
  ThemeParkM& model = *Model();
  if (FreeBlocks().empty() || view.Shop == nullptr) return false;
  std::vector<std::string> items;
  for (const auto& [itemId, item] : model.ShopItems) {
    const Button* card = view.Shop->CardButton(itemId);
    // Cards that do not take taps are left out, so the pick falls on an item the shop offers at
    // this moment.
    if (card != nullptr && card->interactable) items.push_back(itemId);
  }
  if (items.empty()) return false;
  const std::string itemId = Pick(items);
  _hand.Tap(view.Parts.ShopButton->gameObject());
  _hand.Wait(0.5f);
  if (Button* tab = view.Shop->TabButton(ParkIds::Split(itemId)->Type)) _hand.Tap(tab->gameObject());
  _hand.Frames(2);
  // Looked up again by item id after the tab tap, since frames have run since the first look.
  if (Button* card = view.Shop->CardButton(itemId)) _hand.Tap(card->gameObject());
  _hand.Frames(2);
  // The shop may have closed by itself after the card tap, so Close is tapped just when it is
  // still open.
  if (view.Shop->IsOpen()) _hand.Tap(view.Shop->Parts.Close->gameObject());
  _hand.Wait(0.3f);
  WaitConstruction();
  _record.Count("shop buy");
  return true;
}

bool ParkMoves::BuyWithShortcut() {
  ThemeParkV& view = *View();
  if (view.Shop == nullptr || view.Shop->Parts.Shortcuts.empty()) return false;
  // Holds indexes of the shortcuts visible now, so the pick cannot land on a hidden button.
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < view.Shop->Parts.Shortcuts.size(); ++i) {
    const Button* button = view.Shop->Parts.Shortcuts[i].Button;
    if (button != nullptr && button->gameObject().activeInHierarchy()) shown.push_back(i);
  }
  if (shown.empty()) return false;
  _hand.Tap(view.Shop->Parts.Shortcuts[Pick(shown)].Button->gameObject());
  WaitConstruction();
  _record.Count(FreeBlocks().empty() ? "shortcut on a full park" : "shortcut buy");
  return true;
}

bool ParkMoves::Merge() {
  ThemeParkM& model = *Model();
  std::map<std::string, std::vector<std::string>> byItem;
  for (const auto& id : Movable()) byItem[model.AllBuildings[id]].push_back(id);
  std::vector<std::vector<std::string>> pairs;
  for (const auto& [itemId, ids] : byItem) {
    // A group needs two buildings of the same item and data for the next level, which leaves out
    // items already at the top. A group of three still makes one entry, of which the first two are
    // used.
    if (ids.size() >= 2 && model.AllBuildingsData.GetData(*ParkIds::NextLevel(itemId))) pairs.push_back(ids);
  }
  if (pairs.empty()) return false;
  const auto ids = Pick(pairs);
  Vector2 from, to;
  // The drop aims at the block under the second building, not at the building itself.
  if (!BuildingPoint(ids[0], from) || !BlockPoint(model.BlockOf(ids[1]), to)) return false;
  _hand.Drag(from, to);
  _hand.Wait(0.4f);
  _record.Count("merge");
  return true;
}

bool ParkMoves::Move() {
  const auto free = FreeBlocks();
  const auto movable = Movable();
  if (free.empty() || movable.empty()) return false;
  Vector2 from, to;
  // Buildings are picked before blocks, and a building without a screen point ends the move before
  // a block is drawn.
  if (!BuildingPoint(Pick(movable), from) || !BlockPoint(Pick(free), to)) return false;
  _hand.Drag(from, to);
  _hand.Wait(0.2f);
  _record.Count("move");
  return true;
}

bool ParkMoves::Sell(bool confirm) {
  ThemeParkV& view = *View();
  const auto movable = Movable();
  if (movable.empty() || view.Parts.DeleteArea == nullptr) return false;
  Vector2 from;
  const auto to = _hand.PointOf(*view.Parts.DeleteArea);
  if (!to || !BuildingPoint(Pick(movable), from)) return false;
  _hand.Drag(from, *to);
  _hand.Wait(0.3f);
  // The sale hangs on the confirm dialog; if the drop did not open it there is no button to tap.
  if (!view.IsDeleteConfirmOpen()) return false;
  _hand.Tap((confirm ? view.Parts.DeleteConfirm : view.Parts.DeleteCancel)->gameObject());
  _hand.Wait(0.3f);
  _record.Count(confirm ? "sell" : "sell cancelled");
  return true;
}

bool ParkMoves::UnlockType() {
  ThemeParkM& model = *Model();
  for (const auto& [internalId, itemId] : model.AllBuildings) {
    const std::string block = model.BlockOf(internalId);
    // Looks for a level 0 building on an occupied open block; those on blocks in another state are
    // passed over.
    if (ParkIds::Split(itemId)->Level != 0 || model.ParkBlockStates[block] != BlockState::UNLOCKED_OCCUPIED) continue;
    Vector2 point;
    if (!BuildingPoint(internalId, point)) continue;
    // A copy, because internalId refers into AllBuildings, and the frames run by the tap and the
    // wait may change that map. For the same reason both paths below return instead of going on
    // with the loop.
    const std::string id = internalId;
    _hand.Tap(point);
    _hand.Wait(0.4f);
    // The unlock took if the building is still there under its id and has left level 0.
    if (!model.AllBuildings.ContainsKey(id) || ParkIds::Split(model.AllBuildings[id])->Level == 0) return false;
    _record.Count("type unlock");
    return true;
  }
  return false;
}

// Two pointers pick up two different buildings and bring both to the same free block, so at least
// two movable buildings are needed.
bool ParkMoves::TwoFingers() {
  const auto movable = Movable();
  const auto free = FreeBlocks();
  if (movable.size() < 2 || free.empty()) return false;
  Vector2 first, second, to;
  if (!BuildingPoint(movable[0], first) || !BuildingPoint(movable[1], second) || !BlockPoint(Pick(free), to)) {
    return false;
  }
  _hand.Press(first, 1);
  _hand.Press(second, 2);
  // Eight equal steps with both fingers moving in turn: from x 100 to x 300, step 4 has t 0.5 and
  // lands on 200.
  for (int i = 1; i <= 8; ++i) {
    const float t = static_cast<float>(i) / 8.0f;
    _hand.Move({first.x + (to.x - first.x) * t, first.y + (to.y - first.y) * t}, 1);
    _hand.Move({second.x + (to.x - second.x) * t, second.y + (to.y - second.y) * t}, 2);
  }
  // The second finger lets go first, while the first still holds its building over the same block.
  _hand.Release(to, 2);
  _hand.Release(to, 1);
  _hand.Wait(0.4f);
  _record.Count("two fingers");
  return true;
}

// Goes block by block, so a building that is on no block is not counted, and neither are empty
// blocks or level 0 placeholders. Without a model the map is empty.
std::map<std::string, int> ParkMoves::OwnedCounts() const {
  std::map<std::string, int> counts;
  const ThemeParkM* model = Model();
  if (model == nullptr) return counts;
  for (const auto& [blockId, internalId] : model->ParkBuildings) {
    if (internalId.empty()) continue;
    const std::string& itemId = model->AllBuildings[internalId];
    if (ParkIds::Split(itemId)->Level >= 1) ++counts[itemId];
  }
  return counts;
}

// Sums over items of the same level: two of one level 1 item and three of another give 5 for level
// 1.
std::map<int, int> ParkMoves::CountsByLevel() const {
  std::map<int, int> levels;
  for (const auto& [itemId, count] : OwnedCounts()) levels[ParkIds::Split(itemId)->Level] += count;
  return levels;
}

}  // namespace Autoplay
