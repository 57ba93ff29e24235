#pragma once
// One symbol on a reel: a pooled piece that rests on the symbol below it (or the reel's fixed stopper).
// It only knows that symbol: it falls until it lands on it, so a reel is a stack of falling pieces.
//
// A fall (DropInPlace) is stepped once per frame in LateUpdate, after the reels' own steps: the target is
// the bottom symbol's position (targetBtm, a spin fall that passes out through the bottom) or one
// vertical spacing above it; the speed is ReelSpinSpeed for a spin fall, else ReelDropSpeed times a
// factor that grows by ReelDropAcceleration every frame; both are scaled by the reel's speed factor. The
// symbol lands once it is below the target and the symbol under it is in place. Starting a fall
// allocates nothing.
//
// Positions are local to the reel (every symbol of a reel, and its stopper, is the reel's child), in the
// board's units: the board's scale turns them into screen units. The picture is the object's image.
//
// Each reaction (pre-clear, clear, collect, combine) happens at most once per life; the visible effects
// are the hook listeners, which end by giving the symbol back to its pool.
#include <functional>

#include "foundation/domain.h"
#include "foundation/hook_event.h"
#include "foundation/pool_comp.h"
#include "platform/math_types.h"

class Reel;
class SlotMachineM;

namespace Zorbel::Platform {
class Image;
struct Sprite;
}  // namespace Zorbel::Platform

class Symbol : public Zorbel::Pool::PoolComp, public Zorbel::MVC::ISubView<SlotMachineM> {
 public:
  using Vector3 = Zorbel::Platform::Vector3;

  bool _isCurveReel = false;
  // Horizontal bulge by normalised height 0..1; none: no bulge.
  std::function<float(float)> _animCurvature;
  float _curvatureOffset = 0.0f;
  bool _isAnimated = false;
  Zorbel::Base::HookEvent<> _hookOnPreClear;
  Zorbel::Base::HookEvent<char> _hookOnPreClearType;
  Zorbel::Base::HookEvent<> _hookOnClear;
  Zorbel::Base::HookEvent<char> _hookOnClearSymbol;
  Zorbel::Base::HookEvent<> _hookOnCollect;
  Zorbel::Base::HookEvent<Vector3> _hookOnCombine;
  Zorbel::Base::HookEvent<> _hookOnHit;
  bool IsLastSymbol = false;
  bool MarkForDelete = false;
  char SymbolKey = 0;
  // The stopper is always in place (set where it is built).
  bool _isInPlace = false;

  void InitView(SlotMachineM* model) override;
  void InitPooledObject() override;

  bool IsInPlace() const { return _isInPlace; }
  bool IsDropping() const { return _dropping; }
  Reel* CurrentReel() const { return _currentReel; }
  Symbol* BottomSymbol() const { return _bottomSymbol; }

  void SetSprite(const Zorbel::Platform::Sprite* sprite, const Zorbel::Platform::Sprite* blur);
  void SetReel(Reel* reel);
  void SetStopper(Symbol* stopper) { _stopperSymbol = stopper; }
  void SetTopOf(Symbol* symbol, bool snapTo);
  void SnapInPlace();
  Vector3 AddCurveOffset(Vector3 pos) const;
  void DropInPlace(bool targetBtm, bool isSpin);
  // Ends a running fall where the symbol stands.
  void StopDrop() { _dropping = false; }

  void PreClearSymbol(char type);
  void ClearSymbol();
  void ForceClearSymbol();
  void CollectSymbol();
  void CombineSymbol(Vector3 combinePos);
  void SwapSymbols(Symbol& other);

 protected:
  void LateUpdate() override;

 private:
  float Spacing() const;
  void StepDrop();
  void ResetForUse();

  SlotMachineM* _model = nullptr;
  Zorbel::Platform::Image* _image = nullptr;
  const Zorbel::Platform::Sprite* _clearSprite = nullptr;
  const Zorbel::Platform::Sprite* _blurSprite = nullptr;
  Symbol* _bottomSymbol = nullptr;
  Vector3 _tempTargetPos;
  Symbol* _stopperSymbol = nullptr;
  Reel* _currentReel = nullptr;
  bool _isClearing = false;
  bool _isPreClearing = false;
  float _bulge = 0.0f;
  // The fall in progress.
  bool _dropping = false;
  bool _dropTargetBtm = false;
  bool _dropIsSpin = false;
  float _dropFactor = 1.0f;
};
