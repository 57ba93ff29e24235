#pragma once
// Colour runs (the shared run of anim_run.h).
//   AnimColour     blends the sprite colour (or a UI graphic's) from _startColour to _endColour
//                  along _animColour. With _forceEnd (the default) a start while a run is in
//                  progress ends that run at once (it shows its end colour) and starts over from the
//                  start colour; without it such a start is ignored. ForceEndAnimation() ends a run
//                  at once. On an inactive object a start happens only with ping-pong, which
//                  activates the object. At the end: destroy-on-end; with _disableOnInvisible and an
//                  end alpha of 0 or less the coloured object is hidden; ping-pong swaps the colours.
//                  Pool reuse shows the authored start colour (a ping-pong's swap is undone).
//   AnimMatColour  blends a shared material's colour; ping-pong swaps the colours.
//   VFXHighlight   blends from the colour the target has when the run starts to _highlightColour;
//                  StartHighLight(target) acts on another object; pool reuse puts that colour back.
#include <memory>

#include "platform/render/color.h"
#include "platform/world/animation_curve.h"
#include "platform/world/sprite_renderer.h"
#include "presentation/anim_run.h"
#include "presentation/colour_target.h"

class AnimColour : public AnimRun {
 public:
  Zorbel::Platform::Color _startColour = Zorbel::Platform::Color::White();
  Zorbel::Platform::Color _endColour = Zorbel::Platform::Color::White();
  Zorbel::Platform::AnimationCurve _animColour = Zorbel::Platform::AnimationCurve::Linear(0, 0, 1, 1);
  bool _disableOnInvisible = false;
  bool _forceEnd = true;

  void StartAnim();
  void ForceEndAnimation();

 protected:
  void StartDefault() override { StartAnim(); }
  void Apply(float progress) override;
  void RunEnded() override;
  void SwapEnds() override;
  void ResetToStart() override;

 private:
  ColourTarget _colour;
  bool _swapped = false;
};

class AnimMatColour : public AnimRun {
 public:
  std::shared_ptr<Zorbel::Platform::Material> _material;
  Zorbel::Platform::Color _startColour = Zorbel::Platform::Color::White();
  Zorbel::Platform::Color _endColour = Zorbel::Platform::Color::White();
  Zorbel::Platform::AnimationCurve _animColour = Zorbel::Platform::AnimationCurve::Linear(0, 0, 1, 1);

  void StartAnim() { Run(DefaultTarget()); }

 protected:
  void StartDefault() override { StartAnim(); }
  void Apply(float progress) override;
  void SwapEnds() override;
  void ResetToStart() override;

 private:
  bool _swapped = false;
};

class VFXHighlight : public AnimRun {
 public:
  Zorbel::Platform::Color _highlightColour = Zorbel::Platform::Color::White();
  Zorbel::Platform::AnimationCurve _animColour = Zorbel::Platform::AnimationCurve::Linear(0, 0, 1, 1);

  void StartHighLight() { StartHighLight(DefaultTarget()); }
  void StartHighLight(Zorbel::Platform::GameObject& target);

 protected:
  void StartDefault() override { StartHighLight(); }
  void Apply(float progress) override;
  void SwapEnds() override;
  void ResetToStart() override;

 private:
  ColourTarget _colour;
  bool _swapped = false;
  Zorbel::Platform::Color _fromColour = Zorbel::Platform::Color::White();
};
