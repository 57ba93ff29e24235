#pragma once
// One reel of the board: a stack of symbols resting on a fixed stopper at the reel's bottom, lowest
// first. Spinning: the symbols fall through the bottom and are put back on top, endlessly. Braking
// (StopSpin): after a delay set by the reel's size ratio the new board's symbols are stacked on top and
// the old ones are given back to their pool as they fall out, while the fall speed moves towards the
// braking speed; the reel comes to rest, with its full-stop hook, when the topmost old symbol has left.
// Refilling after a clear (MoveTopmostEmptySymbol) lets the symbols above a gap fall into it.
//
// The spin and the brake are stepped in Update (before the symbols' falls), so a spin allocates nothing.
#include <vector>

#include "foundation/domain.h"
#include "foundation/hook_event.h"
#include "platform/component.h"

class SlotMachineM;
class Symbol;

class Reel : public Zorbel::Platform::Component, public Zorbel::MVC::ISubView<SlotMachineM> {
 public:
  // The fixed piece at the bottom (in place, never moves); set where the reel is built.
  Symbol* _symbolStopper = nullptr;
  Zorbel::Base::HookEvent<> _hookReelFullStop;

  void InitView(SlotMachineM* model) override;

  const std::vector<Symbol*>& ReelSymbols() const { return _reelSymbols; }
  bool IsSpin() const { return _isSpin; }
  int IncomingSetLength() const { return static_cast<int>(_incomingBufferSymbols.size()); }
  float SpeedFactor() const { return _speedFactor; }
  bool AllInPlace() const;

  void PushSymbols(Symbol& symbol);
  void ForceLoadFromBuffer();
  void SnapInPlace();
  void PrepForNewSet();
  void StartSpin();
  void StopSpin(float reelSizeRatio);
  bool MoveTopmostEmptySymbol();
  void SwapSymbols(Symbol& oriSymbol, Symbol& newSymbol);

 protected:
  void Update() override;

 private:
  void StepSpin();
  void StepBrake();
  void StackIncoming();
  void Recycle(Symbol& symbol);
  void EndBrake();

  bool _isSpin = false;
  bool _isBrake = false;
  std::vector<Symbol*> _reelSymbols;
  std::vector<Symbol*> _incomingBufferSymbols;
  SlotMachineM* _model = nullptr;
  float _speedFactor = 1.0f;
  // A symbol that fell out and waits for a topmost symbol in use to be stacked on.
  Symbol* _pendingRecycle = nullptr;
  // Skips the spin step of the frame after a symbol went back to its pool.
  bool _skipFrame = false;
  // The brake in progress: time until the new board is stacked, and the speed change towards it.
  bool _stackPending = false;
  float _brakeDelay = 0.0f;
  float _brakeElapsed = 0.0f;
  float _speedStart = 1.0f;
  float _speedTarget = 1.0f;
};
