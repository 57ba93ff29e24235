/*
 * Feeds awards to the panel one by one, the front of the deque being the one on show. Enqueue
 * starts the panel only when nothing was waiting, and PanelClosed moves it on.
 */
#include "slot/award_queue.h"

#include "slot/slot_machine_m.h"

void AwardQueue::Enqueue(Award award) {
  _pending.push_back(std::move(award));
  if (_pending.size() == 1) {
    SetBusy(true);
    ShowFront();
  }
}

void AwardQueue::PanelClosed() {
  if (_pending.empty()) return;
  Award collected = std::move(_pending.front());
  _pending.pop_front();
  // Runs while IsAwarding is still set, so the idle flag is refreshed only after the award is
  // applied.
  if (collected.OnCollected) collected.OnCollected();
  if (_pending.empty()) {
    SetBusy(false);
    return;
  }
  ShowFront();
}

void AwardQueue::ShowFront() {
  const Award& award = _pending.front();
  _hookShowPanel.Invoke(award.Spins, award.Coins);
}

void AwardQueue::SetBusy(bool busy) {
  _model.IsAwarding = busy;
  if (_model.IsSlotMachineIdle == nullptr) return;
  _model.IsSlotMachineIdle->Value = _model.IsAtRest();
}

void MirrorGrantedTotals(SlotMachineM& model, int spins, const Zorbel::Base::BigInteger& coins) {
  if (spins > 0) model.PlayerSpins->SetValue(model.PlayerSpins->Value() + spins);
  if (coins > 0) {
    Zorbel::Base::BigInteger current;
    // Coin text that does not parse counts as zero.
    if (!Zorbel::Base::BigInteger::TryParse(model.PlayerCoins->Value(), current)) current = Zorbel::Base::BigInteger();
    model.PlayerCoins->SetValue((current + coins).ToString());
  }
}
