/*
 * Blends colours for three kinds of run. A start hands its target to Run, which leads to Apply
 * being called with the progress; the curve turns that into a blend that is not clamped. _swapped
 * records whether ping-pong has exchanged the two colours, so that ResetToStart can undo it.
 */
#include "presentation/anim_colour.h"

using Zorbel::Platform::Color;

// --- AnimColour

void AnimColour::StartAnim() {
  if (IsRunning()) {
    if (!_forceEnd) return;
    ForceEndAnimation();
  }
  Zorbel::Platform::GameObject& target = DefaultTarget();
  if (!target.activeInHierarchy()) {
    if (!_isPingPong) return;
    target.SetActive(true);
  }
  _colour = ColourTarget::Of(target);
  Run(target);
}

// Stops the routine before painting the end colour; FinishRun is not reached, so this neither
// swaps the colours nor hides or destroys the object.
void AnimColour::ForceEndAnimation() {
  if (!IsRunning()) return;
  StopAnim();
  Apply(1.0f);
}

void AnimColour::Apply(float progress) {
  _colour.Set(Color::LerpUnclamped(_startColour, _endColour, _animColour.Evaluate(progress)));
}

void AnimColour::RunEnded() {
  // Runs before the ping-pong swap, so _endColour is still the colour just reached.
  if (_disableOnInvisible && _endColour.a <= 0.0f) {
    if (Zorbel::Platform::GameObject* coloured = _colour.Object()) coloured->SetActive(false);
  }
}

void AnimColour::SwapEnds() {
  std::swap(_startColour, _endColour);
  _swapped = !_swapped;
}

void AnimColour::ResetToStart() {
  if (_swapped) SwapEnds();
  if (!_colour) _colour = ColourTarget::Of(DefaultTarget());
  _colour.Set(_startColour);
}

// --- AnimMatColour

void AnimMatColour::Apply(float progress) {
  if (_material) _material->color = Color::LerpUnclamped(_startColour, _endColour, _animColour.Evaluate(progress));
}

void AnimMatColour::SwapEnds() {
  std::swap(_startColour, _endColour);
  _swapped = !_swapped;
}

void AnimMatColour::ResetToStart() {
  if (_swapped) SwapEnds();
  if (_material) _material->color = _startColour;
}

// --- VFXHighlight

void VFXHighlight::StartHighLight(Zorbel::Platform::GameObject& target) {
  _colour = ColourTarget::Of(target);
  // Read afresh at each start, since the target may be another object than last time.
  _fromColour = _colour.Get();
  Run(target);
}

void VFXHighlight::SwapEnds() {
  std::swap(_fromColour, _highlightColour);
  _swapped = !_swapped;
}

void VFXHighlight::ResetToStart() {
  if (_swapped) SwapEnds();
  _colour.Set(_fromColour);
}

void VFXHighlight::Apply(float progress) {
  _colour.Set(Color::LerpUnclamped(_fromColour, _highlightColour, _animColour.Evaluate(progress)));
}
