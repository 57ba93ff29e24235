#pragma once
// The closing check of an autoplay run: the client's coins, spins, XP and level (its data fields) and
// its park (the buildings of level 1 and above on its blocks) against the backend's player data and
// inventory, read through the run's own backend SDK. Each difference is one line.
#include <map>
#include <string>
#include <vector>

#include "autoplay/player_hand.h"

namespace GameScenes {
struct SharedAssets;
}

namespace Autoplay {

struct Agreement {
  bool answered = false;  // false: the backend did not answer in time
  std::vector<std::string> differences;
  bool Agrees() const { return answered && differences.empty(); }
};

// `park` maps item id to count as the client holds it.
Agreement CheckAgreement(PlayerHand& hand, GameScenes::SharedAssets& assets, const std::map<std::string, int>& park);

}  // namespace Autoplay
