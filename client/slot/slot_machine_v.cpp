/*
 * Connects the model's notifications to the reels, the spin button and the coin display. InitView
 * prepares reels and pools, loads the stored board and only then listens for further boards. From
 * there a new board refills _allSymbols, whose index is the board position, and a state change
 * starts the reels, brakes them or starts the clearing coroutine. Match coins add up in
 * _currentCoinDisplay and go out through ShowCoins. The button handler, the lock handler and
 * Update work together through _fullPress and the model's IsSpinLock.
 */
#include "slot/slot_machine_v.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "foundation/pool_mgr.h"
#include "foundation/zb_exception.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input/input_state.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "presentation/ui_frame_animator.h"
#include "services/audio_manager.h"
#include "slot/reel.h"
#include "slot/spin_results.h"
#include "slot/symbol.h"
#include "slot/ui_coin_banner.h"

using Zorbel::Base::BigInteger;
using Zorbel::Data::OnNotify;
using Zorbel::Platform::EndOfFrame;
using Zorbel::Platform::FrameRoutine;
using Zorbel::Platform::NextFrame;
using Zorbel::Pool::PoolMgr;

namespace {
// `value` as a 32-bit integer; out of range it fails as BigInteger::ToInt32 does.
int32_t Int32Of(int64_t value) {
  if (!std::in_range<int32_t>(value)) return BigInteger(value).ToInt32();
  return static_cast<int32_t>(value);
}
}  // namespace

SlotMachineM& SlotMachineV::Model() const { return *DomainAs<SlotMachine>()->Model(); }

void SlotMachineV::InitView() {
  BaseView::InitView();
  SlotMachineM& model = Model();
  model.State->RegisterOnChange(OnNotify<SlotMachineState>(this, &SlotMachineV::StateChange));
  const int width = model.BoardWidth->Value();
  // Later loops index _reels by column up to the board width without checking, so too few reels
  // must stop the start here. Reels beyond the width are left untouched.
  if (static_cast<int>(_reels.size()) < width)
    throw Zorbel::Base::ZbException("the slot view has fewer reels than the board");
  const float spacing = model.AnimConfig->ReelHorizontalSpacing;
  for (int k = 0; k < width; ++k) {
    Reel& reel = *_reels[static_cast<std::size_t>(k)];
    reel.gameObject().SetActive(true);
    reel.InitView(&model);
    Vector3 position = reel.transform().localPosition();
    // Centres the columns around x = 0: with 5 columns and a spacing of 2 they stand at -4, -2, 0,
    // 2 and 4.
    position.x = spacing * static_cast<float>(k) - static_cast<float>(width - 1) * 0.5f * spacing;
    reel.transform().SetLocalPosition(position);
  }
  PoolMgr& pools = PoolMgr::Instance();
  if (_symbolPrefab) pools.CreatePool(*_symbolPrefab, _normalSymbolSize);
  for (GameObject* prefab : _specialPrefabs) pools.CreatePool(*prefab, _specialSymbolSize);
  for (GameObject* prefab : _effectsPrefabs) pools.CreatePool(*prefab, _effectsSize);
  _allSymbols.reserve(256);
  _bombQueue.reserve(64);
  // The opening board is pushed by hand, since OnNewBoard is registered further down. It comes
  // after the pools because TakeSymbol draws its instances from PoolMgr.
  PushSymbolsIntoReels(model.SpinResults->BoardSymbols.Value());
  for (int k = 0; k < width; ++k) {
    _reels[static_cast<std::size_t>(k)]->ForceLoadFromBuffer();
    _reels[static_cast<std::size_t>(k)]->SnapInPlace();
  }
  model.SpinResults->BoardSymbols.RegisterOnChange(OnNotify<std::vector<char>>(this, &SlotMachineV::OnNewBoard));
  _collectionIndex = 0;
  if (_spinCoinRewardBanner) _spinCoinRewardBanner->InitView(&model);
  model.IsSpinLock->RegisterOnChange(OnNotify<bool>(this, &SlotMachineV::SpinLockToggle));
  if (_spinButtonAnim) _spinButtonAnim->SwitchToSet(SpinButtonSet("Press"));
  _hookUIReady.Invoke();
}

void SlotMachineV::OnNewBoard(const std::vector<char>& board) {
  const int width = Model().BoardWidth->Value();
  for (int k = 0; k < width; ++k) _reels[static_cast<std::size_t>(k)]->PrepForNewSet();
  // Bombs of a cascade that was cut short must not explode on this board.
  _bombQueue.clear();
  // The head is an index into the queue and must go back to 0 with the clear; otherwise the
  // unsigned subtraction in QueuedBombs would wrap around.
  _bombQueueHead = 0;
  PushSymbolsIntoReels(board);
}

