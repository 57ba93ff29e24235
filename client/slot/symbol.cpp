/*
 * Moves one reel piece down onto the piece below it and announces what happens to it through
 * hooks. SetReel, SetStopper and SetTopOf give it a place; DropInPlace then only records the fall,
 * and LateUpdate runs StepDrop until the piece lands and sets _isInPlace, which lets the piece
 * above land in turn. InitView must come first, because spacing, speeds and board size are read
 * from _model.
 */
#include "slot/symbol.h"

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/image.h"
#include "slot/reel.h"
#include "slot/slot_machine_m.h"

using Zorbel::Platform::Vector3;

void Symbol::InitView(SlotMachineM* model) {
  if (!_isAnimated) _image = GetComponent<Zorbel::Platform::Image>();
  _model = model;
}

void Symbol::InitPooledObject() {
  PoolComp::InitPooledObject();
  OnCreate.AddListener([this] { ResetForUse(); });
}

void Symbol::ResetForUse() {
  IsLastSymbol = false;
  _isInPlace = false;
  MarkForDelete = false;
  _isClearing = false;
  _isPreClearing = false;
  _dropping = false;
  // The clear tween of SymbolEffects ends at scale zero, so a reused symbol would stay invisible
  // without this.
  transform().SetLocalScale(Vector3::one());
}

float Symbol::Spacing() const { return _model->AnimConfig->ReelVerticalSpacing; }

void Symbol::SetSprite(const Zorbel::Platform::Sprite* sprite, const Zorbel::Platform::Sprite* blur) {
  if (_isAnimated) return;
  _clearSprite = sprite;
  _blurSprite = blur;
  if (_image) _image->sprite = sprite;
}

void Symbol::SetReel(Reel* reel) {
  _currentReel = reel;
  const float boardWidth = _model->AnimConfig->ReelHorizontalSpacing * static_cast<float>(_model->BoardWidth->Value());
  // The reel's place across the board sets the side and strength of the bulge: with
  // _curvatureOffset 20, x -150 and a board 500 wide it is 20 * -0.3 = -6.
  _bulge = _curvatureOffset * (reel->transform().localPosition().x / boardWidth);
}

void Symbol::SetTopOf(Symbol* symbol, bool snapTo) {
  if (snapTo) transform().SetLocalPosition(symbol->transform().localPosition() + Vector3(0.0f, Spacing(), 0.0f));
  _bottomSymbol = symbol;
  transform().SetLocalPosition(AddCurveOffset(transform().localPosition()));
}

void Symbol::SnapInPlace() {
  transform().SetLocalPosition(
      AddCurveOffset(_bottomSymbol->transform().localPosition() + Vector3(0.0f, Spacing(), 0.0f)));
}

// Replaces x instead of adding to it, and t depends on y alone, so applying it twice gives the
// same place. t is 1 at the stopper's height and 0 at `height` above it.
Vector3 Symbol::AddCurveOffset(Vector3 pos) const {
  if (!_animCurvature || _stopperSymbol == nullptr) return pos;
  const float height = _model->AnimConfig->ReelHorizontalSpacing * static_cast<float>(_model->BoardHeight->Value() + 1);
  const float t = 1.0f - (pos.y - _stopperSymbol->transform().localPosition().y) / height;
  return {_bulge * _animCurvature(t), pos.y, pos.z};
}

void Symbol::DropInPlace(bool targetBtm, bool isSpin) {
  _isInPlace = false;
  if (isSpin && !_isAnimated && _image) _image->sprite = _blurSprite;
  _dropFactor = 1.0f;
  _dropTargetBtm = targetBtm;
  _dropIsSpin = isSpin;
  _dropping = true;
}

void Symbol::LateUpdate() {
  if (_dropping) StepDrop();
}

void Symbol::StepDrop() {
  const SlotMachineAnimationConfig& timings = *_model->AnimConfig;
  const Vector3 bottom = _bottomSymbol->transform().localPosition();
  _tempTargetPos = _dropTargetBtm ? bottom : bottom + Vector3(0.0f, Spacing(), 0.0f);
  const float speed = _dropIsSpin ? timings.ReelSpinSpeed : timings.ReelDropSpeed * _dropFactor;
  const float reelFactor = _currentReel ? _currentReel->SpeedFactor() : 1.0f;
  Vector3 position = transform().localPosition();
  position.y -= speed * reelFactor * engine().clock().deltaTime();
  // Grows after use and per frame: with ReelDropAcceleration 1.1 the steps use 1, 1.1, 1.21.
  _dropFactor *= timings.ReelDropAcceleration;
  if (_isCurveReel) position = AddCurveOffset(position);
  transform().SetLocalPosition(position);
  // A symbol may pass its target while the one below still falls; landing then puts it back. With
  // the target at 100, a step from 103 to 95 ends at 100.
  if (position.y < _tempTargetPos.y && _bottomSymbol->IsInPlace()) {
    transform().SetLocalPosition(AddCurveOffset(_tempTargetPos));
    _isInPlace = true;
    _dropping = false;
    if (!_dropIsSpin || _isAnimated) {
      _hookOnHit.Invoke();
    } else if (_image) {
      _image->sprite = _clearSprite;
    }
  }
}

void Symbol::PreClearSymbol(char type) {
  if (!IsAlive || _isPreClearing) return;
  _isPreClearing = true;
  _hookOnPreClear.Invoke();
  _hookOnPreClearType.Invoke(type);
}

void Symbol::ClearSymbol() {
  if (!IsAlive || _isClearing) return;
  _isClearing = true;
  _hookOnClear.Invoke();
  _hookOnClearSymbol.Invoke(SymbolKey);
}

// Skips the IsAlive and _isClearing checks and leaves _isClearing as it was.
void Symbol::ForceClearSymbol() {
  _hookOnClear.Invoke();
  _hookOnClearSymbol.Invoke(SymbolKey);
}

void Symbol::CollectSymbol() {
  // The collect listener of SymbolEffects sets IsAlive to false, which stops a second collect.
  if (IsAlive) _hookOnCollect.Invoke();
}

void Symbol::CombineSymbol(Vector3 combinePos) {
  if (!IsAlive) return;
  // A later PreClearSymbol then does nothing, while ClearSymbol can still go through.
  _isPreClearing = true;
  _hookOnCombine.Invoke(combinePos);
}

void Symbol::SwapSymbols(Symbol& other) {
  other._stopperSymbol = _stopperSymbol;
  other._currentReel = _currentReel;
  other._bulge = _bulge;
  other.SetTopOf(_bottomSymbol, true);
  other._isInPlace = true;
  // Overrides the place SetTopOf just worked out: other stands exactly where this symbol is.
  other.transform().SetLocalPosition(transform().localPosition());
  _currentReel->SwapSymbols(*this, other);
}
