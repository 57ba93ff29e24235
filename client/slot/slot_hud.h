#pragma once
// The slot screen's own counters and buttons: the player's coins and spins, the recharge countdown
// next to the spins it adds, the bet multiplier and the auto-spin caption, kept up to date from the
// model every frame (texts are set only when their value changes); the bet button cycles through the
// multipliers that the bet table offers for the player's spins; and the spin button's press and
// release, which reach their listeners in the order they were added.
//
// The recharge band (the SpinRechargeTable row of the player's level) is selected whenever the level
// changes.
#include <string>
#include <vector>

#include "foundation/hook_event.h"
#include "platform/component.h"
#include "platform/ui/pointer_events.h"

class SlotMachineM;

namespace Zorbel::Platform {
class Text;
}

class SpinButtonInput : public Zorbel::Platform::Component,
                        public Zorbel::Platform::IPointerDownHandler,
                        public Zorbel::Platform::IPointerUpHandler {
 public:
  // true on press, false on release.
  Zorbel::Base::HookEvent<bool> OnPress;
  void OnPointerDown(Zorbel::Platform::PointerEventData&) override { OnPress.Invoke(true); }
  void OnPointerUp(Zorbel::Platform::PointerEventData&) override { OnPress.Invoke(false); }
};

class SlotHud : public Zorbel::Platform::Component {
 public:
  SlotMachineM* Model = nullptr;
  Zorbel::Platform::Text* CoinsText = nullptr;
  Zorbel::Platform::Text* SpinsText = nullptr;
  Zorbel::Platform::Text* RechargeText = nullptr;
  Zorbel::Platform::Text* BetText = nullptr;
  Zorbel::Platform::Text* AutoText = nullptr;

  // The next multiplier the bet table offers for the player's spins (from the first again after the
  // last); only while the machine is idle.
  void CycleBet();
  // The multipliers of the last bet row whose spin threshold the player's spins reach.
  std::vector<int> OfferedBets() const;
  void SelectRechargeBand();

 protected:
  void Update() override;

 private:
  int _shownSpins = -1;
  int _shownBet = -1;
  int _shownLevel = -1;
  bool _shownLock = true;
  std::string _shownCoins;
  std::string _shownCountdown = "-";
};
