#pragma once
// Interactive UI elements: the shared base (interactable state and colour tint) and the button,
// toggle and slider built on it.
#include "platform/graphics/color.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_event.h"
#include "platform/weak_ref.h"

#include <cstdint>

namespace Zorbel::Platform {

class RectTransform;

// Tints its target graphic by state (normal, hovered, pressed, disabled) and answers whether it can
// be used: interactable, enabled and active, and every canvas group above interactable.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class State : int32_t { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

  bool interactable = true;
  // The graphic tinted by state (the Graphic on the same object when not set).
  WeakRef<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const;
  State currentState() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;
  void ApplyTint();

 private:
  bool _pressed = false;
  bool _hovered = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<> onClick;
  void OnPointerClick(PointerEventData& e) override;
};

// A check box: clicking flips isOn; the graphic (a checkmark) shows while on.
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  WeakRef<Graphic> graphic;
  UIEvent<bool> onValueChanged;

  bool isOn() const { return _isOn; }
  // Sets the state and tells the listeners when it changes.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  void OnPointerClick(PointerEventData& e) override;

 protected:
  void Awake() override;

 private:
  void ShowGraphic();
  bool _isOn = false;
};

// A value between a minimum and a maximum, shown by a fill rectangle and a handle and set by pressing
// or dragging along it.
class Slider : public Selectable, public IDragHandler {
 public:
  enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  WeakRef<RectTransform> fillRect;
  WeakRef<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  bool wholeNumbers = false;
  UIEvent<float> onValueChanged;

  float minValue() const { return _minValue; }
  float maxValue() const { return _maxValue; }
  // Changing a bound keeps the value inside the bounds (telling the listeners when it moves).
  void SetMinValue(float value);
  void SetMaxValue(float value);
  float value() const { return _value; }
  // Clamped to the bounds (and rounded with wholeNumbers); listeners hear of real changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // The value as 0..1 of the range (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float value);

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 protected:
  void Awake() override;

 private:
  float Clamp(float value) const;
  void Set(float value, bool notify);
  void UpdateVisuals();
  void SetFromPointer(const PointerEventData& e);

  float _minValue = 0.0f;
  float _maxValue = 1.0f;
  float _value = 0.0f;
};

}  // namespace Zorbel::Platform
