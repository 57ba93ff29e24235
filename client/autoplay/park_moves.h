#pragma once
// The autoplay player's moves in the park: buying from the shop (its button, a type's tab, a card)
// or with a type's shortcut, dragging a building onto an equal one (merge), onto a free block (move),
// onto the delete area and confirming or cancelling (sell), tapping a type's placeholder (unlocks the
// type), and two fingers on two buildings at once. The park's model and view are only read, to choose
// a move and to find where its buildings and blocks are on the screen.
#include <map>
#include <random>
#include <string>
#include <vector>

#include "autoplay/common_moves.h"
#include "autoplay/play_record.h"
#include "autoplay/player_hand.h"

class ThemeParkM;
class ThemeParkV;
class ThemeParkC;

namespace Autoplay {

class ParkMoves {
 public:
  ParkMoves(PlayerHand& hand, CommonMoves& common, PlayRecord& record, std::mt19937& random)
      : _hand(hand), _common(common), _record(record), _random(random) {}

  ThemeParkM* Model() const;
  ThemeParkV* View() const;
  bool Ready() const;
  // Whether every building action has been answered by the backend.
  bool Settled() const;
  // Waits until the backend has answered every action (the batching window included).
  bool Settle(float seconds = 20.0f);

  // One move picked at random among those the park allows now; whether one was made.
  bool Act();
  bool BuyFromShop();
  bool BuyWithShortcut();
  bool Merge();
  bool Move();
  bool Sell(bool confirm);
  bool UnlockType();
  bool TwoFingers();

  // Item id -> count of the buildings of level 1 and above on the park's blocks.
  std::map<std::string, int> OwnedCounts() const;
  std::map<int, int> CountsByLevel() const;

 private:
  std::vector<std::string> FreeBlocks() const;
  std::vector<std::string> Movable() const;
  template <class T>
  const T& Pick(const std::vector<T>& list) {
    return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(_random)];
  }
  bool BuildingPoint(const std::string& internalId, Zorbel::Platform::Vector2& point) const;
  bool BlockPoint(const std::string& blockId, Zorbel::Platform::Vector2& point) const;
  void WaitConstruction();

  PlayerHand& _hand;
  CommonMoves& _common;
  PlayRecord& _record;
  std::mt19937& _random;
};

}  // namespace Autoplay
