#pragma once
// The slot screen's own counters and buttons: the player's coins and spins, the recharge countdown
// next to the spins it adds, the bet multiplier and the auto-spin caption, kept up to date from the
// model every frame (texts are set only when their value changes); the bet button cycles through the
// multipliers that the bet table offers for the player's spins; and the spin button's press and
// release, which reach their listeners in the order they were added.
//
// The recharge band (the SpinRechargeTable row of the player's level) is selected whenever the level
// changes. The spin meter (updated when the machine is at rest, or at once while awards are paid out)
// shows the spins up to the recharge maximum with "FULL" at the maximum and
// "+{n} EXTRA" above it. The bet options are those of the last bet row (scanning from the end) whose
// spin threshold the player's spins reach, re-read on every change of the spins; a change leaves the
// multiplier as it is until the next cycle, which moves the bet index on and wraps to the first option.
// The common layer's spin advert button pulses while the player's level has unlocked spin adverts and
// the spins are at or below the hint amount.
#include <string>
#include <vector>

#include "foundation/hook_event.h"
#include "platform/component.h"
#include "platform/ui/pointer_events.h"

class SlotMachineM;

namespace Zorbel::Platform {
class Text;
class Transform;
}  // namespace Zorbel::Platform

class SpinButtonInput : public Zorbel::Platform::Component,
                        public Zorbel::Platform::IPointerDownHandler,
                        public Zorbel::Platform::IPointerUpHandler {
 public:
  // true on press, false on release.
  Zorbel::Base::HookEvent<bool> OnPress;
  void OnPointerDown(Zorbel::Platform::PointerEventData&) override { OnPress.Invoke(true); }
  void OnPointerUp(Zorbel::Platform::PointerEventData&) override { OnPress.Invoke(false); }
};

// What the spin meter shows: the spins up to the recharge maximum and its caption.
struct SpinMeterCaption {
  int Shown = 0;
  std::string Caption;
};

class SlotHud : public Zorbel::Platform::Component {
 public:
  SlotMachineM* Model = nullptr;
  Zorbel::Platform::Text* CoinsText = nullptr;
  Zorbel::Platform::Text* SpinsText = nullptr;
  Zorbel::Platform::Text* RechargeText = nullptr;
  Zorbel::Platform::Text* BetText = nullptr;
  Zorbel::Platform::Text* AutoText = nullptr;
  Zorbel::Platform::Text* SpinCaptionText = nullptr;
  Zorbel::Platform::Transform* AdsSpinButton = nullptr;

  // The next bet index (the first again after the last option); only while the machine is idle and no
  // award is showing.
  void CycleBet();
  // The multipliers of the last bet row whose spin threshold the player's spins reach (none when no
  // row is reached).
  std::vector<int> OfferedBets() const;
  void UpdateBetOptions();
  void SelectRechargeBand();
  static SpinMeterCaption MeterCaption(int spins, int rechargeMax);
  static bool HintsAdvert(int spins, int hintAmount, int level, int unlockLevel) {
    return level >= unlockLevel && spins <= hintAmount;
  }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void StartBets();
  void OnBetIndex(const int& index);
  void ShowSpinMeter();
  void PulseAdvertButton();

  bool _listening = false;
  bool _shownFull = false;
  bool _meterPending = true;
  float _hintTime = 0.0f;
  int _shownSpins = -1;
  int _shownBet = -1;
  int _shownLevel = -1;
  bool _shownLock = true;
  std::string _shownCoins;
  std::string _shownCountdown = "-";
};
