/*
 * Builds the model's observables and look-up maps at start and then keeps the machine state
 * mirrored. InitModel has to run before State or IsSpinLock is used, because both are null until
 * then. After that a change of State flows through MirrorState, while SelectPlayerLevelRow and
 * IsAtRest serve callers on demand.
 */
#include "slot/slot_machine_m.h"

#include "foundation/zb_exception.h"

namespace {

// Adds every bomb sound of `sounds` to `map`; a key twice is a fault.
void AddBombSounds(const std::vector<BombAudio>& sounds, std::map<char, SlotMachineM::Clip>& map, const char* what) {
  for (const BombAudio& sound : sounds) {
    if (!map.emplace(sound.Key, sound.SfxClip).second) {
      throw Zorbel::Base::ZbException(std::string("duplicate bomb sound key ") + sound.Key + " in " + what);
    }
  }
}

}  // namespace

void SlotMachineM::InitModel() {
  BaseModel::InitModel();
  State = std::make_unique<Zorbel::Data::ObservableObject<SlotMachineState>>();
  // The starting value is set before MirrorState is registered, so this call does not write to
  // StateDataObject.
  State->SetValue(_state);
  State->RegisterOnChange(Zorbel::Data::OnNotify<SlotMachineState>(this, &SlotMachineM::MirrorState));
  IsSpinLock = std::make_unique<Zorbel::Data::ObservableObject<bool>>();
  IsSpinLock->SetValue(false);
  // Emptied first, because the emplace below would take a key left from an earlier call for a
  // duplicate.
  AllSymbolsDict.clear();
  for (const SymbolData& symbol : _allSymbols) {
    if (!AllSymbolsDict.emplace(symbol.Key, symbol).second) {
      throw Zorbel::Base::ZbException(std::string("duplicate symbol key ") + symbol.Key + " in the symbol catalogue");
    }
  }
  SpinRechargeCountdown = std::make_unique<Zorbel::Data::ObservableObject<std::string>>();
  CompletedQuests.clear();
  CurrentBetOption.clear();
  CurrentBetIndex = std::make_unique<Zorbel::Data::ObservableObject<int>>();
  MiniGamePortionsList.clear();
  BombFormClipsDict.clear();
  BombExplodeClipsDict.clear();
  AddBombSounds(BombFormClips, BombFormClipsDict, "the bomb-forming sounds");
  AddBombSounds(BombExplodeClips, BombExplodeClipsDict, "the bomb explosion sounds");
}

void SlotMachineM::MirrorState(const SlotMachineState& state) {
  _state = state;
  if (StateDataObject) StateDataObject->Value.SetValue(state);
}

void SlotMachineM::SelectPlayerLevelRow() const {
  // Rows are keyed by the level's decimal text; without a table or level field the selection stays
  // where it was.
  if (PlayerLvlTable && PlayerLevel) PlayerLvlTable->SetRow(std::to_string(PlayerLevel->Value()));
}

bool SlotMachineM::IsAtRest() const {
  return !IsAwarding && State->Value() == SlotMachineState::IDLE && !IsSpinLock->Value();
}
