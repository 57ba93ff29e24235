#pragma once
// Pinning UI elements to world objects and world objects to UI elements.
//
// UIAnchorToWorld (on a UI element): its position is the camera's screen point of the world anchor's
// position plus _anchorOffSet (world units), placed on the element's canvas. It repositions on
// enable and whenever its rectangle changes size, and once per frame while held (HoldAnchor; a
// second hold starts no second routine; ReleaseAnchor stops it; disabling stops it too). With
// _lockOnStart it holds from enable and start. Without an anchor it logs the warning
// "<object name>'s world anchor not found." (at start and on each reposition).
//
// WorldAnchorToUI (on a world object): its position is the camera's world point of the UI anchor's
// screen position, plus _anchorOffSet; its depth is its own (taken at the first reposition) plus
// the offset's, so a held object keeps one depth. Hold and release as above. Without
// an anchor: "<object name>'s UI anchor not found.".
// The camera is the main camera when none is set. Warnings go through ZbLog.
#include <optional>

#include "platform/component.h"
#include "platform/math_types.h"
#include "platform/ui/rect_transform.h"
#include "platform/weak_ref.h"
#include "platform/world/camera.h"

namespace Zorbel::Screen {

// Runs a component's repositioning once per frame while held.
class AnchorHold {
 public:
  bool IsHolding() const { return _isHolding; }
  template <class Owner>
  void Hold(Owner& owner) {
    if (_isHolding || !owner.isActiveAndEnabled()) return;
    _isHolding = true;
    _routine = owner.StartCoroutine(Follow(owner));
  }
  void Release(Platform::Component& owner) {
    if (!_isHolding) return;
    owner.StopCoroutine(_routine);
    _isHolding = false;
  }
  // The routine stops with its component; only the mark is left to clear.
  void Stopped() { _isHolding = false; }

 private:
  template <class Owner>
  static Platform::FrameRoutine Follow(Owner& owner) {
    while (true) {
      owner.Reposition();
      co_await Platform::NextFrame{};
    }
  }
  bool _isHolding = false;
  Platform::RoutineHandle _routine;
};

class UIAnchorToWorld : public Platform::Component, public Platform::IRectTransformDimensionsChange {
 public:
  Platform::Camera* _camera = nullptr;
  Platform::WeakRef<Platform::GameObject> _worldAnchor;
  Platform::Vector3 _anchorOffSet;
  bool _lockOnStart = false;

  void RepositionUIElement();
  void HoldAnchor() { _hold.Hold(*this); }
  void ReleaseAnchor() { _hold.Release(*this); }
  bool IsHolding() const { return _hold.IsHolding(); }
  void OnRectTransformDimensionsChange() override { RepositionUIElement(); }
  // The step of a held anchor.
  void Reposition() { RepositionUIElement(); }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override { _hold.Stopped(); }

 private:
  Platform::Camera* ViewCamera();
  AnchorHold _hold;
};

class WorldAnchorToUI : public Platform::Component {
 public:
  Platform::Camera* _camera = nullptr;
  Platform::WeakRef<Platform::RectTransform> _uiAnchor;
  Platform::Vector3 _anchorOffSet;

  void RepositionWorldObject();
  void HoldAnchor() { _hold.Hold(*this); }
  void ReleaseAnchor() { _hold.Release(*this); }
  bool IsHolding() const { return _hold.IsHolding(); }
  void Reposition() { RepositionWorldObject(); }

 protected:
  void Start() override;
  void OnDisable() override { _hold.Stopped(); }

 private:
  AnchorHold _hold;
  std::optional<float> _depth;
};

}  // namespace Zorbel::Screen
