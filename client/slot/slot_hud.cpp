/*
 * Polls the model each frame and redraws what differs from the _shown copies, whose start values
 * such as -1 bring about the first draw. A bet runs through an observer: CycleBet moves the bet
 * index, OnBetIndex turns it into a multiplier, and Update draws that. Table reads work by cursor:
 * SetRow picks the row, and the model's fields then give that row's values.
 */
#include "slot/slot_hud.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "foundation/big_integer.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/transform.h"
#include "platform/ui/text.h"
#include "services/audio_manager.h"
#include "slot/slot_machine_m.h"

// The result is the table's cursor: returning early leaves it on the first band that holds the
// level. If none does, it stays on the last row.
void SlotHud::SelectRechargeBand() {
  Zorbel::Data::DataTable& table = *Model->SpinRechargeTable;
  const int level = Model->PlayerLevel->Value();
  for (int row = 0; row < table.NoOfRows(); ++row) {
    table.SetRow(row);
    if (Model->SpinRechargeLvlMin->Value() <= level && level <= Model->SpinRechargeLvlMax->Value()) return;
  }
}

std::vector<int> SlotHud::OfferedBets() const {
  Zorbel::Data::DataTable& table = *Model->BetOptionsTable;
  // Going from the end needs thresholds that rise with the rows: with rows from 0, 50 and 100
  // spins, a player with 70 skips 100 and gets the row of 50.
  for (int row = table.NoOfRows() - 1; row >= 0; --row) {
    table.SetRow(row);
    if (Model->BetSpinRangeLow->Value() > Model->PlayerSpins->Value()) continue;
    std::vector<int> bets;
    std::stringstream stream(Model->BetOptionsCsv->Value());
    // "1,2,5" becomes 1, 2 and 5; std::stoi throws on a piece that holds no number.
    for (std::string piece; std::getline(stream, piece, ',');) bets.push_back(std::stoi(piece));
    return bets;
  }
  return {};
}

void SlotHud::UpdateBetOptions() {
  // With no row reached the options stay as they were; the multiplier is chosen again only by a cycle.
  if (std::vector<int> offered = OfferedBets(); !offered.empty()) Model->CurrentBetOption = std::move(offered);
}

void SlotHud::CycleBet() {
  if (Model->State->Value() != SlotMachineState::IDLE || Model->IsAwarding) return;
  // May go one past the last option; OnBetIndex brings it back. With three options the index runs
  // 0, 1, 2, 3 and at once 0.
  Model->CurrentBetIndex->SetValue(Model->CurrentBetIndex->Value() + 1);
  if (Model->SlotBetClip) Zorbel::Audio::AudioManager::Instance().PlayEffect(Model->SlotBetClip, true, false);
}

void SlotHud::OnBetIndex(const int& index) {
  const std::vector<int>& options = Model->CurrentBetOption;
  if (options.empty()) return;
  if (index >= static_cast<int>(options.size()) || index < 0) {
    Model->CurrentBetIndex->SetValue(0);
    return;
  }
  Model->BetMultiplier->SetValue(options[static_cast<std::size_t>(index)]);
}

void SlotHud::StartBets() {
  // Options come first, so that the notice for index 0 finds one to choose.
  UpdateBetOptions();
  Model->CurrentBetIndex->RegisterOnChange(Zorbel::Data::OnNotify<int>(this, &SlotHud::OnBetIndex));
  _listening = true;
  Model->CurrentBetIndex->SetValue(0);
}

void SlotHud::OnDestroy() {
  if (_listening) Model->CurrentBetIndex->UnRegisterOnChange(Zorbel::Data::OnNotify<int>(this, &SlotHud::OnBetIndex));
}

