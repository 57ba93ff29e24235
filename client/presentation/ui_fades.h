#pragma once
// UI fades (the shared run of anim_run.h, linear and clamped to 0..1).
//   UICanvasFade  fades a canvas group's alpha from its alpha at start-up to _fadeTo. StartFade()
//                 activates the object first. At the end _hookFadeEnd fires; then, when the alpha
//                 reached is 0 or less, the fade counts as invisible, _hookUIHidden fires and
//                 PopupCloseEvent tells the tutorial that this pop-up closed (and with
//                 _disableWhenInvisible the object is hidden one frame later); otherwise it counts as
//                 visible and _hookUIVisible fires. Ping-pong swaps the two alphas. A new start stops
//                 the run in progress and cancels a hide still pending. AsyncStartFade() is the same
//                 fade as a task that ends (true) when the fade has ended.
//   UIFade        fades an image's colour from its colour at start-up to that colour with alpha
//                 _fadeTo; on an inactive object a start happens only with ping-pong (which activates
//                 it); with _disableWhenInvisible an alpha of 0 or less hides the object at the end.
//   UITextFade    the same for a text.
#include <memory>

#include "foundation/hook_event.h"
#include "foundation/zb_event.h"
#include "platform/render/color.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "presentation/anim_run.h"
#include "tasks/zb_task.h"

class UICanvasFade : public AnimRun {
 public:
  // Raised with the pop-up's object each time a fade hides it; the tutorial manager listens.
  static inline Zorbel::Base::ZbEvent<Zorbel::Platform::GameObject*> PopupCloseEvent;

  float _fadeTo = 0.0f;
  bool _disableWhenInvisible = false;
  Zorbel::Base::HookEvent<> _hookFadeEnd;
  Zorbel::Base::HookEvent<> _hookUIVisible;
  Zorbel::Base::HookEvent<> _hookUIHidden;

  void StartFade();
  std::shared_ptr<Zorbel::Task::ZbTask<bool>> AsyncStartFade();
  bool IsVisible() const { return _isVisible; }

 protected:
  void StartDefault() override { StartFade(); }
  void SetUp() override;
  void Apply(float progress) override;
  void RunEnded() override;
  void SwapEnds() override;
  void ResetToStart() override;

 private:
  Zorbel::Platform::FrameRoutine HideNextFrame();
  Zorbel::Platform::CanvasGroup* Group();

  float _startAlpha = 1.0f;
  float _fromAlpha = 1.0f;
  float _toAlpha = 0.0f;
  bool _swapped = false;
  bool _isVisible = true;
  Zorbel::Platform::RoutineHandle _pendingHide;
};

// The colour fade UIFade and UITextFade share.
class GraphicFade : public AnimRun {
 public:
  float _fadeTo = 0.0f;
  bool _disableWhenInvisible = false;

  void StartFade();

 protected:
  void StartDefault() override { StartFade(); }
  void SetUp() override;
  void Apply(float progress) override;
  void RunEnded() override;
  void SwapEnds() override;
  void ResetToStart() override;
  // The graphic to fade on `object`.
  virtual Zorbel::Platform::Graphic* FindGraphic(Zorbel::Platform::GameObject& object) const = 0;

 private:
  Zorbel::Platform::Graphic* _graphic = nullptr;
  Zorbel::Platform::Color _startColour = Zorbel::Platform::Color::White();
  float _fromAlpha = 1.0f;
  float _toAlpha = 0.0f;
  bool _swapped = false;
};

class UIFade : public GraphicFade {
 protected:
  Zorbel::Platform::Graphic* FindGraphic(Zorbel::Platform::GameObject& object) const override;
};

class UITextFade : public GraphicFade {
 protected:
  Zorbel::Platform::Graphic* FindGraphic(Zorbel::Platform::GameObject& object) const override;
};
