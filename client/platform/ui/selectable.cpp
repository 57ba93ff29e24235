/*
 * Turns pointer events into the state and colour of UI controls. The shared base keeps a pressed
 * and a hovered flag, set by the pointer handlers, and derives the state from them and from
 * whether the control can be used. The button, toggle and slider check that again before acting on
 * a click or drag. A toggle or slider stores and shows its new value before calling listeners, so
 * they read the new one.
 */
#include "platform/ui/selectable.h"

#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"

#include <algorithm>
#include <cmath>

namespace Zorbel::Platform {

// --- Selectable ---

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::EffectiveInteractable(gameObject());
}

// The first match wins: a held control stays Pressed when the pointer slides off it, since leaving
// clears only the hover.
Selectable::State Selectable::currentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (_pressed) return State::Pressed;
  if (_hovered) return State::Highlighted;
  return State::Normal;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  ApplyTint();
}

// Forgets the press and the hover, so a control enabled again starts with neither.
void Selectable::OnDisable() {
  _pressed = false;
  _hovered = false;
  ApplyTint();
}

// Repeated every frame because interactable, the colours and the canvas groups above can change
// without a call here.
void Selectable::LateUpdate() { ApplyTint(); }

void Selectable::ApplyTint() {
  Graphic* graphic = targetGraphic.Get();
  if (!graphic) return;
  switch (currentState()) {
    case State::Normal:
      graphic->tint = normalColor;
      break;
    case State::Highlighted:
      graphic->tint = highlightedColor;
      break;
    case State::Pressed:
      graphic->tint = pressedColor;
      break;
    case State::Disabled:
      graphic->tint = disabledColor;
      break;
  }
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != 0) return;
  // A press on an unusable control is not remembered, so enabling it mid-press does not show it as
  // pressed.
  _pressed = IsInteractable();
  ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != 0) return;
  _pressed = false;
  ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  _hovered = true;
  ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
  _hovered = false;
  ApplyTint();
}

// --- Button ---

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != 0 || !IsInteractable()) return;
  onClick.Invoke();
}

// --- Toggle ---

void Toggle::Awake() {
  Selectable::Awake();
  ShowGraphic();
}

void Toggle::SetIsOn(bool value) {
  if (value == _isOn) return;
  SetIsOnWithoutNotify(value);
  onValueChanged.Invoke(_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  _isOn = value;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* mark = graphic.Get()) mark->tint.a = _isOn ? 1.0f : 0.0f;
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != 0 || !IsInteractable()) return;
  SetIsOn(!_isOn);
}

// --- Slider ---

void Slider::Awake() {
  Selectable::Awake();
  UpdateVisuals();
}

float Slider::Clamp(float value) const {
  // std::clamp needs its low bound first, and setting one bound at a time can cross them: with
  // minimum 5 and maximum 1, a value of 0 becomes 1.
  float clamped = std::clamp(value, std::min(_minValue, _maxValue), std::max(_minValue, _maxValue));
  return wholeNumbers ? std::round(clamped) : clamped;
}

void Slider::Set(float value, bool notify) {
  float next = Clamp(value);
  bool changed = next != _value;
  _value = next;
  // Redrawn even when the value stays, because a new bound shifts its place: 0.5 in 0..1 sits at
  // 0.5, but at 0.25 once the maximum is 2, with no event.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(_value);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::SetMinValue(float value) {
  _minValue = value;
  Set(_value, true);
}

void Slider::SetMaxValue(float value) {
  _maxValue = value;
  Set(_value, true);
}

float Slider::normalizedValue() const {
  if (_maxValue == _minValue) return 0.0f;
  return std::clamp((_value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float value) { SetValue(_minValue + (_maxValue - _minValue) * value); }

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  int axis = horizontal ? 0 : 1;
  if (RectTransform* fill = fillRect.Get()) {
    Vector2 min{0, 0};
    Vector2 max{1, 1};
    float& minAxis = axis == 0 ? min.x : min.y;
    float& maxAxis = axis == 0 ? max.x : max.y;
    // At n = 0.25 a left-to-right fill spans anchors 0 to 0.25 and a right-to-left one 0.75 to 1;
    // the handle sits at the moving edge.
    if (reversed)
      minAxis = 1 - n;
    else
      maxAxis = n;
    fill->SetAnchors(min, max);
  }
  if (RectTransform* handle = handleRect.Get()) {
    float at = reversed ? 1 - n : n;
    Vector2 min{0, 0};
    Vector2 max{1, 1};
    if (axis == 0)
      min.x = max.x = at;
    else
      min.y = max.y = at;
    handle->SetAnchors(min, max);
  }
}

void Slider::SetFromPointer(const PointerEventData& e) {
  // The track is the fill's parent (or the handle's, or the slider itself).
  RectTransform* track = nullptr;
  // The fill itself cannot be the track: its anchors move with the value, so the measure would
  // change during a drag.
  if (RectTransform* fill = fillRect.Get()) track = fill->parentRect();
  if (!track) {
    if (RectTransform* handle = handleRect.Get()) track = handle->parentRect();
  }
  if (!track) track = GetComponent<RectTransform>();
  if (!track) return;
  Canvas* canvas = GetComponentInParent<Canvas>();
  Vector2 local;
  RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, e.position,
                                                           canvas ? canvas->rootCanvas()->GetCamera() : nullptr, local);
  Rect r = track->rect();
  bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  // Right to left on a track 200 wide from x = -100, a pointer at x = 50 gives 150 / 200 = 0.75,
  // flipped to 0.25. A track without size gives 0 before the flip.
  float n = horizontal ? (r.width > 0 ? (local.x - r.xMin()) / r.width : 0)
                       : (r.height > 0 ? (local.y - r.yMin()) / r.height : 0);
  n = std::clamp(n, 0.0f, 1.0f);
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button == 0 && IsInteractable()) SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.button == 0 && IsInteractable()) SetFromPointer(e);
}

}  // namespace Zorbel::Platform
