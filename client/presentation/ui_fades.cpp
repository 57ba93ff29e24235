/*
 * Fades a canvas group's alpha or a graphic's colour through the AnimRun base. StartFade captures
 * the original look once through EnsureSetUp, works out the two end alphas and calls Run; Apply
 * draws a given progress and RunEnded handles the result. _swapped remembers the direction between
 * starts, and ResetToStart restores the captured look.
 */
#include "presentation/ui_fades.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/weak_ref.h"
#include "tasks/frame_update.h"

namespace {

// Clamped, so progress past 1 holds the end value; 0.8 to 0 at 0.25 gives 0.6.
float Blend(float from, float to, float progress) { return from + (to - from) * std::clamp(progress, 0.0f, 1.0f); }

}  // namespace

// --- UICanvasFade

Zorbel::Platform::CanvasGroup* UICanvasFade::Group() {
  return DefaultTarget().GetComponent<Zorbel::Platform::CanvasGroup>();
}

void UICanvasFade::SetUp() {
  const auto* group = Group();
  // Without a canvas group the fade counts as starting opaque; Apply then draws nothing, but the
  // end hooks still depend on _toAlpha.
  _startAlpha = group != nullptr ? group->alpha : 1.0f;
}

void UICanvasFade::StartFade() {
  EnsureSetUp();
  // A hide left from the previous fade would otherwise switch the object off just after this start
  // shows it.
  if (_pendingHide.IsRunning()) StopCoroutine(_pendingHide);
  DefaultTarget().SetActive(true);
  _fromAlpha = _swapped ? std::clamp(_fadeTo, 0.0f, 1.0f) : _startAlpha;
  _toAlpha = _swapped ? _startAlpha : std::clamp(_fadeTo, 0.0f, 1.0f);
  Run(DefaultTarget());
}

void UICanvasFade::Apply(float progress) {
  if (auto* group = Group()) group->alpha = Blend(_fromAlpha, _toAlpha, progress);
}

void UICanvasFade::RunEnded() {
  _hookFadeEnd.Invoke();
  if (_toAlpha <= 0.0f) {
    _isVisible = false;
    _hookUIHidden.Invoke();
    PopupCloseEvent.Invoke(&gameObject());
    // The hooks above may have disabled this object, and an inactive component cannot run the
    // routine.
    if (_disableWhenInvisible && isActiveAndEnabled()) _pendingHide = StartCoroutine(HideNextFrame());
  } else {
    _isVisible = true;
    _hookUIVisible.Invoke();
  }
}

Zorbel::Platform::FrameRoutine UICanvasFade::HideNextFrame() {
  co_await Zorbel::Platform::NextFrame{};
  DefaultTarget().SetActive(false);
}

void UICanvasFade::SwapEnds() {
  std::swap(_fromAlpha, _toAlpha);
  // The swap above turns the current ends round; the flag makes the next StartFade compute the
  // same direction.
  _swapped = !_swapped;
}

void UICanvasFade::ResetToStart() {
  _swapped = false;
  _isVisible = _startAlpha > 0.0f;
  if (auto* group = Group()) group->alpha = _startAlpha;
}

std::shared_ptr<Zorbel::Task::ZbTask<bool>> UICanvasFade::AsyncStartFade() {
  // The task can outlive the fade, so the reference is checked again after every wait. If the fade
  // is destroyed, the task still ends with true.
  Zorbel::Platform::WeakRef<UICanvasFade> self(this);
  return std::make_shared<Zorbel::Task::ZbTask<bool>>(
      [self](Zorbel::Task::CancelTokenPtr) -> Zorbel::Task::ZbAsync<bool> {
        if (UICanvasFade* fade = self.Get()) fade->StartFade();
        while (self.Get() != nullptr && self.Get()->IsRunning()) co_await Zorbel::Task::FrameUpdate::NextUpdate();
        co_return true;
      });
}

// --- GraphicFade

void GraphicFade::SetUp() {
  // Looked up once and kept for later runs, unlike the canvas group, which is fetched at each use.
  _graphic = FindGraphic(DefaultTarget());
  if (_graphic != nullptr) _startColour = _graphic->color;
}

void GraphicFade::StartFade() {
  EnsureSetUp();
  Zorbel::Platform::GameObject& target = DefaultTarget();
  if (!target.activeInHierarchy()) {
    // An inactive parent counts too, since activeInHierarchy is tested. The start look has already
    // been captured by then.
    if (!_isPingPong) return;
    target.SetActive(true);
  }
  _fromAlpha = _swapped ? _fadeTo : _startColour.a;
  _toAlpha = _swapped ? _startColour.a : _fadeTo;
  Run(target);
}

void GraphicFade::Apply(float progress) {
  // Red, green and blue come from the captured colour, so a tint applied during the fade is
  // overwritten at the next step.
  if (_graphic != nullptr) _graphic->color = _startColour.WithAlpha(Blend(_fromAlpha, _toAlpha, progress));
}

void GraphicFade::RunEnded() {
  // Hides at once, without the one-frame delay of UICanvasFade.
  if (_disableWhenInvisible && _toAlpha <= 0.0f) DefaultTarget().SetActive(false);
}

void GraphicFade::SwapEnds() {
  std::swap(_fromAlpha, _toAlpha);
  _swapped = !_swapped;
}

void GraphicFade::ResetToStart() {
  // Only direction and colour are restored; an object hidden by RunEnded stays inactive.
  _swapped = false;
  if (_graphic != nullptr) _graphic->color = _startColour;
}

Zorbel::Platform::Graphic* UIFade::FindGraphic(Zorbel::Platform::GameObject& object) const {
  return object.GetComponent<Zorbel::Platform::Image>();
}

Zorbel::Platform::Graphic* UITextFade::FindGraphic(Zorbel::Platform::GameObject& object) const {
  return object.GetComponent<Zorbel::Platform::Text>();
}
