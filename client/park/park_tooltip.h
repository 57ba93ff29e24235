#pragma once
// The tooltip of a locked shop tab or quick-buy button: a bubble above the button, its arrow pointing
// down at it, telling the level that unlocks the type. Open() pops it open for _openTime seconds and
// then closes it; opening it while it is open changes nothing. It takes no taps.
#include <string>

#include "platform/component.h"
#include "platform/frame_routine.h"
#include "platform/math_types.h"

namespace Zorbel::Platform {
class GameObject;
class Scene;
class Text;
}  // namespace Zorbel::Platform

class UIUnlockTooltip : public Zorbel::Platform::Component {
 public:
  Zorbel::Platform::GameObject* _toolTip = nullptr;  // the bubble, shown while open
  Zorbel::Platform::Text* _text = nullptr;
  float _openTime = 1.0f;

  // The bubble's size in design pixels (one line of "Unlocks at level 30") and its text size.
  static constexpr Zorbel::Platform::Vector2 SIZE{380.0f, 96.0f};
  static constexpr int FONT_SIZE = 30;

  // Builds the bubble (hidden) `height` design pixels above the centre of `owner` and the tooltip on it.
  static UIUnlockTooltip& Build(Zorbel::Platform::Scene& scene, Zorbel::Platform::GameObject& owner, float height);
  void Open(const std::string& text);
  bool IsOpen() const { return _isOpen; }

 protected:
  // A hidden button (the shop closing) closes its tooltip at once.
  void OnDisable() override;

 private:
  Zorbel::Platform::FrameRoutine OpenThenClose();
  bool _isOpen = false;
};
