#pragma once
// The autoplay player's moves on what both screens share: the panels that open over everything
// (level-up, rating, feedback, the slot screen's award panel, the daily popup), the top bar's switch,
// settings, daily and advert buttons, and taps while the screen switch is running. Every move taps
// through the hand; the common view is only read.
#include <random>

#include "autoplay/play_record.h"
#include "autoplay/player_hand.h"
#include "common/main_view.h"

class CommonV;

namespace Autoplay {

class CommonMoves {
 public:
  // The slot screen's award panel, over the common layer while it shows.
  static constexpr const char* AWARD_PANEL = "Canvas/Screen/SlotPanels/AwardPanel";

  CommonMoves(PlayerHand& hand, PlayRecord& record, std::mt19937& random)
      : _hand(hand), _record(record), _random(random) {}

  CommonV* View() const;
  // The screen shown, once no switch runs (NONE while one does or before the main scene).
  MainView Shown() const;
  bool ErrorPanelShown() const;
  // Closes whatever panel or popup lies over the screens; whether one was closed.
  bool ClosePanels();
  // Taps the switch button and waits for the other screen.
  bool Switch();
  // Taps the switch button and, while the clouds cover the screen, taps it again and taps around
  // (a player who does not wait for the transition).
  bool SwitchWithTaps();
  void VisitSettings();
  // Taps the daily button; a popup that opens is tapped closed.
  void DailyBonus();
  // Taps the coin or spin advert button when it is shown, and waits for the advert to end. Stops
  // after MAX_ADVERTS, unless it is the `last` one of the run.
  bool WatchAdvert(bool forCoins, bool last = false);

 private:
  static constexpr int MAX_ADVERTS = 8;
  bool TapPanelButton(const char* panel, const char* button);

  PlayerHand& _hand;
  PlayRecord& _record;
  std::mt19937& _random;
  int _adverts = 0;
};

}  // namespace Autoplay
