#pragma once
// The one queue of the slot screen's award panel: quest rewards, level-up rewards and the daily bonus
// are shown one at a time, in the order they arrived, each exactly once. The panel is asked to show an
// award through _hookShowPanel (spins, coins); it reports its close with PanelClosed, which runs the
// award's collect action (for quests and level-ups, the local mirror of what the backend already
// granted) and shows the next. A close with nothing showing is ignored, so a stray tap counts nothing
// twice.
//
// While awards are queued or showing the model's IsAwarding is set and the shared idle flag is down:
// spinning, betting, adverts and screen switching wait for the last award to be collected.
#include <deque>
#include <functional>
#include <string>

#include "foundation/big_integer.h"
#include "foundation/hook_event.h"

class SlotMachineM;

struct Award {
  int Spins = 0;
  Zorbel::Base::BigInteger Coins;
  // Runs once, when the panel showing this award closes.
  std::function<void()> OnCollected;
  // The award waits for the player's tap before it flies to the meters (quests); otherwise it is held
  // for the timings' RewardHoldTime.
  bool TapToCollect = false;
  std::string Title = "REWARD!";
};

class AwardQueue {
 public:
  explicit AwardQueue(SlotMachineM& model) : _model(model) {}

  Zorbel::Base::HookEvent<int, const Zorbel::Base::BigInteger&> _hookShowPanel;

  void Enqueue(Award award);
  void PanelClosed();
  bool Busy() const { return !_pending.empty(); }
  std::size_t Pending() const { return _pending.size(); }
  // The award on the panel (only while Busy).
  const Award& Showing() const { return _pending.front(); }

 private:
  void ShowFront();
  void SetBusy(bool busy);

  SlotMachineM& _model;
  std::deque<Award> _pending;
};

// Adds an award's spins and coins to the player's local totals (the backend has stored them already).
void MirrorGrantedTotals(SlotMachineM& model, int spins, const Zorbel::Base::BigInteger& coins);
