#include "slot/slot_hud.h"

#include <algorithm>
#include <sstream>

#include "foundation/big_integer.h"
#include "platform/ui/text.h"
#include "services/audio_manager.h"
#include "slot/slot_machine_m.h"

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
  std::string csv = "1";
  for (int row = 0; row < table.NoOfRows(); ++row) {
    table.SetRow(row);
    if (Model->PlayerSpins->Value() >= Model->BetSpinRangeLow->Value()) csv = Model->BetOptionsCsv->Value();
  }
  std::vector<int> bets;
  std::stringstream stream(csv);
  for (std::string piece; std::getline(stream, piece, ',');) bets.push_back(std::stoi(piece));
  return bets;
}

void SlotHud::CycleBet() {
  if (Model->State->Value() != SlotMachineState::IDLE || Model->IsAwarding) return;
  const std::vector<int> bets = OfferedBets();
  auto current = std::find(bets.begin(), bets.end(), Model->BetMultiplier->Value());
  const int next = (current == bets.end() || current + 1 == bets.end()) ? bets.front() : *(current + 1);
  Model->BetMultiplier->SetValue(next);
  if (Model->SlotBetClip) Zorbel::Audio::AudioManager::Instance().PlayEffect(Model->SlotBetClip, true, false);
}

void SlotHud::Update() {
  if (Model == nullptr || Model->State == nullptr) return;
  if (Model->PlayerLevel->Value() != _shownLevel) {
    _shownLevel = Model->PlayerLevel->Value();
    SelectRechargeBand();
  }
  if (CoinsText && Model->PlayerCoins->Value() != _shownCoins) {
    _shownCoins = Model->PlayerCoins->Value();
    Zorbel::Base::BigInteger coins;
    CoinsText->SetText(Zorbel::Base::BigInteger::TryParse(_shownCoins, coins) ? coins.ToGroupedString() : _shownCoins);
  }
  if (SpinsText && Model->PlayerSpins->Value() != _shownSpins) {
    _shownSpins = Model->PlayerSpins->Value();
    SpinsText->SetText(std::to_string(_shownSpins) + "/" + std::to_string(Model->SpinRechargeMax->Value()));
  }
  const bool full = Model->PlayerSpins->Value() >= Model->SpinRechargeMax->Value();
  const std::string& countdown = full ? std::string() : Model->SpinRechargeCountdown->Value();
  if (RechargeText && countdown != _shownCountdown) {
    _shownCountdown = countdown;
    RechargeText->SetText(countdown.empty() ? "" : "+" + std::to_string(Model->SpinRechargeAmt->Value()) + " in " + countdown);
  }
  if (BetText && Model->BetMultiplier->Value() != _shownBet) {
    _shownBet = Model->BetMultiplier->Value();
    BetText->SetText("x" + std::to_string(_shownBet));
  }
  if (AutoText && Model->IsSpinLock->Value() != _shownLock) {
    _shownLock = Model->IsSpinLock->Value();
    AutoText->SetText(_shownLock ? "AUTO SPIN" : "HOLD FOR AUTO");
  }
}
