/*
 * Moves one reel's symbols between an incoming buffer and the live stack, whose front is the
 * lowest symbol. PushSymbols fills the buffer; StopSpin starts the brake, and StackIncoming then
 * chains the buffer onto the topmost old symbol and marks that one as last. While spinning,
 * StepSpin takes the landed front symbol off and recycles it on top, or during a brake gives back
 * those PrepForNewSet has marked. EndBrake runs when the marked last symbol leaves.
 */
#include "slot/reel.h"

#include <algorithm>

#include "foundation/pool_mgr.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "slot/slot_machine_m.h"
#include "slot/symbol.h"

using Zorbel::Platform::Vector3;

namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

void Reel::InitView(SlotMachineM* model) {
  _model = model;
  // Room for two boards' worth of symbols, so that stacking a new board allocates nothing.
  _reelSymbols.reserve(64);
  _incomingBufferSymbols.reserve(64);
}

// An empty reel counts as in place.
bool Reel::AllInPlace() const {
  return std::all_of(_reelSymbols.begin(), _reelSymbols.end(), [](const Symbol* s) { return s->IsInPlace(); });
}

void Reel::PushSymbols(Symbol& symbol) {
  symbol.SetStopper(_symbolStopper);
  symbol.SetReel(this);
  symbol.gameObject().SetParent(&gameObject(), false);
  // It waits above the visible rows (out of sight behind the board's mask) until the brake stacks it.
  const float waiting = _model->AnimConfig->ReelVerticalSpacing * static_cast<float>(_model->BoardHeight->Value() + 2);
  symbol.transform().SetLocalPosition(Vector3(0.0f, waiting, 0.0f));
  // Each buffered symbol rests on the one pushed before it, so the push order is the order from
  // bottom to top.
  symbol.SetTopOf(_incomingBufferSymbols.empty() ? _symbolStopper : _incomingBufferSymbols.back(), false);
  _incomingBufferSymbols.push_back(&symbol);
}

void Reel::ForceLoadFromBuffer() {
  _reelSymbols.insert(_reelSymbols.end(), _incomingBufferSymbols.begin(), _incomingBufferSymbols.end());
  _incomingBufferSymbols.clear();
}

void Reel::SnapInPlace() {
  for (Symbol* symbol : _reelSymbols) {
    symbol->SnapInPlace();
    symbol->_isInPlace = true;
  }
}

void Reel::PrepForNewSet() {
  for (Symbol* symbol : _reelSymbols) symbol->MarkForDelete = true;
}

void Reel::StartSpin() {
  // A second call during a spin is ignored, so it can't cancel a brake in progress.
  if (_isSpin) return;
  _isBrake = false;
  _stackPending = false;
  for (Symbol* symbol : _reelSymbols) {
    if (symbol->IsAlive) symbol->DropInPlace(true, true);
  }
  _isSpin = true;
}

void Reel::StopSpin(float reelSizeRatio) {
  const SlotMachineAnimationConfig& timings = *_model->AnimConfig;
  // The ratio picks a point in the range: with a range of 1 to 3, a ratio of 0.5 gives 2.
  _brakeDelay = Lerp(timings.DelayRangeReelStopping.x, timings.DelayRangeReelStopping.y, reelSizeRatio);
  _brakeElapsed = 0.0f;
  _speedStart = _speedFactor;
  _speedTarget = Lerp(timings.ReelStoppingSpeedRange.x, timings.ReelStoppingSpeedRange.y, reelSizeRatio);
  _stackPending = true;
  // A delay of nothing stacks in this very frame.
  if (_brakeDelay <= 0.0f) StackIncoming();
}

void Reel::Update() {
  if (_stackPending) StepBrake();
  if (_isSpin) StepSpin();
}

void Reel::StepBrake() {
  if (_brakeElapsed < _brakeDelay) {
    // With a delay of 0.4, 0.1 elapsed and speeds from 1 to 0.5, t is 0.25 and the factor 0.875.
    // The division needs a delay above zero, which the condition above ensures.
    _speedFactor = Lerp(_speedStart, _speedTarget, _brakeElapsed / _brakeDelay);
    _brakeElapsed += engine().clock().deltaTime();
    return;
  }
  StackIncoming();
}