Symbol& SlotMachineV::TakeSymbol(char key) {
  SlotMachineM& model = Model();
  auto entry = model.AllSymbolsDict.find(key);
  if (entry == model.AllSymbolsDict.end()) {
    throw Zorbel::Base::ZbException(std::string("symbol key ") + key + " is not in the symbol catalogue");
  }
  // An entry with its own template keeps that template's look; the others share _symbolPrefab and
  // get their sprites further down.
  GameObject* prefab = entry->second.Prefab ? entry->second.Prefab : _symbolPrefab;
  Symbol* symbol = PoolMgr::Instance().CreateInstance(*prefab).GetComponent<Symbol>();
  if (symbol == nullptr)
    throw Zorbel::Base::ZbException(std::string("the template of symbol ") + key + " has no Symbol");
  symbol->InitView(&model);
  symbol->SymbolKey = key;
  if (entry->second.Prefab == nullptr) symbol->SetSprite(entry->second.Visual, entry->second.BlurVisual);
  return *symbol;
}

// Deals the board out column by column: with a width of 5, index 7 goes to reel 2 as part of the
// second row. The order matters, because a reel receives its symbols from the lowest index up.
void SlotMachineV::PushSymbolsIntoReels(const std::vector<char>& symbols) {
  _allSymbols.clear();
  const std::size_t width = static_cast<std::size_t>(Model().BoardWidth->Value());
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    if (symbols[i] == 'Z') {
      // A 'Z' cell puts nothing on its reel but still takes a slot here, so that later indices
      // keep matching their board positions.
      _allSymbols.push_back(nullptr);
      continue;
    }
    Symbol& symbol = TakeSymbol(symbols[i]);
    _reels[i % width]->PushSymbols(symbol);
    _allSymbols.push_back(&symbol);
  }
}

// Resolves an outcome position to its symbol. Negative positions, positions past the end and 'Z'
// cells throw, so callers get a reference they need not test for null.
Symbol& SlotMachineV::SymbolAt(int position) const {
  if (position < 0 || position >= static_cast<int>(_allSymbols.size()) ||
      _allSymbols[static_cast<std::size_t>(position)] == nullptr) {
    throw Zorbel::Base::ZbException("outcome position " + std::to_string(position) + " holds no symbol");
  }
  return *_allSymbols[static_cast<std::size_t>(position)];
}

void SlotMachineV::StateChange(const SlotMachineState& state) {
  // A spin started from inside the IDLE notification has already moved the machine on.
  if (state != Model().State->Value()) return;
  const int width = Model().BoardWidth->Value();
  switch (state) {
    case SlotMachineState::SPIN:
      for (int k = 0; k < width; ++k) _reels[static_cast<std::size_t>(k)]->StartSpin();
      // Back to 0 so that a touch can stop auto spin again; Update ignores touches while the index
      // is above 2.
      _collectionIndex = 0;
      _hookSpinStart.Invoke();
      break;
    case SlotMachineState::SPIN_BRAKE:
      _hookSpinBrake.Invoke();
      StartCoroutine(StopAllReels());
      if (_spinCoinAwardedText) {
        _spinCoinAwardedText->SetText("");
        _spinCoinAwardedText->gameObject().SetActive(true);
      }
      for (auto* caption : {_freeSpinRewardText, _questPointsRewardText, _miniGameRewardText}) {
        if (caption) caption->gameObject().SetActive(false);
      }
      break;
    case SlotMachineState::CLEAR:
      StartCoroutine(ClearSpinBoard());
      break;
    default:
      break;
  }
}

// Brakes the reels with a ratio from 0 for the shortest incoming set to 1 for the longest: lengths
// 5, 7 and 9 give 0, 0.5 and 1. Equal lengths all get 0, which also avoids a division by zero.
FrameRoutine SlotMachineV::StopAllReels() {
  const std::size_t width = static_cast<std::size_t>(Model().BoardWidth->Value());
  int most = 0;
  int least = 1 << 30;
  for (std::size_t k = 0; k < width; ++k) {
    most = std::max(most, _reels[k]->IncomingSetLength());
    least = std::min(least, _reels[k]->IncomingSetLength());
  }
  for (std::size_t k = 0; k < width; ++k) {
    const float ratio =
        most == least ? 0.0f
                      : static_cast<float>(_reels[k]->IncomingSetLength() - least) / static_cast<float>(most - least);
    _reels[k]->StopSpin(ratio);
  }
  // Waiting reel by reel ends once the slowest has stopped, whatever the order; a reel that
  // already stands costs no extra frame. The full-stop hook therefore fires once per braking.
  for (std::size_t k = 0; k < width; ++k) {
    while (_reels[k]->IsSpin()) co_await NextFrame{};
  }
  _hookSpinFullStop.Invoke();
}

