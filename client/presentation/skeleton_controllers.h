#pragma once
// Drive a skeletal animation from content hooks and game code.
//
// When shown (enabled) the controller waits until the animation state exists, adds a switch to
// _animateOnceOnEndLabel (when named) to the end action, listens to the end (completion) of the
// animations and fires _hookShown. When an animation ends the end action runs once and is cleared.
// When hidden it clears the end action, stops listening and fires _hookHidden.
// SetOnEnd(action) replaces the end action (a switch to another animation too); SetDestroyOnEnd() adds handing the
// object back to the pool; SetAnimationOnEnd(label) adds a switch to that animation; ClearAnimationOnEnd() removes the
// switch.
//   SkeletonController    a skeletal animation in the world: SwitchAnimation(label) on track 0 with
//                         the loop set by SetLoop, SetLayer(sorting layer).
//   SkeletonUIController  one on the UI: Play()/Pause() set the time scale to 1/0; SwitchAnimation
//                         sets track 0 to the label with _doLoop; SetLoop sets _doLoop.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/hook_event.h"
#include "platform/component.h"
#include "platform/ui/skeleton_graphic.h"
#include "platform/ui/ui_event.h"
#include "platform/weak_ref.h"
#include "platform/world/skeleton_animation.h"

class SkeletonControllerBase : public Zorbel::Platform::Component {
 public:
  Zorbel::Base::HookEvent<> _hookShown;
  Zorbel::Base::HookEvent<> _hookHidden;
  std::string _animateOnceOnEndLabel;

  void SwitchAnimation(std::string_view label);
  void SetLoop(bool loop) { _doLoop = loop; }
  void SetOnEnd(std::function<void()> action);
  void SetDestroyOnEnd();
  void SetAnimationOnEnd(std::string label) { _switchOnEndLabel = std::move(label); }
  void ClearAnimationOnEnd() { _switchOnEndLabel.clear(); }
  bool IsListening() const { return _listeningState != nullptr; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // The animation state once it exists.
  virtual Zorbel::Platform::SkeletonAnimationState* State() = 0;

  bool _doLoop = false;

 private:
  Zorbel::Platform::FrameRoutine WaitForState();
  void Listen(Zorbel::Platform::SkeletonAnimationState& state);
  void StopListening();
  void AnimationEnded();

  std::vector<std::function<void()>> _onEndAction;
  std::string _switchOnEndLabel;
  Zorbel::Platform::SkeletonAnimationState* _listeningState = nullptr;
  Zorbel::Platform::UIEvent<Zorbel::Platform::SkeletonTrackEntry&>::ListenerId _listener = 0;
};

class SkeletonController : public SkeletonControllerBase {
 public:
  Zorbel::Platform::SkeletonAnimation* _skeleton = nullptr;

  void SetLayer(const std::string& sortingLayer);

 protected:
  Zorbel::Platform::SkeletonAnimationState* State() override {
    return _skeleton != nullptr ? _skeleton->AnimationState() : nullptr;
  }
};

class SkeletonUIController : public SkeletonControllerBase {
 public:
  Zorbel::Platform::SkeletonGraphic* _skeleton = nullptr;

  void Play();
  void Pause();

 protected:
  Zorbel::Platform::SkeletonAnimationState* State() override {
    return _skeleton != nullptr ? _skeleton->AnimationState() : nullptr;
  }
};
