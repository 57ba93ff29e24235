#pragma once
// An on/off switch: a knob that sits at the on or off position with the on or off image, an
// indicator image and an on/off text. The text field is given the on or off language key; a UIText
// on that field localises it again (ForceUpdate).
// RefreshUi: every part follows _isOn. OnButtonClicked: flips _isOn, refreshes and raises
// OnToggleChange with the new state. Init(isOn): sets and refreshes without raising.
#include <string>

#include "foundation/zb_event.h"
#include "platform/component.h"
#include "platform/math_types.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

class UIToggle : public Zorbel::Platform::Component {
 public:
  std::string _onTextKey;
  std::string _offTextKey;
  Zorbel::Platform::Text* _onOffText = nullptr;
  Zorbel::Platform::RectTransform* _toggleHandler = nullptr;
  const Zorbel::Platform::Sprite* _onSprite = nullptr;
  const Zorbel::Platform::Sprite* _offSprite = nullptr;
  Zorbel::Platform::Image* _toggleHandlerImage = nullptr;
  Zorbel::Platform::Image* _indicatorImage = nullptr;
  const Zorbel::Platform::Sprite* _onIndicatorSprite = nullptr;
  const Zorbel::Platform::Sprite* _offIndicatorSprite = nullptr;
  // Anchored positions of the knob.
  Zorbel::Platform::Vector2 _onPos;
  Zorbel::Platform::Vector2 _offPos;

  Zorbel::Base::ZbEvent<bool> OnToggleChange;

  bool IsOn() const { return _isOn; }
  void Init(bool isOn);
  void OnButtonClicked();
  void RefreshUi();

 private:
  bool _isOn = false;
};