void Reel::StackIncoming() {
  _stackPending = false;
  if (_reelSymbols.empty()) return;
  Symbol* top = _reelSymbols.back();
  top->IsLastSymbol = true;
  // The lowest new symbol is hooked onto the old top before the snap below, since the new symbols
  // are placed by what they rest on.
  if (!_incomingBufferSymbols.empty()) _incomingBufferSymbols.front()->SetTopOf(top, true);
  for (Symbol* symbol : _incomingBufferSymbols) {
    symbol->SnapInPlace();
    symbol->DropInPlace(false, true);
  }
  ForceLoadFromBuffer();
  // From here on StepSpin looks for the last old symbol and gives marked ones back.
  _isBrake = true;
}

void Reel::StepSpin() {
  if (_skipFrame) {
    _skipFrame = false;
    return;
  }
  // A waiting symbol is dealt with before another is taken off, so at most one is pending.
  if (_pendingRecycle != nullptr) {
    Recycle(*_pendingRecycle);
    return;
  }
  if (_reelSymbols.empty() || !_reelSymbols.front()->IsInPlace()) return;
  Symbol& removed = *_reelSymbols.front();
  _reelSymbols.erase(_reelSymbols.begin());
  // The new lowest symbol must rest on the stopper, as the symbol it was resting on has just left
  // the stack.
  if (!_reelSymbols.empty()) _reelSymbols.front()->SetTopOf(_symbolStopper, false);
  if (_isBrake) {
    if (removed.IsLastSymbol) {
      EndBrake();
    }
    if (removed.MarkForDelete) {
      Zorbel::Pool::PoolMgr::Instance().Destroy(removed.gameObject());
      _skipFrame = true;
    }
  }
  if (removed.IsAlive) Recycle(removed);
}

void Reel::EndBrake() {
  // All symbols are stopped before any is dropped again, so the last fall starts for the whole
  // stack together.
  for (Symbol* symbol : _reelSymbols) symbol->StopDrop();
  for (Symbol* symbol : _reelSymbols) symbol->DropInPlace(false, true);
  _hookReelFullStop.Invoke();
  _isSpin = false;
  _isBrake = false;
  _speedFactor = 1.0f;
}

void Reel::Recycle(Symbol& symbol) {
  // It waits until the topmost symbol is in use, so it never sits on one that has gone.
  if (_reelSymbols.empty() || !_reelSymbols.back()->IsAlive) {
    _pendingRecycle = &symbol;
    return;
  }
  _pendingRecycle = nullptr;
  symbol.SetTopOf(_reelSymbols.back(), true);
  symbol.DropInPlace(true, true);
  _reelSymbols.push_back(&symbol);
}

bool Reel::MoveTopmostEmptySymbol() {
  const int height = std::min(_model->BoardHeight->Value(), static_cast<int>(_reelSymbols.size()));
  int empty = -1;
  for (int i = height - 1; i >= 0; --i) {
    if (!_reelSymbols[static_cast<std::size_t>(i)]->IsAlive) {
      empty = i;
      break;
    }
  }
  // True means that the visible rows have no gap left; callers repeat the call until then.
  if (empty < 0) return true;
  // Extends the gap downwards over adjoining empty symbols. With cells 2 and 3 empty, empty is 3
  // and lowest is 2: symbol 4 is set on symbol 1, and entries 2 and 3 are erased.
  int lowest = empty;
  while (lowest > 0 && !_reelSymbols[static_cast<std::size_t>(lowest - 1)]->IsAlive) --lowest;
  const std::size_t above = static_cast<std::size_t>(empty + 1);
  if (above < _reelSymbols.size()) {
    Symbol* floor = lowest > 0 ? _reelSymbols[static_cast<std::size_t>(lowest - 1)] : _symbolStopper;
    _reelSymbols[above]->SetTopOf(floor, false);
    for (std::size_t i = above; i < _reelSymbols.size(); ++i) {
      if (_reelSymbols[i]->IsInPlace()) _reelSymbols[i]->DropInPlace(false, false);
    }
  }
  _reelSymbols.erase(_reelSymbols.begin() + lowest, _reelSymbols.begin() + empty + 1);
  return false;
}

void Reel::SwapSymbols(Symbol& oriSymbol, Symbol& newSymbol) {
  auto found = std::find(_reelSymbols.begin(), _reelSymbols.end(), &oriSymbol);
  if (found == _reelSymbols.end()) return;
  *found = &newSymbol;
  // The symbol above has to be moved onto the new one, or it would go on resting on the replaced
  // symbol.
  if (found + 1 != _reelSymbols.end()) (*(found + 1))->SetTopOf(&newSymbol, true);
  newSymbol.gameObject().SetParent(&gameObject(), false);
}
