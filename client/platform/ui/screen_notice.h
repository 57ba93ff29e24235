#pragma once
// A short notice drawn over everything at the bottom of the screen ("Press Escape again to quit."):
// a root overlay canvas above every other with a dark box and a white text, which removes itself
// after its time (unscaled, so a paused game still shows it for as long). Showing a notice replaces
// the one on screen.
#include <string>
#include <string_view>

#include "platform/component.h"

namespace Zorbel::Platform {

class Scene;

class ScreenNotice : public Component {
 public:
  static constexpr const char* ObjectName = "ScreenNotice";
  static constexpr int SortingOrder = 32000;

  // Shows `text` for `seconds` in `scene`; answers the notice.
  static ScreenNotice& Show(Scene& scene, std::string_view text, float seconds);

  float secondsLeft() const { return _secondsLeft; }

 protected:
  void Update() override;

 private:
  float _secondsLeft = 0.0f;
};

}  // namespace Zorbel::Platform