void SlotHud::Update() {
  if (Model == nullptr || Model->State == nullptr) return;
  // The model builds the bet index when its domain starts, which may follow this component's start.
  if (!_listening && Model->CurrentBetIndex) StartBets();
  if (Model->PlayerLevel->Value() != _shownLevel) {
    _shownLevel = Model->PlayerLevel->Value();
    SelectRechargeBand();
  }
  if (CoinsText && Model->PlayerCoins->Value() != _shownCoins) {
    _shownCoins = Model->PlayerCoins->Value();
    Zorbel::Base::BigInteger coins;
    CoinsText->SetText(Zorbel::Base::BigInteger::TryParse(_shownCoins, coins) ? coins.ToGroupedString() : _shownCoins);
  }
  if (Model->PlayerSpins->Value() != _shownSpins) {
    _shownSpins = Model->PlayerSpins->Value();
    UpdateBetOptions();
    // Only marked here: several changes during a spin end in one redraw with the values of that
    // moment.
    _meterPending = true;
  }
  // The meter waits for the machine at rest, except while awards are paid out.
  if (_meterPending && (Model->State->Value() == SlotMachineState::IDLE || Model->IsAwarding)) {
    _meterPending = false;
    ShowSpinMeter();
  }
  const bool full = Model->PlayerSpins->Value() >= Model->SpinRechargeMax->Value();
  if (full != _shownFull) {
    _shownFull = full;
    _meterPending = true;
  }
  // When the spins are full the countdown is blank whatever the model holds; the reference keeps
  // the temporary string alive for the lines below.
  const std::string& countdown = full ? std::string() : Model->SpinRechargeCountdown->Value();
  if (RechargeText && countdown != _shownCountdown) {
    _shownCountdown = countdown;
    RechargeText->SetText(
        countdown.empty() ? "" : "+" + std::to_string(Model->SpinRechargeAmt->Value()) + " in " + countdown);
  }
  if (BetText && Model->BetMultiplier->Value() != _shownBet) {
    _shownBet = Model->BetMultiplier->Value();
    BetText->SetText("x" + std::to_string(_shownBet));
  }
  PulseAdvertButton();
  if (AutoText && Model->IsSpinLock->Value() != _shownLock) {
    _shownLock = Model->IsSpinLock->Value();
    AutoText->SetText(_shownLock ? "AUTO SPIN" : "HOLD FOR AUTO");
  }
}

SpinMeterCaption SlotHud::MeterCaption(int spins, int rechargeMax) {
  // With a maximum of 50, 57 spins give 50 and "+7 EXTRA", 50 give "FULL" and 30 no caption.
  if (spins > rechargeMax) return {rechargeMax, "+" + std::to_string(spins - rechargeMax) + " EXTRA"};
  if (spins == rechargeMax) return {spins, "FULL"};
  return {spins, ""};
}

void SlotHud::ShowSpinMeter() {
  const int rechargeMax = Model->SpinRechargeMax->Value();
  const SpinMeterCaption caption = MeterCaption(Model->PlayerSpins->Value(), rechargeMax);
  if (SpinsText) SpinsText->SetText(std::to_string(caption.Shown) + "/" + std::to_string(rechargeMax));
  if (SpinCaptionText) SpinCaptionText->SetText(caption.Caption);
}

void SlotHud::PulseAdvertButton() {
  if (AdsSpinButton == nullptr || Model->HintSpinAdsAmount == nullptr || Model->UnlockSpinAdsPlayerLevel == nullptr)
    return;
  if (!HintsAdvert(Model->PlayerSpins->Value(), Model->HintSpinAdsAmount->Value(), Model->PlayerLevel->Value(),
                   Model->UnlockSpinAdsPlayerLevel->Value())) {
    // Back to zero so that the next pulse starts from the button's normal size.
    _hintTime = 0.0f;
    AdsSpinButton->SetLocalScale(Zorbel::Platform::Vector3::one());
    return;
  }
  _hintTime += engine().clock().deltaTime();
  // Swings between 0.92 and 1.08, about once a second.
  const float grow = 1.0f + 0.08f * std::sin(_hintTime * 6.0f);
  AdsSpinButton->SetLocalScale({grow, grow, 1.0f});
}
