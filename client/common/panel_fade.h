#pragma once
// Fades a panel in (showing its object first) and out (hiding it at the end) through its canvas
// group over `_duration` seconds. While it fades out the panel takes no clicks.
#include <functional>

#include "platform/component.h"

namespace Zorbel::Platform {
class CanvasGroup;
}

class PanelFade : public Zorbel::Platform::Component {
 public:
  float _duration = 0.25f;

  void FadeIn(std::function<void()> done = nullptr);
  void FadeOut(std::function<void()> done = nullptr);
  bool IsFading() const { return _direction != 0; }
  bool IsFadingIn() const { return _direction > 0; }

 protected:
  void Update() override;

 private:
  Zorbel::Platform::CanvasGroup& Group();
  void Finish();

  int _direction = 0;
  float _elapsed = 0.0f;
  std::function<void()> _done;
};
