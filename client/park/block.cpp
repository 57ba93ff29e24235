/*
 * Keeps a land block's look in step with the state the model holds for its id. InitView must come
 * before InitBlock, which uses the model to register the listener and show the first state; later
 * changes arrive through OnStateChanged. Unlocking during play takes two steps: the hook fires
 * first, and the tile changes when UnlockBlock is called.
 */
#include "park/block.h"

#include "park/building.h"
#include "park/theme_park_m.h"
#include "platform/game_object.h"
#include "platform/transform.h"
#include "platform/world/sprite_renderer.h"

// A block that has not been given its model counts as locked.
BlockState Block::State() const { return _model ? _model->ParkBlockStates[_id] : BlockState::LOCKED; }

void Block::InitView(ThemeParkM* model) {
  _model = model;
  _spriteRenderer = gameObject().GetComponent<Zorbel::Platform::SpriteRenderer>();
}

void Block::InitBlock(const std::string& id) {
  _id = id;
  _stateListener = Zorbel::Data::OnNotify<BlockState>(this, &Block::OnStateChanged);
  _model->ParkBlockStates.RegisterOnChange(_id, _stateListener);
  // Forced, so that land already open at the start is coloured at once instead of firing the
  // unlock hook.
  BlockStateChanged(_model->ParkBlockStates[_id], true);
  IsHover = false;
  IsMergeable = false;
}

void Block::OnDestroy() {
  // The listener was registered only if InitBlock has run, which a non-empty id shows.
  if (_model && !_id.empty()) _model->ParkBlockStates.UnRegisterOnChange(_id, _stateListener);
}

void Block::Colour(BlockState state) {
  // Locked land shows its lock; on land held for a coming type the placeholder says it instead.
  if (_lockedMark) _lockedMark->SetActive(state == BlockState::LOCKED);
  const auto look = _model->AllBlocksAvailDict.find(state);
  if (look == _model->AllBlocksAvailDict.end() || !_spriteRenderer) return;
  _spriteRenderer->color = look->second.TileColour;
  if (look->second.TileSprite) _spriteRenderer->sprite = look->second.TileSprite;
}

void Block::BlockStateChanged(BlockState newState, bool isForce) {
  // A state without an entry in the look table is ignored altogether, and _currentState keeps its
  // old value.
  if (_model->AllBlocksAvailDict.count(newState) == 0) return;
  if (ParkIds::IsLocked(newState)) {
    Colour(newState);
  } else if (isForce) {
    UnlockBlock();
  } else if (newState != _currentState && ParkIds::IsLocked(_currentState)) {
    // The tile is deliberately not coloured here; it keeps its locked look until UnlockBlock runs.
    _hookBlockUnlocked.Invoke(&gameObject());
  } else {
    Colour(newState);  // open land turning free or built shows it at once
  }
  // Updated even while the unlock effect is pending, so a further change between open states goes
  // straight to Colour.
  _currentState = newState;
}

void Block::PlaceBuilding(Building& building, bool snapInPlace) {
  _building = &building;
  // Parented first, because the offset used below is local to the block.
  building.transform().SetParent(&transform(), true);
  building.SetBlock(this);
  if (snapInPlace) {
    building.transform().SetLocalPosition(_buildingOffset);
  } else {
    building.GlideTo(_buildingOffset);
  }
}

void Block::SetHover(bool on) {
  // The hook carries no on/off value, so it must fire only on a real change. The same holds for
  // SetMergeable.
  if (IsHover == on) return;
  IsHover = on;
  _hookToggleHighlightHover.Invoke();
}

void Block::SetMergeable(bool on) {
  if (IsMergeable == on) return;
  IsMergeable = on;
  _hookToggleHighlightMergaeble.Invoke();
}

void Block::UnlockBlock() {
  const BlockState state = State();
  // Land that is unlocked but not occupied has no building, so a leftover reference is dropped and
  // the block counts as free.
  if (_building != nullptr && state == BlockState::UNLOCKED) _building = nullptr;
  // A level 0 building on occupied land is a placeholder; its type is entered at level 0 unless
  // the model already lists it.
  if (_building != nullptr && state == BlockState::UNLOCKED_OCCUPIED && _building->Level() == 0 &&
      !_model->TypeUnlockLevel.ContainsKey(_building->Type())) {
    _model->TypeUnlockLevel.Add(_building->Type(), 0);
  }
  Colour(state);
}