void SlotMachineV::MatchCoinsAward(int symbolCount, int comboCount) {
  SlotMachineM& model = Model();
  // The three rows are selected before the multipliers and the pay-out are read, since those
  // fields give the values of the selected rows.
  model.SelectPlayerLevelRow();
  model.ComboBonusTable->SetRow(std::to_string(comboCount));
  model.SymbolCountBonusTable->SetRow(std::to_string(symbolCount));
  // Each multiplier times 100 in 32-bit floats, truncated; the product divided by 10000 towards zero.
  const int64_t combo = static_cast<int32_t>(model.ComboMultiplier->Value() * 100.0f);
  const int64_t size = static_cast<int32_t>(model.SymbolCountMultiplier->Value() * 100.0f);
  // Fractions are lost here: multipliers 1.25 and 1.5 give 125 * 150 / 10000 = 1, not 1.875. With
  // a pay-out of 10 and a bet of 2 the match then adds 20 coins.
  const int64_t factor = combo * size / 10000;
  const int32_t perFactor = model.SpinLvlPayOut->Value() * model.BetMultiplier->Value();
  // Summed in 64 bits while the award fits, so a frame makes no big-number temporaries.
  if (int64_t award = 0; !__builtin_mul_overflow(int64_t{perFactor}, factor, &award)) {
    _currentCoinDisplay += award;
  } else {
    _currentCoinDisplay += BigInteger(perFactor) * BigInteger(factor);
  }
  ShowCoins();
  // The banner gets the factor alone, without pay-out and bet. A factor beyond 32 bits fails in
  // Int32Of instead of being cut short.
  if (_spinCoinRewardBanner) _spinCoinRewardBanner->BumpBanner(static_cast<float>(Int32Of(factor)));
}

// Publishes the running total; the hook fires even when the screen has no coin text.
void SlotMachineV::ShowCoins() {
  _currentCoinDisplay.WriteTo(_coinText);
  if (_spinCoinAwardedText) _spinCoinAwardedText->SetText(_coinText);
  _hookCoinDisplay.Invoke(_currentCoinDisplay);
}

void SlotMachineV::Play(const Zorbel::Platform::AudioClip* clip) {
  if (clip) Zorbel::Audio::AudioManager::Instance().PlayEffect(clip, true, false);
}

std::string SlotMachineV::SpinButtonSet(const char* name) const {
  const SlotMachineM& model = Model();
  // Without a level requirement the captioned sets are used. With a requirement of 5, level 4
  // gives "PressNoText" and level 5 gives "Press".
  const bool captioned = model.SpinLockLvlReq == nullptr || model.PlayerLevel->Value() >= model.SpinLockLvlReq->Value();
  return captioned ? std::string(name) : std::string(name) + "NoText";
}

void SlotMachineV::UISpinButtonPress(bool isPress) {
  SlotMachineM& model = Model();
  if (!model.IsSpinLock->Value()) {
    if (isPress && model.State->Value() == SlotMachineState::IDLE) {
      if (_spinButtonAnim) _spinButtonAnim->PlaySet(SpinButtonSet("Press"));
      // Remembers that the "Press" frames were played, so that only such a press is followed by
      // "Release" frames; letting go after a jam plays nothing.
      _fullPress = true;
      Play(model.SlotSpinClip);
    } else if (isPress) {
      if (_spinButtonAnim) _spinButtonAnim->PlaySet(SpinButtonSet("Jam"));
      Play(model.SlotSpinJamClip);
    } else if (_fullPress) {
      if (_spinButtonAnim) _spinButtonAnim->PlaySet(SpinButtonSet("Release"), true);
      _fullPress = false;
    }
  }
  // Invoked last and in every case, so that listeners also hear presses during auto spin, and the
  // frames and sound above are chosen before a listener can change the state.
  _hookSpinBtn.Invoke(isPress);
}

void SlotMachineV::SpinLockToggle(const bool& isLock) {
  if (isLock) {
    if (_spinButtonImage && _spinLockedButtonImage) _spinButtonImage->sprite = _spinLockedButtonImage;
    return;
  }
  // While the lock is on, UISpinButtonPress leaves _fullPress alone, so a release in that time
  // plays no frames. They are played here when the lock goes off, and clearing the flag keeps them
  // from playing twice.
  if (!_fullPress) return;
  if (_spinButtonAnim) _spinButtonAnim->PlaySet(SpinButtonSet("Release"));
  _fullPress = false;
}

void SlotMachineV::Update() {
  // A touch during auto spin stops it, unless a full collection is paying out.
  if (_domain == nullptr) return;
  SlotMachineM& model = Model();
  // IsSpinLock is null until the model's InitModel has run, so it is tested before its value is
  // read.
  if (!model.IsSpinLock || !model.IsSpinLock->Value() || _collectionIndex > 2) return;
  if (Zorbel::Platform::Input::GetMouseButtonDown(0)) model.IsSpinLock->SetValue(false);
}

std::string SlotMachineV::VisibleBoard() const {
  const int width = Model().BoardWidth->Value();
  const int height = Model().BoardHeight->Value();
  // Filled with 'Z' beforehand, so cells above a short reel's last symbol keep that key. With a
  // width of 5, row 1 of reel 2 lands at index 7, the same numbering PushSymbolsIntoReels uses.
  std::string board(static_cast<std::size_t>(width * height), 'Z');
  for (int k = 0; k < width; ++k) {
    const auto& symbols = _reels[static_cast<std::size_t>(k)]->ReelSymbols();
    for (int row = 0; row < height && row < static_cast<int>(symbols.size()); ++row) {
      board[static_cast<std::size_t>(row * width + k)] = symbols[static_cast<std::size_t>(row)]->SymbolKey;
    }
  }
  return board;
}
